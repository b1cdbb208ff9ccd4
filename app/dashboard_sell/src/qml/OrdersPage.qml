import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sell

// The orders of the scope's period: five key figures, the filters, the paged
// list; a row opens the order sheet, its menu the void dialog; the header
// exports the selection.
DashPageScaffold {
    id: page
    objectName: "ordersPage"
    followsAddress: true
    property var shell: null
    // The order whose sheet is shown: "order" of the address (or set directly
    // when the page stands alone); "till", "till_id" or "shift_id" narrow the list.
    property string order: ""
    readonly property string location: shell ? shell.location : ""
    onLocationChanged: {
        if (!shell) return
        order = orders.queryOf(location, "order")
        const till = orders.queryOf(location, "till") || orders.queryOf(location, "till_id") || orders.queryOf(location, "shift_id")
        orders.till = till
    }
    // Opening or closing a sheet rewrites the address; the sheet follows it.
    function setOrder(id) {
        if (shell) shell.navigate(orders.locationWith(shell.location, "order", id))
        else order = id
    }
    title: Tr.lang.t("sell.orders.title")
    subtitle: Tr.lang.t("sell.orders.subtitle")
    actions: Component {
        DashExportButton {
            objectName: "ordersExport"
            enabled: orders.enabled
            loading: orders.exporting
            label: Tr.lang.t("sell.orders.export")
            // The panel names the branch: its record is read while the pointer rests here.
            HoverHandler { onHoveredChanged: if (hovered) orders.warmExport() }
            onExcel: exportSheet.ask({ status: orders.filters.status || "", payment: orders.filters.payment || "",
                                       teller: orders.search || "", waiter: orders.filters.waiter || "", till: orders.till },
                                     orders.total)
        }
    }

    OrdersPageModel { id: orders }

    onOrderChanged: {
        if (order.length > 0) sheet.show(order)
        else if (sheet.opened) sheet.close()
    }

    Column {
        width: parent ? parent.width : 0
        spacing: 16

        DashLedgerStrip {
            objectName: "ordersFigures"
            width: parent.width
            items: [
                { id: "revenue", label: Tr.lang.t("sell.orders.revenue"), value: orders.summary.revenue || 0, format: Kit.Money, icon: "coins", loading: orders.firstLoad },
                { id: "completed", label: Tr.lang.t("sell.orders.completed"), value: orders.summary.completed || 0, format: Kit.Number, icon: "receipt", loading: orders.firstLoad },
                { id: "line_items", label: Tr.lang.t("sell.orders.itemsSold"), value: orders.summary.lineItems || 0, format: Kit.Number, icon: "shopping-basket", loading: orders.firstLoad },
                { id: "voided", label: Tr.lang.t("sell.orders.voided"), value: orders.summary.voided || 0, format: Kit.Number, icon: "ban",
                  tone: (orders.summary.voided || 0) > 0 ? Theme.Danger : Theme.Neutral, loading: orders.firstLoad },
                { id: "discounts", label: Tr.lang.t("sell.orders.discounts"), value: orders.summary.discounts || 0, format: Kit.Money, icon: "percent", loading: orders.firstLoad }
            ]
        }

        // The period's deliveries by channel, when it has any.
        Column {
            objectName: "ordersDelivery"
            visible: orders.delivery.shown === true
            width: parent.width
            spacing: 12
            DashSectionHeader {
                width: parent.width
                title: Tr.lang.t("sell.orders.deliveryTitle")
                subtitle: Tr.lang.t("sell.orders.deliveryByChannel")
            }
            DashLedgerStrip {
                objectName: "ordersDeliveryFigures"
                width: parent.width
                items: [
                    { id: "rev", label: Tr.lang.t("sell.orders.deliveryRevenue"), value: orders.delivery.revenue || 0, format: Kit.Money, icon: "coins", loading: orders.delivery.loading === true },
                    { id: "orders", label: Tr.lang.t("sell.orders.deliveredOrders"), value: orders.delivery.orders || 0, format: Kit.Number, icon: "receipt", loading: orders.delivery.loading === true },
                    { id: "avg", label: Tr.lang.t("sell.orders.deliveryAverage"), value: orders.delivery.avg || 0, format: Kit.Money, icon: "trending-up", loading: orders.delivery.loading === true },
                    { id: "fees", label: Tr.lang.t("sell.orders.deliveryFees"), value: orders.delivery.fees || 0, format: Kit.Money, icon: "truck", loading: orders.delivery.loading === true }
                ]
            }
            Flow {
                width: parent.width
                spacing: 16
                Repeater {
                    model: orders.delivery.channels || []
                    delegate: DashCard {
                        id: channelCard
                        required property var modelData
                        objectName: "orders-delivery-" + modelData.channel
                        width: (parent.width - 16) / 2
                        Column {
                            width: parent.width
                            spacing: 8
                            Row {
                                spacing: 6
                                DashIcon { name: channelCard.modelData.channel === "in_mall" ? "store" : "truck"; anchors.verticalCenter: parent.verticalCenter }
                                Text { text: channelCard.modelData.label; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                            }
                            Text { text: Kit.lang.money(channelCard.modelData.revenue); font: Theme.statFigure(24); color: Theme.textPrimary }
                            Flow {
                                width: parent.width
                                spacing: 12
                                Text {
                                    text: Tr.lang.t("sell.orders.deliveredOrders") + " " + Kit.lang.number(channelCard.modelData.orders)
                                    font: Theme.meta; color: Theme.textSecondary
                                }
                                Text {
                                    text: Tr.lang.t("sell.orders.deliveryFees") + " " + Kit.lang.money(channelCard.modelData.fees)
                                    font: Theme.meta; color: Theme.textSecondary
                                }
                                DashStatusPill {
                                    visible: channelCard.modelData.cancelled > 0
                                    compact: true
                                    tone: Theme.Warning
                                    label: Tr.lang.t("sell.orders.deliveryCancelled", "", { count: Kit.lang.number(channelCard.modelData.cancelled) }, channelCard.modelData.cancelled)
                                }
                            }
                        }
                    }
                }
            }
        }

        Flow {
            width: parent.width
            spacing: 8
            DashSearchInput {
                objectName: "ordersTeller"
                width: 192
                debounce: 350
                placeholder: Tr.lang.t("sell.orders.searchTeller")
                value: orders.search
                onSearched: (text) => orders.search = text
            }
            DashSearchInput {
                objectName: "ordersWaiter"
                width: 192
                debounce: 350
                placeholder: Tr.lang.t("sell.orders.searchWaiter")
                value: orders.filters.waiter || ""
                onSearched: (text) => orders.setFilter("waiter", text)
            }
            DashButton {
                objectName: "orders-exclude-trigger"
                variant: orders.excluded.length > 0 ? Kit.Secondary : Kit.Outline
                icon.name: "sliders-horizontal"
                text: orders.excluded.length > 0 ? Tr.lang.t("sell.orders.excludedCount", "", { count: orders.excluded.length }, orders.excluded.length)
                                                 : Tr.lang.t("sell.orders.excludeItems")
                onHoveredChanged: if (hovered) orders.loadExcludeChoices()
                onClicked: { orders.loadExcludeChoices(); excludeDialog.open() }
            }
            DashFilterSelect {
                objectName: "ordersStatus"
                width: 128
                label: Tr.lang.t("sell.orders.status")
                allLabel: Tr.lang.t("sell.orders.allStatuses")
                filterOptions: ["completed", "voided"].map(v => ({ value: v, label: Tr.lang.t("sell.orderStatus." + v) }))
                filterValue: orders.filters.status || undefined
                onFilterChanged: (value) => orders.setFilter("status", value === undefined ? "" : value)
            }
            DashFilterSelect {
                objectName: "ordersPayment"
                width: 140
                label: Tr.lang.t("sell.orders.payment")
                allLabel: Tr.lang.t("sell.orders.allPayments")
                filterOptions: ["cash", "card", "digital_wallet", "mixed", "talabat_online", "talabat_cash"].map(v => ({ value: v, label: Tr.lang.t("sell.payments." + v) }))
                filterValue: orders.filters.payment || undefined
                onFilterChanged: (value) => orders.setFilter("payment", value === undefined ? "" : value)
            }
            DashFilterSelect {
                objectName: "ordersType"
                width: 128
                label: Tr.lang.t("sell.orders.type")
                allLabel: Tr.lang.t("sell.orders.allTypes")
                filterOptions: ["dine_in", "delivery"].map(v => ({ value: v, label: Tr.lang.t("sell.orderType." + v) }))
                filterValue: orders.filters.type || undefined
                onFilterChanged: (value) => orders.setType(value === undefined ? "" : value)
            }
            DashFilterSelect {
                objectName: "ordersChannel"
                visible: orders.filters.type === "delivery"
                width: 128
                label: Tr.lang.t("sell.orders.channel")
                allLabel: Tr.lang.t("sell.orders.allChannels")
                filterOptions: ["in_mall", "outside"].map(v => ({ value: v, label: Tr.lang.t("sell.channel." + v) }))
                filterValue: orders.filters.channel || undefined
                onFilterChanged: (value) => orders.setFilter("channel", value === undefined ? "" : value)
            }
        }

        DashDataTable {
            id: table
            objectName: "ordersTable"
            width: parent.width
            source: orders.rows
            rowKeyRole: "id"
            activeKey: page.order
            rowsPressable: true
            serverPaging: true
            pageSize: 20
            serverPage: orders.page
            serverPageCount: orders.pageCount
            loading: orders.firstLoad && orders.enabled
            error: orders.status === ViewModel.Error ? orders.errorText : ""
            canRetry: true
            emptyTitle: orders.enabled ? Tr.lang.t("sell.orders.emptyTitle") : Tr.lang.t("sell.orders.noScope")
            hideColumnsMenu: false
            rowLabel: (record) => record.ref
            columns: [
                { id: "ref", label: Tr.lang.t("sell.orders.col.ref"), numeric: true, align: "start", flex: 1, minWidth: 164, phoneRole: "title" },
                { id: "date", label: Tr.lang.t("sell.orders.col.date"), numeric: true, align: "start", flex: 1, minWidth: 156, hideable: true },
                { id: "customer", label: Tr.lang.t("sell.orders.col.customer"), flex: 2, minWidth: 96, hideable: true },
                { id: "teller", label: Tr.lang.t("sell.orders.col.teller"), flex: 2, minWidth: 96, hideable: true },
                { id: "waiter", label: Tr.lang.t("sell.orders.col.waiter"), flex: 1, minWidth: 72, hideable: true },
                { id: "statusLabel", label: Tr.lang.t("sell.orders.col.status"), flex: 1, minWidth: 124, hideable: true },
                { id: "payment", label: Tr.lang.t("sell.orders.col.payment"), flex: 1, minWidth: 112, hideable: true },
                { id: "tax", label: Tr.lang.t("sell.orders.col.tax"), numeric: true, align: "end", flex: 1, minWidth: 96, hideable: true },
                { id: "total", label: Tr.lang.t("sell.orders.col.total"), numeric: true, align: "end", flex: 1, minWidth: 116 }
            ]
            // The reference with a delivery's channel, the customer's name as a
            // link to their sheet, the status with the offline-price mark.
            cellViews: ({ ref: refCell, customer: customerCell, statusLabel: statusCell })
            trailingWidth: 60
            trailing: Component {
                DashIconButton {
                    id: more
                    // The Loader that holds this cell names its shown row.
                    readonly property var record: parent ? table.state_.rowAt(parent.row) : ({})
                    objectName: "order-actions-" + record.id
                    icon.name: "more-horizontal"
                    variant: Kit.Ghost
                    label: Tr.lang.t("sell.orders.actions")
                    onClicked: rowMenu.toggleFor(record, more)
                }
            }
            onRowTapped: (row, record) => page.setOrder(record.id)
            onRowIntent: (row, record) => orders.warmOrder(record.id)
            onRetry: orders.retry()
            onPageRequested: (index) => orders.page = index
            onPageIntent: (index) => orders.warmPage(index)
        }
    }

    Component {
        id: refCell
        Item {
            id: refItem
            readonly property var record: parent && parent.record ? parent.record : ({})
            readonly property bool badged: (record.channelLabel || "").length > 0
            clip: true
            // A long reference gives way to the badge: it is cut, the badge stays whole.
            Text {
                width: Math.min(implicitWidth, refItem.width - (refItem.badged ? channelBadge.width + 6 : 0))
                anchors.verticalCenter: parent.verticalCenter
                text: refItem.record.ref || ""
                elide: Text.ElideRight
                font: Theme.mono
                color: Theme.textPrimary
                textFormat: Text.PlainText
            }
            DeliveryChannelBadge {
                id: channelBadge
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: refItem.badged
                objectName: "order-channel-" + (refItem.record.id || "")
                channel: refItem.record.channel || ""
                label: refItem.record.channelLabel || ""
            }
        }
    }
    Component {
        id: customerCell
        Item {
            id: customerItem
            readonly property var record: parent && parent.record ? parent.record : ({})
            CustomerLink {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, customerItem.width)
                objectName: "order-customer-" + (customerItem.record.id || "")
                name: customerItem.record.customer || ""
                customerId: customerItem.record.customerId || ""
                control: orders
            }
        }
    }
    Component {
        id: statusCell
        Row {
            readonly property var record: parent && parent.record ? parent.record : ({})
            spacing: 6
            OrderStatusPill {
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                status: parent.record.status || ""
            }
            PriceFlagBadge {
                anchors.verticalCenter: parent.verticalCenter
                visible: parent.record.priceFlagged === true
                objectName: "price-flag-" + (parent.record.id || "")
                hint: parent.record.priceHint || ""
            }
        }
    }

    OrderSheet {
        id: sheet
        onVoidRequested: (id, ref) => voidDialog.ask(id, ref)
        onClosedWith: if (page.order.length > 0) page.setOrder("")
    }
    VoidOrderDialog { id: voidDialog }

    // A row's actions: its details, and the void for a completed order when
    // the user may void.
    DashMenu {
        id: rowMenu
        objectName: "orderRowMenu"
        property var order: ({})
        panelWidth: 224
        function toggleFor(record, button) {
            if (opened && order.id === record.id) { close(); return }
            order = record
            anchor = button
            const list = [{ label: Tr.lang.t("sell.orders.details"), icon: "eye", action: "details" }]
            if (orders.canVoid && record.status === "completed")
                list.push({ label: Tr.lang.t("sell.orders.void"), icon: "ban", danger: true, action: "void" })
            items = list
            open()
        }
        onTriggered: (i) => {
            if (items[i].action === "details") page.setOrder(order.id)
            else if (items[i].action === "void") voidDialog.ask(order.id, order.plainRef)
        }
        // Resting on (or moving to) the details entry reads the order's sheet ahead.
        onIntended: (i) => { if (items[i].action === "details") orders.warmOrder(order.id) }
    }
    OrdersExportSheet { id: exportSheet }

    // The menu items the item figures leave out, ticked off one by one.
    DashDialog {
        id: excludeDialog
        objectName: "ordersExcludeDialog"
        maxWidth: 360
        contentItem: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 16
            spacing: 8
            Text { width: parent.width - 32; wrapMode: Text.Wrap; text: Tr.lang.t("sell.orders.excludeNote"); font: Theme.small; color: Theme.textMuted }
            DashSearchInput {
                objectName: "orders-exclude-search"
                width: parent.width - 32
                placeholder: Tr.lang.t("sell.orders.excludeSearch")
                value: orders.excludeSearch
                onSearched: (text) => orders.excludeSearch = text
            }
            ListView {
                width: parent.width - 32
                height: Math.min(320, contentHeight)
                clip: true
                model: orders.excludeChoices
                delegate: DashCheckboxField {
                    required property var modelData
                    objectName: "orders-exclude-" + modelData.id
                    width: ListView.view.width
                    title: modelData.name
                    value: modelData.excluded
                    onChanged: orders.toggleExcluded(modelData.id)
                }
            }
            DashButton {
                objectName: "orders-exclude-clear"
                visible: orders.excluded.length > 0
                variant: Kit.Ghost
                text: Tr.lang.t("sell.orders.excludeClear")
                onClicked: orders.clearExcluded()
            }
        }
    }
}
