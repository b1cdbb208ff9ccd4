import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Receives a dispatched transfer: every line starts at what was sent; a line
// short shows by how much, a line over needs a note saying why.
DashDialog {
    id: dialog
    objectName: "inventoryReceiveTransferDialog"
    property alias transfer: form.transfer
    maxWidth: 640

    ReceiveTransferModel {
        id: form
        onReceived: dialog.close()
    }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 12
        Text { width: 592; text: Tr.lang.t("inventory.transfers.receiveTitle", "", { ref: form.transfer.reference || "" }); font: Theme.paneTitle; color: Theme.textPrimary }
        Text { width: 592; text: Tr.lang.t("inventory.transfers.receiveHint", "", { from: form.transfer.source || "" }); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap }
        // By count: a typed quantity or note changes its line's values, not
        // the lines, so the box typed in (and its focus) stays.
        Repeater {
            model: form.lines.length
            delegate: Column {
                id: line
                required property int index
                readonly property var modelData: form.lines[index] || ({ id: "", name: "", sent: "", quantity: "", note: "",
                                                                         short: false, shortBy: "", over: false, needsNote: false, invalid: false })
                width: 592
                spacing: 6
                Item {
                    width: parent.width
                    height: 44
                    Column {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        Text { text: line.modelData.name; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                        Text { text: Tr.lang.t("inventory.transfers.sentQty", "", { qty: line.modelData.sent }); font: Theme.small; color: Theme.textMuted }
                    }
                    DashTextInput {
                        objectName: "receive-qty-" + line.modelData.id
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 112
                        mono: true
                        value: line.modelData.quantity
                        onEdited: (text) => form.setQuantity(line.modelData.id, text)
                    }
                }
                Text {
                    objectName: "receive-short-" + line.modelData.id
                    visible: line.modelData.short
                    text: Tr.lang.t("inventory.transfers.shortBy", "", { qty: line.modelData.shortBy })
                    font: Theme.small
                    color: Theme.toneForeground(Theme.Danger)
                }
                DashTextInput {
                    objectName: "receive-note-" + line.modelData.id
                    visible: line.modelData.over || line.modelData.short
                    width: parent.width
                    placeholder: line.modelData.over ? Tr.lang.t("inventory.transfers.overNote") : Tr.lang.t("inventory.transfers.shortNote")
                    value: line.modelData.note
                    onEdited: (text) => form.setNote(line.modelData.id, text)
                }
                Text {
                    visible: line.modelData.needsNote || line.modelData.invalid
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: line.modelData.needsNote ? Tr.lang.t("inventory.transfers.overNeedsNote") : Tr.lang.t("inventory.transfers.qtyInvalid")
                    font: Theme.small
                    color: Theme.toneForeground(Theme.Danger)
                }
            }
        }
        Row {
            width: 592
            layoutDirection: Tr.rightToLeft ? Qt.LeftToRight : Qt.RightToLeft
            spacing: 8
            DashButton { objectName: "receive-submit"; enabled: form.canReceive; loading: form.busy; text: Tr.lang.t("inventory.transfers.receive"); onClicked: form.receive() }
            DashButton { objectName: "receive-cancel"; variant: Kit.Ghost; text: Kit.lang.text("common.cancel"); onClicked: dialog.close() }
        }
    }
}
