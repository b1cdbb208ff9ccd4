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
    // "receive" or "history"; every opening starts on receiving.
    property string tab: "receive"
    maxWidth: 640
    // An order, on its deliveries when `history` (an order past receiving).
    function show(id, history) {
        orderId = id
        open()
        tab = history ? "history" : "receive"
        if (history) form.showHistory()
    }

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
        DashSegmentedControl {
            objectName: "receive-tabs"
            value: dialog.tab
            options: [
                { value: "receive", label: Tr.lang.t("inventory.purchasing.receive") },
                { value: "history", label: Tr.lang.t("inventory.purchasing.deliveryHistory") }
            ]
            onChanged: (value) => {
                if (value === "history" && dialog.tab !== "history") form.showHistory()
                dialog.tab = value
            }
        }
        Column {
            objectName: "receive-history"
            visible: dialog.tab === "history"
            width: 592
            spacing: 12
            Repeater {
                model: form.historyState === "loading" ? 2 : 0
                delegate: Rectangle {
                    width: 592; height: 96; radius: 12
                    color: Theme.surface; border.width: 1; border.color: Theme.divider
                    Column {
                        x: 16; y: 16; spacing: 10
                        DashSkeleton { width: 220; height: 16 }
                        DashSkeleton { width: 420; height: 12 }
                        DashSkeleton { width: 360; height: 12 }
                    }
                }
            }
            DashErrorState {
                visible: form.historyState === "error"
                framed: true
                width: 592
                message: form.historyError
                canRetry: true
                retrying: form.historyRetrying
                onRetry: form.retryHistory()
            }
            DashEmptyState {
                objectName: "receive-history-empty"
                visible: form.historyState === "empty"
                framed: true
                width: 592
                title: Tr.lang.t("inventory.purchasing.noDeliveries")
            }
            Repeater {
                model: form.historyState === "ready" ? form.receipts : []
                delegate: Rectangle {
                    id: receipt
                    required property var modelData
                    objectName: "receipt-" + modelData.id
                    width: 592
                    height: receiptBody.implicitHeight
                    radius: 12
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.divider
                    Column {
                        id: receiptBody
                        width: parent.width
                        Item {
                            width: parent.width
                            height: 44
                            Row {
                                id: receiptHead
                                anchors.left: parent.left
                                anchors.leftMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                Text { text: receipt.modelData.when; font: Theme.bodyStrong; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                                DashStatusPill {
                                    visible: receipt.modelData.isReturn
                                    compact: true
                                    tone: Theme.Danger
                                    label: Tr.lang.t("inventory.purchasing.return")
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            Text {
                                anchors.right: parent.right
                                anchors.rightMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - receiptHead.width - 48
                                horizontalAlignment: Text.AlignRight
                                elide: Text.ElideRight
                                text: receipt.modelData.by
                                font: Theme.body
                                color: Theme.textMuted
                            }
                            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                        }
                        Repeater {
                            model: receipt.modelData.lines
                            delegate: Item {
                                id: receiptLine
                                required property var modelData
                                required property int index
                                width: receiptBody.width
                                height: 40
                                Rectangle { visible: receiptLine.index > 0; width: parent.width; height: 1; color: Theme.divider }
                                Row {
                                    x: 16
                                    width: parent.width - 32
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 16
                                    Text { width: parent.width - 3 * 112 - 48; horizontalAlignment: Text.AlignLeft; text: receiptLine.modelData.name; font: Theme.body; color: Theme.textPrimary; elide: Text.ElideRight }
                                    Text { width: 112; horizontalAlignment: Text.AlignRight; text: receiptLine.modelData.quantity; font: Theme.mono; color: Theme.textPrimary }
                                    Text { width: 112; horizontalAlignment: Text.AlignRight; text: receiptLine.modelData.cost; font: Theme.mono; color: Theme.textPrimary }
                                    Text { width: 112; horizontalAlignment: Text.AlignRight; text: receiptLine.modelData.unitCost; font: Theme.mono; color: Theme.textMuted }
                                }
                            }
                        }
                    }
                }
            }
        }
        Repeater {
            // By count, so typing into a line does not rebuild the line typed in.
            model: dialog.tab === "receive" ? form.lines.length : 0
            delegate: Item {
                id: line
                required property int index
                readonly property var modelData: form.lines[index] || ({})
                width: 592
                height: 52
                Column {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 250
                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; text: line.modelData.name; font: Theme.bodyStrong; color: Theme.textPrimary }
                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; text: line.modelData.totalInvalid ? Tr.lang.t("inventory.purchasing.totalInvalid") : Tr.lang.t("inventory.purchasing.remaining", "", { qty: line.modelData.remaining + " " + line.modelData.unit, ordered: line.modelData.ordered }); font: Theme.small; color: line.modelData.invalid || line.modelData.totalInvalid ? Theme.toneForeground(Theme.Danger) : Theme.textMuted }
                }
                DashTextInput {
                    objectName: "receive-" + line.modelData.id
                    anchors.right: total.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 110
                    mono: true
                    placeholder: "0"
                    value: line.modelData.quantity
                    onEdited: (text) => form.setQuantity(line.modelData.id, text)
                }
                DashTextInput {
                    id: total
                    objectName: "receive-total-" + line.modelData.id
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 120
                    mono: true
                    placeholder: line.modelData.expected
                    semanticLabel: Tr.lang.t("inventory.purchasing.invoiceTotal") + " · " + line.modelData.name
                    value: line.modelData.total
                    onEdited: (text) => form.setTotal(line.modelData.id, text)
                }
            }
        }
        Row {
            width: 592
            layoutDirection: Tr.rightToLeft ? Qt.LeftToRight : Qt.RightToLeft
            spacing: 8
            DashButton { objectName: "receive-save"; visible: !form.pastReceiving; enabled: form.canReceive; loading: form.busy; text: Tr.lang.t("inventory.purchasing.receive"); onClicked: form.receive() }
            DashButton { objectName: "receive-all"; visible: !form.pastReceiving && dialog.tab === "receive"; variant: Kit.Secondary; text: Tr.lang.t("inventory.purchasing.receiveAll"); onClicked: form.fillRemaining() }
            DashButton { variant: Kit.Ghost; text: Tr.lang.t("inventory.waste.cancel"); onClicked: dialog.close() }
        }
    }
}
