import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Receives a dispatched transfer: every line starts at what was sent; a line
// short shows by how much, a line over needs a note saying why.
DashDialog {
    id: dialog
    objectName: "transfer-receive"
    property bool made: false
    onAboutToShow: made = true
    property alias transfer: form.transfer
    maxWidth: 512
    // A shortfall reads in the drawer's colour of a loss.
    readonly property color shortText: Theme.mix(Theme.colors.toneForeground(Theme.Danger), Theme.textPrimary, 0.5)

    ReceiveTransferModel {
        id: form
        onReceived: dialog.close()
    }

    // Made on the first opening and kept: a closed dialog costs its page
    // nothing when the page is built.
    contentItem: Loader {
        active: dialog.made
        sourceComponent: Column {
            id: body
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 12
            readonly property real full: dialog.width - 48
            Text { id: dialogTitle; width: body.full - 32; text: Tr.lang.t("inventory.transfers.receiveTitle", "", { ref: form.transfer.reference || "" }); font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            // The dialog is named by this heading for a screen reader.
            Binding { target: dialog; property: "title"; value: dialogTitle.text }
            Text { width: body.full; text: Tr.lang.t("inventory.transfers.receiveHint", "", { from: form.transfer.source || "" }); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap }
            // By count: a typed quantity or note changes its line's values, not
            // the lines, so the box typed in (and its focus) stays.
            Repeater {
                model: form.lines.length
                delegate: Rectangle {
                    id: line
                    required property int index
                    readonly property var modelData: form.lines[index] || ({ id: "", name: "", sent: "", quantity: "", note: "",
                                                                             short: false, shortBy: "", over: false, needsNote: false, invalid: false })
                    objectName: "receive-line-" + modelData.id
                    width: body.full
                    height: card.implicitHeight + 24
                    radius: 12
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.border
                    Column {
                        id: card
                        x: 12; y: 12
                        width: parent.width - 24
                        spacing: 8
                        Item {
                            width: parent.width
                            height: Math.max(44, names.implicitHeight)
                            Column {
                                id: names
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - quantity.width - 12
                                PalvoClippedText { width: parent.width; text: line.modelData.name; font: Theme.bodyMedium; color: Theme.textPrimary }
                                Text { width: parent.width; text: Tr.lang.t("inventory.transfers.sentQty", "", { qty: line.modelData.sent }); font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText }
                            }
                            PoNumberInput {
                                id: quantity
                                objectName: "receive-qty-" + line.modelData.id
                                reader: Kit.DashParseNumber
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: 112
                                semanticLabel: Tr.lang.t("inventory.transfers.received")
                                value: line.modelData.quantity
                                onEdited: (text) => form.setQuantity(line.modelData.id, text)
                            }
                        }
                        Text {
                            objectName: "receive-short-" + line.modelData.id
                            visible: line.modelData.short
                            width: parent.width
                            text: Tr.lang.t("inventory.transfers.shortBy", "", { qty: line.modelData.shortBy })
                            font: Theme.small
                            color: dialog.shortText
                            textFormat: Text.PlainText
                        }
                        DashTextInput {
                            objectName: "receive-note-" + line.modelData.id
                            visible: line.modelData.over || line.modelData.short
                            width: parent.width
                            placeholder: line.modelData.over ? Tr.lang.t("inventory.transfers.overNote") : Tr.lang.t("inventory.transfers.shortNote")
                            value: line.modelData.note
                            onEdited: (text) => form.setNote(line.modelData.id, text)
                        }
                        // Why the receipt is held back, beside the line that holds it.
                        Text {
                            visible: line.modelData.needsNote || line.modelData.invalid
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: line.modelData.needsNote ? Tr.lang.t("inventory.transfers.overNeedsNote") : Tr.lang.t("inventory.transfers.qtyInvalid")
                            font: Theme.small
                            color: Theme.colors.toneForeground(Theme.Danger)
                        }
                    }
                }
            }
            Row {
                width: body.full
                // From the end, the confirming button first: the dialog mirrors this in Arabic.
                layoutDirection: Qt.RightToLeft
                spacing: 8
                DashButton { objectName: "receive-submit"; enabled: form.canReceive; loading: form.busy; text: Tr.lang.t("inventory.transfers.receive"); onClicked: form.receive() }
                DashButton { objectName: "receive-cancel"; variant: Kit.Outline; text: Kit.lang.text("common.cancel"); onClicked: dialog.close() }
            }
        }
    }
}
