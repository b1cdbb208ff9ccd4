import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Receives goods against a purchase order: per line what arrived now, never
// more than remains on it.
DashDialog {
    id: dialog
    objectName: "inventoryReceiveDialog"
    property alias orderId: form.orderId
    maxWidth: 640

    ReceiveOrderModel {
        id: form
        onReceived: dialog.close()
    }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 12
        Text { width: 592; text: Tr.lang.t("inventory.purchasing.receiveTitle"); font: Theme.paneTitle; color: Theme.textPrimary }
        Repeater {
            model: form.lines
            delegate: Item {
                id: line
                required property var modelData
                width: 592
                height: 52
                Column {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    Text { text: line.modelData.name; font: Theme.bodyStrong; color: Theme.textPrimary }
                    Text { text: Tr.lang.t("inventory.purchasing.remaining", "", { qty: line.modelData.remaining + " " + line.modelData.unit, ordered: line.modelData.ordered }); font: Theme.small; color: line.modelData.invalid ? Theme.toneForeground(Theme.Danger) : Theme.textMuted }
                }
                DashTextInput {
                    objectName: "receive-" + line.modelData.id
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 140
                    mono: true
                    placeholder: "0"
                    value: line.modelData.quantity
                    onEdited: (text) => form.setQuantity(line.modelData.id, text)
                }
            }
        }
        Row {
            width: 592
            layoutDirection: Tr.rightToLeft ? Qt.LeftToRight : Qt.RightToLeft
            spacing: 8
            DashButton { objectName: "receive-save"; enabled: form.canReceive; loading: form.busy; text: Tr.lang.t("inventory.purchasing.receive"); onClicked: form.receive() }
            DashButton { objectName: "receive-all"; variant: Kit.Secondary; text: Tr.lang.t("inventory.purchasing.receiveAll"); onClicked: form.fillRemaining() }
            DashButton { variant: Kit.Ghost; text: Tr.lang.t("inventory.waste.cancel"); onClicked: dialog.close() }
        }
    }
}
