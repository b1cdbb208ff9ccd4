import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// On a recipe row whose ingredient has no cost per unit: a chip that opens a
// small form setting that cost in the organisation's catalogue. The typed text
// stays when the write fails; the form closes once the catalogue took it.
DashPressable {
    id: chip
    required property var host
    property string ingredientId
    property string ingredientName
    property string unit
    property string cost: ""
    objectName: "fixCost-" + ingredientId
    semanticLabel: Tr.lang.t("menu.studio.recipe.setCost")
    implicitWidth: chipRow.implicitWidth + 16
    implicitHeight: 22
    onActivated: pop.opened ? pop.close() : pop.open()
    // The row lost its chip (the cost came in, the row went): its form goes too.
    onVisibleChanged: if (!visible) pop.close()
    background: Rectangle {
        radius: height / 2
        color: chip.hot ? Theme.alpha(Theme.colors.toneForeground(Theme.Warning), 0.08) : Theme.transparent
        border.width: 1
        border.color: Theme.alpha(Theme.colors.toneForeground(Theme.Warning), 0.4)
    }
    contentItem: Item {
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 4
            DashIcon { name: "coins"; size: 12; color: Theme.colors.toneForeground(Theme.Warning); anchors.verticalCenter: parent.verticalCenter; Accessible.ignored: true }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.lang.t("menu.studio.recipe.setCost")
                font: Theme.meta; color: Theme.colors.toneForeground(Theme.Warning); textFormat: Text.PlainText
            }
        }
    }
    function submit() { chip.host.setIngredientCost(chip.ingredientId, chip.cost) }
    Connections {
        target: chip.host
        function onIngredientCostSaved(ingredient) { if (ingredient === chip.ingredientId) pop.close() }
    }
    DashPopover {
        id: pop
        objectName: "fixCostPopover-" + chip.ingredientId
        anchor: chip
        align: 2
        panelWidth: 256
        contentItem: Column {
            padding: 12
            spacing: 8
            Text {
                width: 232
                text: chip.ingredientName
                elide: Text.ElideRight
                font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
            }
            Text {
                width: 232
                text: Tr.lang.t("menu.studio.recipe.costPerUnit", "", { unit: chip.unit })
                font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
            }
            Row {
                spacing: 8
                DashTextInput {
                    id: costInput
                    objectName: "fixCostInput-" + chip.ingredientId
                    width: 150
                    value: chip.cost
                    placeholder: "0.00"
                    semanticLabel: Tr.lang.t("menu.studio.recipe.costPerUnit", "", { unit: chip.unit })
                    mono: true
                    textDirection: Kit.LeftToRight
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    // Read as the studio reads the cost: the number it starts with ("3 EGP" is 3).
                    reader: Kit.JsParseFloat
                    onEdited: (t) => chip.cost = t
                    onSubmitted: chip.submit()
                }
                DashButton {
                    objectName: "fixCostSave-" + chip.ingredientId
                    size: Kit.Compact
                    text: Tr.lang.t("common.save")
                    loading: chip.host.costBusy
                    onClicked: chip.submit()
                }
            }
        }
        onOpened: costInput.input.forceActiveFocus()
    }
}
