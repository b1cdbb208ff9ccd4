import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The menu items that earn; with none listed, every item earns.
DashCard {
    id: card
    insets: 20
    LoyaltyEarningModel { id: earning }
    Column {
        width: parent.width
        spacing: 12
        Text { width: parent.width; text: Tr.lang.t("loyalty.earning.title"); font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
        Text {
            width: parent.width
            text: earning.items.length === 0 ? Tr.lang.t("loyalty.earning.all") : Tr.lang.t("loyalty.earning.only")
            font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
        SetupNote { visible: earning.inherited; width: parent.width; text: Tr.lang.t("loyalty.earning.inherited") }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: earning.items
                delegate: DashButton {
                    required property var modelData
                    objectName: "earning-" + modelData.name
                    variant: Kit.Outline; size: Kit.Compact
                    trailingIcon: earning.canEdit ? "x" : ""
                    text: modelData.name
                    onClicked: if (earning.canEdit) earning.removeItem(modelData.id)
                }
            }
        }
        DashSelect {
            objectName: "earningPicker"
            visible: earning.canEdit
            anchors.left: parent.left
            width: Math.min(parent.width, 320)
            searchable: true
            options: earning.menuOptions
            placeholder: Tr.lang.t("loyalty.earning.add")
            semanticLabel: Tr.lang.t("loyalty.earning.add")
            onChanged: (v) => earning.addItem(v)
        }
    }
}
