import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The menu items that earn a stamp when stamps are counted per item; with
// none listed, every item earns. Edited as a list and saved whole.
Item {
    id: card
    property bool stampPerLine: false
    readonly property alias model: earning
    implicitHeight: earning.awaiting ? loadingBar.height : frame.implicitHeight
    LoyaltyEarningModel { id: earning }

    DashSkeleton {
        id: loadingBar
        objectName: "loyalty-earning-loading"
        visible: earning.awaiting
        width: 128; height: 16
    }
    DashCard {
        id: frame
        objectName: "loyalty-earning"
        visible: !earning.awaiting
        width: parent.width
        insets: 20
        Column {
            width: parent.width
            spacing: 12
            Column {
                width: parent.width
                spacing: 2
                Text { width: parent.width; text: Tr.lang.t("loyalty.earningItems"); font: Theme.bodyStrong; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                Text {
                    objectName: "earningSubtitle"
                    width: parent.width
                    text: Tr.lang.t(earning.items.length === 0 ? "loyalty.earningItemsAll" : "loyalty.earningItemsSome")
                    font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
            }
            LoyaltyNote { objectName: "earningInert"; visible: !card.stampPerLine; width: parent.width; text: Tr.lang.t("loyalty.earningItemsInert") }
            LoyaltyNote { objectName: "earningInherited"; visible: earning.inherited; width: parent.width; text: Tr.lang.t("loyalty.earningItemsInherited") }
            Repeater {
                model: earning.items
                delegate: Item {
                    id: line
                    required property var modelData
                    required property int index
                    objectName: "earning-row-" + modelData.id
                    width: parent ? parent.width : 0
                    height: 44
                    PalvoClippedText {
                        anchors.left: parent.left
                        anchors.right: removeButton.visible ? removeButton.left : parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: line.modelData.name
                    }
                    DashIconButton {
                        id: removeButton
                        visible: earning.canEdit
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        icon.name: "trash-2"
                        label: Tr.lang.t("common.remove")
                        onClicked: earning.remove(line.index)
                    }
                }
            }
            LoyaltyItemPicker {
                objectName: "earningPicker"
                visible: earning.canEdit
                width: parent.width
                label: Tr.lang.t("loyalty.addEarningItem")
                options: earning.pickerOptions
                selected: earning.picked
                onSelect: (id) => earning.pick(id)
                onAdd: earning.add()
            }
            Flow {
                visible: earning.canEdit
                width: parent.width
                spacing: 8
                DashButton {
                    objectName: "earning-save"
                    text: Tr.lang.t("common.save")
                    semanticLabel: Tr.lang.t("named.of", "", { label: text, name: Tr.lang.t("loyalty.earningItems") })
                    enabled: earning.changed || earning.inherited
                    loading: earning.busy
                    onClicked: earning.save()
                }
                DashButton {
                    objectName: "earning-discard"
                    visible: earning.changed
                    variant: Kit.Ghost
                    text: Tr.lang.t("loyalty.discardChanges")
                    semanticLabel: Tr.lang.t("named.of", "", { label: text, name: Tr.lang.t("loyalty.earningItems") })
                    onClicked: earning.discard()
                }
            }
        }
    }
}
