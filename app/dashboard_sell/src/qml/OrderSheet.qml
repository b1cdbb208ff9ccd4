import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sell

// One order in full: who sold it and how it was paid, its lines (combos with
// their parts, add-ons, deals, staff drinks and the stock each took), its
// totals down to the cost of goods, its delivery; the void for a completed order.
DashSidePanel {
    id: sheet
    objectName: "orderSheet"
    // Named by the order it shows, for a screen reader.
    title: sheet.loaded ? om.order.ref : Tr.lang.t("orders.order")
    panelWidth: 448
    // Its header line holds the void button before the close mark: the sheet
    // draws its own mark there, so Tab reaches the two as they read.
    showClose: false
    signal voidRequested(string id, string ref)
    // The orders page offers the void; a sheet opened over another screen does not.
    property bool voidable: true
    // How another order (chosen in a customer sheet opened from this one) is
    // shown: the orders page puts it in its address; elsewhere this sheet
    // shows it in place of its own.
    property var openOrderWith: null
    // The shell the customer sheets opened from here navigate (their booking links); none: no links.
    property var shell: null

    function show(id) { om.orderId = id; open() }
    function openAnother(id) {
        if (id === om.orderId) return
        if (sheet.openOrderWith) sheet.openOrderWith(id)
        else sheet.show(id)
    }

    OrderSheetModel { id: om }
    readonly property bool loaded: om.order.loaded === true
    // A customer's sheet opens over this one (read only); the orders chosen in it come back here.
    DashSheetOpener {
        id: customers
        host: sheet.contentItem
        properties: ({ readOnly: true, shell: sheet.shell, orderOpener: (id) => sheet.openAnother(id) })
    }
    function openCustomer(id) {
        customers.source = om.customerSheetView()
        if (!customers.open(id)) om.openCustomer(id)
    }
    // What a customer name in the sheet opens and reads ahead (the rows say which may open).
    readonly property var customerControl: ({ canOpenCustomer: true,
                                              openCustomer: (id) => sheet.openCustomer(id),
                                              warmCustomer: (id) => om.warmCustomer(id) })

    // The body is made the first time this opens, and kept: the pages that
    // hold it are opened far more often than it is.
    onAboutToShow: bodyLoader.active = true
    contentItem: Loader {
        id: bodyLoader
        active: false
        sourceComponent: Item {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true

            // The header: the order's reference and status, when it was made, the void and the close.
            Rectangle {
                id: header
                width: parent.width
                height: headerRow.implicitHeight + 32
                color: Theme.background
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                Row {
                    id: headerRow
                    x: 24; y: 16
                    width: parent.width - 48
                    spacing: 8
                    Column {
                        width: parent.width - (voidButton.visible ? voidButton.width + 8 : 0) - closeButton.width - 8
                        spacing: 4
                        Flow {
                            width: parent.width
                            spacing: 8
                            Text {
                                objectName: "order-sheet-title"
                                text: sheet.loaded ? om.order.ref : Tr.lang.t("orders.order")
                                font: sheet.loaded ? Theme.font("monoMedium", Theme.sectionTitle.pixelSize) : Theme.sectionTitle
                                color: Theme.textPrimary
                                textFormat: Text.PlainText
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                            // Read with the date under it (below): a line of two words alone
                            // is one a screen reader passes over as the sheet opens.
                            OrderStatusPill {
                                id: statusPill
                                visible: sheet.loaded
                                compact: true
                                status: om.order.status || ""
                                Accessible.ignored: true
                            }
                            // Read with the status and the date too: its one word alone is
                            // passed over as the sheet opens.
                            DeliveryChannelBadge {
                                id: channelBadge
                                objectName: "order-sheet-channel"
                                visible: sheet.loaded && (om.order.channel || "").length > 0
                                channel: om.order.channelKey || ""
                                label: om.order.channel || ""
                                Accessible.ignored: true
                            }
                        }
                        // Under the reference, at the reading start (a Column does not mirror its items' places).
                        Text {
                            objectName: "order-sheet-date"
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: sheet.loaded ? om.order.date : om.status === ViewModel.Error ? "" : Tr.lang.t("common.loading")
                            font: Theme.small; color: Theme.textMuted
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.StaticText
                            Accessible.name: sheet.loaded ? Kit.lang.text("common.captioned", { label: Tr.lang.t("common.status"), value: statusPill.label })
                                                            + (channelBadge.visible ? Kit.lang.text("common.listSeparator")
                                                               + Kit.lang.text("common.captioned", { label: Tr.lang.t("orders.channel"), value: channelBadge.label }) : "")
                                                            + Kit.lang.text("common.listSeparator")
                                                            + Kit.lang.text("common.captioned", { label: Tr.lang.t("common.date"), value: text }) : text
                        }
                    }
                    DashButton {
                        id: voidButton
                        objectName: "order-sheet-void"
                        visible: om.canVoid && sheet.voidable
                        size: Kit.Compact
                        variant: Kit.OutlineDanger
                        icon.name: "ban"
                        text: Tr.lang.t("orders.void")
                        // The sheet makes way for the void dialog: it closes first.
                        onClicked: {
                            const id = om.orderId
                            const ref = om.order.plainRef
                            sheet.close()
                            sheet.voidRequested(id, ref)
                        }
                    }
                    DashIconButton {
                        id: closeButton
                        objectName: "order-sheet-close"
                        icon.name: "x"
                        variant: Kit.Ghost
                        label: Tr.lang.t("common.close")
                        onClicked: sheet.close()
                    }
                }
            }

            Flickable {
                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                contentHeight: body.implicitHeight + 48
                clip: true
                Column {
                    id: body
                    x: 24; y: 24
                    width: parent.width - 48
                    spacing: 16

                    // Until the order comes, pulsing blocks; a failed read says so.
                    Column {
                        objectName: "order-sheet-skeleton"
                        visible: !sheet.loaded && om.status !== ViewModel.Error
                        width: parent.width
                        spacing: 12
                        Repeater {
                            model: 4
                            delegate: DashSkeleton { width: body.width; height: 80 }
                        }
                    }

                    DashErrorState {
                        objectName: "order-sheet-error"
                        visible: !sheet.loaded && om.status === ViewModel.Error
                        width: parent.width
                        message: om.errorText
                        canRetry: true
                        onRetry: om.retry()
                    }

                    SellToneCard {
                        objectName: "order-sheet-voided"
                        visible: sheet.loaded && om.order.voided !== undefined && om.order.voided.title !== undefined
                        width: parent.width
                        tone: Theme.Danger
                        icon: "ban"
                        title: visible ? om.order.voided.title : ""
                        body: visible ? om.order.voided.body : ""
                        note: visible ? om.order.voided.note : ""
                        direction: om.directionOf(note)
                    }
                    SellToneCard {
                        objectName: "order-sheet-reward-refused"
                        visible: sheet.loaded && (om.order.refusal || "").length > 0
                        width: parent.width
                        tone: Theme.Warning
                        icon: "info"
                        title: Tr.lang.t("orders.rewardRefusedTitle")
                        body: Tr.lang.t("orders.rewardRefusedBody")
                        note: visible ? "\u201c" + om.order.refusal + "\u201d" : ""
                        direction: om.directionOf(om.order.refusal || "")
                        Accessible.role: Accessible.AlertMessage
                    }

                    // Who, when and how it was paid.
                    DashCard {
                        objectName: "order-sheet-info"
                        visible: sheet.loaded
                        width: parent.width
                        Column {
                            width: body.width - 32
                            spacing: 8
                            // Its rows read as one line, each with its caption (a customer's link
                            // is a control of its own): a row of two words alone ("Payment: Cash")
                            // is one a screen reader passes over as the sheet opens. The date is
                            // read with the status at the head of the sheet, and not again here.
                            Accessible.role: Accessible.StaticText
                            Accessible.name: (sheet.loaded ? om.order.info : []).filter(row => row.kind !== "link" && row.key !== "date").map(row =>
                                                 Kit.lang.text("common.captioned", { label: row.label,
                                                                                     value: row.kind === "badges" ? (row.badges || []).join(Kit.lang.text("common.listSeparator"))
                                                                                                                  : row.value || "" }))
                                             .join(Kit.lang.text("common.listSeparator"))
                            Repeater {
                                model: sheet.loaded ? om.order.info : []
                                delegate: Item {
                                    id: infoRow
                                    required property var modelData
                                    objectName: "order-sheet-row-" + modelData.key
                                    width: body.width - 32
                                    height: Math.max(28, valueHolder.height)
                                    // Read with the card's line (above).
                                    Accessible.ignored: true
                                    Text {
                                        anchors.left: parent.left
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width * 0.4
                                        text: infoRow.modelData.label
                                        font: Theme.body; color: Theme.textMuted
                                        elide: Text.ElideRight; textFormat: Text.PlainText
                                    }
                                    Item {
                                        id: valueHolder
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width * 0.6 - 8
                                        height: infoRow.modelData.kind === "badges" ? badges.implicitHeight
                                              : infoRow.modelData.kind === "link" ? 44 : valueText.implicitHeight
                                        Text {
                                            id: valueText
                                            visible: infoRow.modelData.kind === "text"
                                            width: parent.width
                                            horizontalAlignment: Text.AlignRight
                                            wrapMode: Text.Wrap
                                            text: infoRow.modelData.value || ""
                                            font.pixelSize: Theme.body.pixelSize
                                            color: Theme.textPrimary
                                            textFormat: Text.PlainText
                                        }
                                        CustomerLink {
                                            objectName: infoRow.modelData.kind === "link" ? "order-sheet-" + infoRow.modelData.key : ""
                                            visible: infoRow.modelData.kind === "link"
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: Math.min(implicitWidth, parent.width)
                                            name: infoRow.modelData.value || ""
                                            customerId: infoRow.modelData.id || ""
                                            control: sheet.customerControl
                                        }
                                        Flow {
                                            id: badges
                                            visible: infoRow.modelData.kind === "badges"
                                            width: parent.width
                                            // From the end: the sheet mirrors this in Arabic.
                                            layoutDirection: Qt.RightToLeft
                                            spacing: 6
                                            Repeater {
                                                model: infoRow.modelData.badges || []
                                                delegate: DashBadge { required property var modelData; label: modelData }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    DashCard {
                        objectName: "order-sheet-delivery"
                        visible: om.delivery.shown === true
                        width: parent.width
                        Column {
                            width: body.width - 32
                            spacing: 8
                            Row {
                                spacing: 8
                                Accessible.role: Accessible.Heading
                                Accessible.name: Kit.lang.text("grid.fieldOf", { label: Tr.lang.t("orders.deliveryInfo"), name: om.delivery.channel || "" })
                                Text { text: Tr.lang.t("orders.deliveryInfo"); font: Theme.bodyStrong; color: Theme.textPrimary }
                                DashBadge { anchors.verticalCenter: parent.verticalCenter; label: om.delivery.channel || "" }
                            }
                            Rectangle {
                                objectName: "order-sheet-contact-note"
                                visible: (om.timeline.contact || "").length > 0
                                width: parent.width
                                height: contactText.implicitHeight + 16
                                radius: 8
                                color: Theme.alpha(Theme.textMuted, 0.06)
                                border.width: 1; border.color: Theme.divider
                                Accessible.role: Accessible.StaticText
                                Accessible.name: om.timeline.contact || ""
                                // Spans, so the owner's name stands out and the phone reads in figures.
                                Flow {
                                    id: contactText
                                    x: 8; y: 8
                                    width: parent.width - 16
                                    spacing: 4
                                    Repeater {
                                        model: om.timeline.contactSpans || []
                                        delegate: PalvoFitText {
                                            required property var modelData
                                            objectName: "order-sheet-contact-" + modelData.look
                                            width: Math.min(naturalWidth, contactText.width)
                                            wrapMode: Text.Wrap
                                            text: modelData.text
                                            font: modelData.look === "mono" ? Theme.font("mono", Theme.small.pixelSize)
                                                : modelData.look === "strong" ? Theme.smallStrong : Theme.small
                                            color: modelData.look === "strong" ? Theme.textPrimary : Theme.textSecondary
                                            textFormat: Text.PlainText
                                        }
                                    }
                                }
                            }
                            Repeater {
                                model: om.delivery.rows || []
                                // Words, not figures: a long address wraps under its own column.
                                delegate: Item {
                                    required property var modelData
                                    objectName: "order-sheet-delivery-row"
                                    width: body.width - 32
                                    height: Math.max(28, value.implicitHeight + 8)
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: Kit.lang.text("common.captioned", { label: modelData.label, value: modelData.value })
                                    Text {
                                        anchors.left: parent.left
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width * 0.35
                                        text: modelData.label
                                        font: Theme.body; color: Theme.textMuted
                                        elide: Text.ElideRight; textFormat: Text.PlainText
                                    }
                                    Text {
                                        id: value
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width * 0.65 - 8
                                        horizontalAlignment: Text.AlignRight
                                        wrapMode: Text.Wrap
                                        text: modelData.value
                                        font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                                    }
                                }
                            }
                            Text {
                                objectName: "order-sheet-maps"
                                visible: (om.delivery.maps || "").length > 0
                                height: 44
                                verticalAlignment: Text.AlignVCenter
                                text: Tr.lang.t("orders.openInMaps")
                                font.pixelSize: Theme.small.pixelSize; font.underline: true
                                color: Theme.textSecondary
                                Accessible.role: Accessible.Link
                                Accessible.name: text
                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: Qt.openUrlExternally(om.delivery.maps)
                                }
                            }
                        }
                    }

                    // The delivery's progress, one step a line.
                    DashCard {
                        objectName: "order-sheet-timeline"
                        visible: om.timeline.shown === true
                        width: parent.width
                        Column {
                            width: body.width - 32
                            spacing: 6
                            Row {
                                spacing: 6
                                Text { text: Tr.lang.t("deliveryTimeline.title"); font: Theme.bodyStrong; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter; Accessible.role: Accessible.Heading; Accessible.name: text }
                                Item {
                                    width: 44; height: 44
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: Tr.lang.t("deliveryTimeline.hint")
                                    DashIcon { name: "info"; anchors.centerIn: parent }
                                }
                            }
                            DashStatusPill {
                                visible: (om.timeline.cancelled || "").length > 0
                                tone: Theme.Danger
                                label: om.timeline.cancelled || ""
                                Accessible.role: Accessible.StaticText
                                Accessible.name: label
                            }
                            Repeater {
                                model: om.timeline.steps || []
                                delegate: Row {
                                    required property var modelData
                                    width: body.width - 32
                                    spacing: 10
                                    Accessible.role: Accessible.StaticText
                                    // A step says whether it came (the check beside it is drawn only).
                                    Accessible.name: Kit.lang.text("common.captioned", {
                                        label: modelData.label,
                                        value: modelData.time.length > 0 ? modelData.time
                                             : Tr.lang.t(modelData.done ? "deliveryTimeline.untimed" : "deliveryTimeline.notYet") })
                                    Column {
                                        width: 20
                                        Rectangle {
                                            width: 20; height: 20; radius: 10
                                            color: modelData.done ? Theme.accent : Theme.transparent
                                            border.width: modelData.done ? 0 : 2
                                            border.color: Theme.divider
                                            DashIcon { visible: modelData.done; name: "check"; size: 12; color: Theme.onAccent; anchors.centerIn: parent }
                                        }
                                        Rectangle {
                                            visible: !modelData.last
                                            x: 9; width: 2; height: 16
                                            color: modelData.filled ? Theme.accent : Theme.divider
                                        }
                                    }
                                    Column {
                                        width: parent.width - 30
                                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: modelData.label; font: modelData.done ? Theme.bodyStrong : Theme.body; color: modelData.done ? Theme.textPrimary : Theme.textSecondary; textFormat: Text.PlainText }
                                        Text { visible: modelData.time.length > 0; width: parent.width; horizontalAlignment: Text.AlignLeft; text: modelData.time; font: Theme.font("mono", 12); color: Theme.textSecondary; textFormat: Text.PlainText }
                                    }
                                }
                            }
                        }
                    }

                    // The lines: combo headers with their parts, then each line's card.
                    DashCard {
                        objectName: "order-sheet-items"
                        visible: sheet.loaded && om.lines.length > 0
                        width: parent.width
                        Column {
                            width: body.width - 32
                            spacing: 8
                            Text { text: Tr.lang.t("menu.items"); font: Theme.bodyStrong; color: Theme.textPrimary; Accessible.role: Accessible.Heading; Accessible.name: text }
                            Repeater {
                                model: om.lines
                                delegate: Loader {
                                    required property var modelData
                                    width: body.width - 32
                                    sourceComponent: modelData.kind === "combo" ? comboHeader : lineCard
                                    onLoaded: item.row = modelData
                                }
                            }
                        }
                    }

                    // The totals, down to what the goods cost.
                    DashCard {
                        objectName: "order-sheet-summary"
                        visible: sheet.loaded
                        width: parent.width
                        Column {
                            width: body.width - 32
                            Repeater {
                                model: om.totals
                                delegate: Column {
                                    required property var modelData
                                    width: body.width - 32
                                    Rectangle { visible: modelData.key === "total"; width: parent.width; height: 1; color: Theme.divider }
                                    DashSummaryLine {
                                        objectName: modelData.key === "total" ? "order-sheet-total" : ""
                                        width: parent.width
                                        label: modelData.label
                                        value: modelData.value
                                        strong: modelData.strong
                                        opacity: modelData.struck ? 0.55 : 1
                                        // A voided order's total is struck through.
                                        Rectangle {
                                            visible: modelData.struck
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: parent.width; height: 1
                                            color: Theme.textMuted
                                        }
                                    }
                                    Text {
                                        visible: (modelData.note || "").length > 0
                                        width: parent.width
                                        wrapMode: Text.Wrap
                                        text: modelData.note || ""
                                        font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                    }
                                }
                            }
                            Rectangle { visible: om.cogs.shown === true; width: parent.width; height: 1; color: Theme.divider }
                            Item {
                                objectName: "order-sheet-cogs"
                                visible: om.cogs.shown === true
                                width: parent.width
                                height: visible ? Math.max(cogsText.implicitHeight, profitText.implicitHeight) + 16 : 0
                                Text {
                                    id: cogsText
                                    anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                                    text: om.cogs.cost || ""
                                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                Text {
                                    id: profitText
                                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                    text: om.cogs.profit || ""
                                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: comboHeader
        Item {
            property var row: ({})
            objectName: "combo-header-" + (row.id || "")
            implicitHeight: comboText.implicitHeight + 4
            Accessible.role: Accessible.StaticText
            Accessible.name: Kit.lang.text("common.captioned", {
                label: [row.title || "", Tr.lang.t("combos.order.combo"), row.each || "", row.notes || ""].filter(part => part.length > 0)
                           .join(Kit.lang.text("common.listSeparator")),
                value: row.total || "" })
            Column {
                id: comboText
                anchors.left: parent.left
                width: parent.width - comboTotal.width - 12
                spacing: 2
                Flow {
                    width: parent.width
                    spacing: 8
                    Text { text: row.title || ""; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                    DashStatusPill { compact: true; tone: Theme.Info; icon: "layers"; label: Tr.lang.t("combos.order.combo") }
                }
                Text { visible: (row.each || "").length > 0; text: row.each || ""; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                Text { visible: (row.notes || "").length > 0; width: parent.width; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft; text: row.notes || ""; font.italic: true; font.pixelSize: Theme.small.pixelSize; color: Theme.textSecondary; textFormat: Text.PlainText }
            }
            Text {
                id: comboTotal
                anchors.right: parent.right
                text: row.total || ""
                textFormat: Text.PlainText
                font: Theme.font("monoMedium", 14); color: Theme.textPrimary
            }
        }
    }

    Component {
        id: lineCard
        SellOrderLine {}
    }
}
