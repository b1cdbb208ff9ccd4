import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Receives goods against a purchase order: per line what was ordered, what
// came before and what remains, the quantity arriving now (each open line
// starts at its remainder) and, if it differs, the invoiced total.
DashDialog {
    id: dialog
    objectName: "inventoryReceiveDialog"
    property bool made: false
    onAboutToShow: made = true
    property alias orderId: form.orderId
    // "receive" or "history"; every opening starts on receiving.
    property string tab: "receive"
    readonly property real inner: Math.max(0, width - 48)
    // Cards instead of the table on a phone-sized window.
    // (the dialog stands in the window's overlay, which is as wide as the window)
    readonly property bool phone: parent ? parent.width < 760 : false
    maxWidth: 768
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
        onReseeded: dialog.tab = "receive"
    }

    // Made on the first opening and kept: a closed dialog costs its page
    // nothing when the page is built.
    contentItem: Loader {
        active: dialog.made
        sourceComponent: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 12
            Column {
                width: dialog.inner
                spacing: 4
                Text {
                    id: dialogTitle
                    wrapMode: Text.Wrap
                    objectName: "receive-title"
                    width: parent.width - 32
                    text: Tr.lang.t("inventory.purchasing.receiveTitle") + (form.supplierName.length > 0 ? " \u00B7 " + form.supplierName : "")
                    font: Theme.paneTitle
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                // The dialog is named by this heading for a screen reader.
                Binding { target: dialog; property: "title"; value: dialogTitle.text }
                Text { width: parent.width; text: Tr.lang.t("inventory.purchasing.partialHint"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
            DashSegmentedControl {
                objectName: "receive-tabs"
                value: dialog.tab
                options: [
                    { value: "receive", label: Tr.lang.t("inventory.purchasing.receive") },
                    { value: "history", label: Tr.lang.t("inventory.purchasing.deliveryHistory") }
                ]
                onIntent: (value) => { if (value === "history" && dialog.tab !== "history") form.warmHistory() }
                onChanged: (value) => {
                    if (value === "history" && dialog.tab !== "history") form.showHistory()
                    dialog.tab = value
                }
            }
            Column {
                objectName: "receive-history"
                visible: dialog.tab === "history"
                width: dialog.inner
                spacing: 12
                Repeater {
                    model: form.historyState === "loading" ? 2 : 0
                    delegate: Rectangle {
                        width: dialog.inner; height: 96; radius: 12
                        color: Theme.surface; border.width: 1; border.color: Theme.divider
                        Column {
                            x: 16; y: 16; spacing: 10
                            DashSkeleton { width: 220; height: 16 }
                            DashSkeleton { width: Math.min(420, dialog.inner - 32); height: 12 }
                            DashSkeleton { width: Math.min(360, dialog.inner - 32); height: 12 }
                        }
                    }
                }
                DashErrorState {
                    visible: form.historyState === "error"
                    framed: true
                    width: dialog.inner
                    message: form.historyError
                    canRetry: true
                    retrying: form.historyRetrying
                    onRetry: form.retryHistory()
                }
                DashEmptyState {
                    objectName: "receive-history-empty"
                    visible: form.historyState === "empty"
                    framed: true
                    width: dialog.inner
                    title: Tr.lang.t("inventory.purchasing.noDeliveries")
                }
                Repeater {
                    model: form.historyState === "ready" ? form.receipts : []
                    delegate: Rectangle {
                        id: receipt
                        required property var modelData
                        objectName: "receipt-" + modelData.id
                        width: dialog.inner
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
                                    Text { text: receipt.modelData.when; font: Theme.bodyStrong; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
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
                                    textFormat: Text.PlainText
                                    font: Theme.body
                                    color: Theme.textMuted
                                }
                                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                            }
                            // What each figure of the lines is: the received quantity, the
                            // line's cost and the exact cost of one unit.
                            Row {
                                objectName: "receipt-heads-" + receipt.modelData.id
                                x: 16
                                width: receiptBody.width - 32
                                height: 28
                                spacing: 16
                                Item { width: parent.width - 3 * 112 - 48; height: 1 }
                                Repeater {
                                    model: [Tr.lang.t("inventory.purchasing.receivedQty"), Tr.lang.t("inventory.purchasing.lineTotal"),
                                            Tr.lang.t("inventory.purchasing.unitCostLocked", "", { unit: Tr.lang.t("inventory.purchasing.unitCostUnit") })]
                                    delegate: Text {
                                        required property string modelData
                                        width: 112
                                        anchors.bottom: parent.bottom
                                        horizontalAlignment: Text.AlignRight
                                        elide: Text.ElideRight
                                        text: modelData
                                        font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                                    }
                                }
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
                                        Text { width: parent.width - 3 * 112 - 48; horizontalAlignment: Text.AlignLeft; text: receiptLine.modelData.name; font: Theme.body; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                        Text { width: 112; horizontalAlignment: Text.AlignRight; text: receiptLine.modelData.quantity; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 8; minimumPointSize: 6; font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText }
                                        Text { width: 112; horizontalAlignment: Text.AlignRight; text: receiptLine.modelData.cost; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 8; minimumPointSize: 6; font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText }
                                        Text { width: 112; horizontalAlignment: Text.AlignRight; text: receiptLine.modelData.unitCost; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 8; minimumPointSize: 6; font: Theme.mono; color: Theme.textMuted; textFormat: Text.PlainText }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            DashErrorState {
                objectName: "receive-load-error"
                visible: dialog.tab === "receive" && form.loadError.length > 0
                framed: true
                width: dialog.inner
                message: form.loadError
                canRetry: true
                onRetry: form.retryOrder()
            }
            // The lines as a table: name, ordered, received before, remaining, now, invoice total.
            Flickable {
                id: linesScroll
                objectName: "receive-table"
                readonly property real tableWidth: Math.max(560, width)
                visible: dialog.tab === "receive" && !dialog.phone && form.loadError.length === 0
                width: dialog.inner
                height: linesFrame.height
                contentWidth: tableWidth
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                clip: true
                Rectangle {
                    id: linesFrame
                    width: linesScroll.tableWidth
                    height: linesColumn.implicitHeight + 2
                    radius: 12
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.divider
                    Column {
                        id: linesColumn
                        x: 1; y: 1
                        width: parent.width - 2
                        Item {
                            width: parent.width
                            height: 44
                            Row {
                                x: 16
                                width: parent.width - 32
                                height: parent.height
                                spacing: 12
                                component Caption: Text {
                                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                                    horizontalAlignment: Text.AlignRight
                                    font: Theme.tableHeader
                                    color: Theme.textMuted
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                }
                                Caption { width: parent.width - 80 * 3 - 96 - 144 - 12 * 5; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("inventory.catalog.name").toUpperCase() }
                                Caption { width: 80; text: Tr.lang.t("inventory.purchasing.qtyOrdered").toUpperCase() }
                                Caption { width: 80; text: Tr.lang.t("inventory.purchasing.alreadyReceived").toUpperCase() }
                                Caption { width: 80; text: Tr.lang.t("inventory.purchasing.remaining").toUpperCase() }
                                Caption { width: 96; text: Tr.lang.t("inventory.purchasing.receiving").toUpperCase() }
                                Caption { width: 144; text: Tr.lang.t("inventory.purchasing.invoiceTotal").toUpperCase() }
                            }
                            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                        }
                        Repeater {
                            model: form.loaded ? 0 : 2
                            delegate: Item {
                                width: linesColumn.width
                                height: 56
                                DashSkeleton { x: 16; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 32; height: 16 }
                            }
                        }
                        Repeater {
                            // By count, so typing into a line does not rebuild the line typed in.
                            model: dialog.phone ? 0 : form.lines.length
                            delegate: Item {
                                id: line
                                required property int index
                                readonly property var modelData: form.lines[index] || ({})
                                objectName: "receive-line-" + (modelData.id || "")
                                width: linesColumn.width
                                height: Math.max(56, lineRow.implicitHeight + 16)
                                Rectangle { visible: line.index > 0; width: parent.width; height: 1; color: Theme.divider }
                                Row {
                                    id: lineRow
                                    x: 16
                                    width: parent.width - 32
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 12
                                    component Figure: Text {
                                        width: 80
                                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                                        horizontalAlignment: Text.AlignRight
                                        font: Theme.mono
                                        color: Theme.textPrimary
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                    }
                                    Column {
                                        width: parent.width - 80 * 3 - 96 - 144 - 12 * 5
                                        anchors.verticalCenter: parent.verticalCenter
                                        Text { width: parent.width; elide: Text.ElideRight; text: line.modelData.name || ""; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                                        Text {
                                            objectName: "receive-over-" + (line.modelData.id || "")
                                            visible: !line.modelData.invalid && (line.modelData.over || "").length > 0
                                            width: parent.width
                                            wrapMode: Text.Wrap
                                            text: line.modelData.over || ""
                                            font: Theme.small
                                            color: Theme.colors.toneForeground(Theme.Warning)
                                            textFormat: Text.PlainText
                                        }
                                    }
                                    Figure { objectName: "receive-ordered-" + (line.modelData.id || ""); text: line.modelData.orderedQty || "" }
                                    Figure { text: line.modelData.received || "" }
                                    Figure { objectName: "receive-remaining-" + (line.modelData.id || ""); text: line.modelData.remaining || "" }
                                    // Each box with what it says of what it holds under it, in
                                    // whole words: the line grows to hold them, as much above
                                    // the box as below, so the boxes of a line stay level.
                                    Column {
                                        width: 96
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 4
                                        Item { width: 1; height: quantityError.visible ? quantityError.height : 0; visible: height > 0 }
                                        PoNumberInput {
                                            id: quantity
                                            objectName: "receive-qty-" + (line.modelData.id || "")
                                            reader: Kit.DashParseNumber
                                            width: parent.width
                                            enabled: !line.modelData.off
                                            invalid: (line.modelData.quantityError || "").length > 0
                                            semanticLabel: Tr.lang.t("inventory.purchasing.receiving") + " · " + (line.modelData.name || "")
                                            value: line.modelData.quantity || ""
                                            onEdited: (text) => form.setQuantity(line.modelData.id, text)
                                        }
                                        DashFieldError {
                                            id: quantityError
                                            objectName: "receive-qty-error-" + (line.modelData.id || "")
                                            width: parent.width
                                            field: quantity
                                            leads: false
                                            error: line.modelData.quantityError || ""
                                        }
                                    }
                                    Column {
                                        width: 144
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 4
                                        Item { width: 1; height: totalError.visible ? totalError.height : 0; visible: height > 0 }
                                        PoNumberInput {
                                            id: total
                                            objectName: "receive-total-" + (line.modelData.id || "")
                                            reader: Kit.ParseInputNumber
                                            anchors.right: parent.right
                                            width: 112
                                            enabled: !line.modelData.off
                                            invalid: (line.modelData.totalError || "").length > 0
                                            placeholder: line.modelData.expected || ""
                                            semanticLabel: Tr.lang.t("inventory.purchasing.invoiceTotal") + " · " + (line.modelData.name || "")
                                            value: line.modelData.total || ""
                                            onEdited: (text) => form.setTotal(line.modelData.id, text)
                                        }
                                        DashFieldError {
                                            id: totalError
                                            objectName: "receive-total-error-" + (line.modelData.id || "")
                                            anchors.right: parent.right
                                            width: total.width
                                            field: total
                                            leads: false
                                            error: line.modelData.totalError || ""
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            // The lines as cards on a phone.
            Column {
                objectName: "receive-cards"
                visible: dialog.tab === "receive" && dialog.phone && form.loadError.length === 0
                width: dialog.inner
                spacing: 8
                Repeater {
                    model: form.loaded || !dialog.phone ? 0 : 2
                    delegate: DashSkeleton { width: dialog.inner; height: 128 }
                }
                Repeater {
                    model: dialog.phone ? form.lines.length : 0
                    delegate: Rectangle {
                        id: card
                        required property int index
                        readonly property var modelData: form.lines[index] || ({})
                        objectName: "receive-line-" + (modelData.id || "")
                        width: dialog.inner
                        height: cardBody.implicitHeight + 32
                        radius: 12
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.divider
                        Column {
                            id: cardBody
                            x: 16; y: 16
                            width: parent.width - 32
                            spacing: 8
                            Text { width: parent.width; elide: Text.ElideRight; text: card.modelData.name || ""; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                            Text { visible: (card.modelData.over || "").length > 0; width: parent.width; wrapMode: Text.Wrap; text: card.modelData.over || ""; font: Theme.small; color: Theme.colors.toneForeground(Theme.Warning); textFormat: Text.PlainText }
                            Repeater {
                                model: [
                                    [Tr.lang.t("inventory.purchasing.qtyOrdered"), card.modelData.orderedQty || ""],
                                    [Tr.lang.t("inventory.purchasing.alreadyReceived"), card.modelData.received || ""],
                                    [Tr.lang.t("inventory.purchasing.remaining"), card.modelData.remaining || ""]
                                ]
                                delegate: Item {
                                    required property var modelData
                                    width: cardBody.width
                                    height: 20
                                    Text { anchors.left: parent.left; width: parent.width / 2; text: modelData[0]; font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText }
                                    Text { anchors.right: parent.right; text: modelData[1]; font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText }
                                }
                            }
                            Row {
                                width: cardBody.width
                                spacing: 8
                                Column {
                                    width: (parent.width - 8) / 2
                                    spacing: 4
                                    Text { width: parent.width; elide: Text.ElideRight; text: Tr.lang.t("inventory.purchasing.receiving"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                    PoNumberInput {
                                        id: cardQuantity
                                        objectName: "receive-qty-" + (card.modelData.id || "")
                                        reader: Kit.DashParseNumber
                                        width: parent.width
                                        enabled: !card.modelData.off
                                        invalid: (card.modelData.quantityError || "").length > 0
                                        semanticLabel: Tr.lang.t("inventory.purchasing.receiving") + " · " + (card.modelData.name || "")
                                        value: card.modelData.quantity || ""
                                        onEdited: (text) => form.setQuantity(card.modelData.id, text)
                                    }
                                    DashFieldError {
                                        objectName: "receive-qty-error-" + (card.modelData.id || "")
                                        width: parent.width
                                        field: cardQuantity
                                        leads: false
                                        error: card.modelData.quantityError || ""
                                    }
                                }
                                Column {
                                    width: (parent.width - 8) / 2
                                    spacing: 4
                                    Text { width: parent.width; elide: Text.ElideRight; text: Tr.lang.t("inventory.purchasing.invoiceTotal"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                    PoNumberInput {
                                        id: cardTotal
                                        objectName: "receive-total-" + (card.modelData.id || "")
                                        reader: Kit.ParseInputNumber
                                        width: parent.width
                                        enabled: !card.modelData.off
                                        invalid: (card.modelData.totalError || "").length > 0
                                        placeholder: card.modelData.expected || ""
                                        semanticLabel: Tr.lang.t("inventory.purchasing.invoiceTotal") + " · " + (card.modelData.name || "")
                                        value: card.modelData.total || ""
                                        onEdited: (text) => form.setTotal(card.modelData.id, text)
                                    }
                                    DashFieldError {
                                        objectName: "receive-total-error-" + (card.modelData.id || "")
                                        width: parent.width
                                        field: cardTotal
                                        leads: false
                                        error: card.modelData.totalError || ""
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Row {
                width: dialog.inner
                // From the end, the confirming button first: the dialog mirrors this in Arabic.
                layoutDirection: Qt.RightToLeft
                spacing: 8
                DashButton { objectName: "receive-submit"; visible: !form.pastReceiving; enabled: form.canReceive; loading: form.busy; text: Tr.lang.t("inventory.purchasing.receive"); onClicked: form.receive() }
                DashButton { variant: Kit.Outline; text: Kit.lang.text("common.cancel"); onClicked: dialog.close() }
            }
        }
    }
}
