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
    title: Tr.lang.t("nav.orders")
    subtitle: Tr.lang.t("orders.subtitle")
    actions: Component {
        DashExportButton {
            objectName: "ordersExport"
            enabled: orders.enabled
            loading: orders.exporting
            label: Tr.lang.t("common.export")
            // The panel names the branch: its record is read while the pointer rests here.
            HoverHandler { onHoveredChanged: if (hovered) orders.warmExport() }
            onExcel: {
                exportSheet.model.setListQuery(orders.listQuery())
                exportSheet.ask({ status: orders.filters.status || "", payment: orders.filters.payment || "",
                                  teller: orders.search || "", waiter: orders.filters.waiter || "", till: orders.till })
            }
        }
    }

    // The filters stand under the title, so the delivery section coming and
    // going above the table never moves them from under the pointer.
    toolbar: Component {
        Flow {
            id: filterRow
            // On a phone the two searches take the whole row each.
            readonly property real searchWidth: Theme.isPhone(Window.window ? Window.window.width : width) ? width : 192
            width: parent.width
            spacing: 8
            DashSearchInput {
                objectName: "ordersTeller"
                width: filterRow.searchWidth
                debounce: 350
                placeholder: Tr.lang.t("orders.searchTeller")
                value: orders.search
                onSearched: (text) => orders.search = text
            }
            DashSearchInput {
                objectName: "ordersWaiter"
                width: filterRow.searchWidth
                debounce: 350
                placeholder: Tr.lang.t("orders.searchWaiter")
                value: orders.filters.waiter || ""
                onSearched: (text) => orders.setFilter("waiter", text)
            }
            DashFilterSelect {
                objectName: "ordersStatus"
                minimumWidth: 112
                label: Tr.lang.t("common.status")
                allLabel: Tr.lang.t("orders.allStatuses")
                filterOptions: ["completed", "voided"].map(v => ({ value: v, label: Tr.lang.t("orderStatus." + v) }))
                filterValue: orders.filters.status || undefined
                onFilterChanged: (value) => orders.setFilter("status", value === undefined ? "" : value)
                onFilterIntent: (value) => orders.warmFilter("status", value === undefined ? "" : value)
            }
            DashFilterSelect {
                objectName: "ordersPayment"
                minimumWidth: 128
                label: Tr.lang.t("orders.payment")
                allLabel: Tr.lang.t("orders.allPayments")
                filterOptions: ["cash", "card", "digital_wallet", "mixed", "talabat_online", "talabat_cash"].map(v => ({ value: v, label: Tr.lang.t("payments." + v) }))
                filterValue: orders.filters.payment || undefined
                onFilterChanged: (value) => orders.setFilter("payment", value === undefined ? "" : value)
                onFilterIntent: (value) => orders.warmFilter("payment", value === undefined ? "" : value)
            }
            DashFilterSelect {
                objectName: "ordersType"
                minimumWidth: 112
                label: Tr.lang.t("orders.type")
                allLabel: Tr.lang.t("orders.allTypes")
                filterOptions: ["dine_in", "delivery"].map(v => ({ value: v, label: Tr.lang.t(v === "delivery" ? "orders.delivery" : "orders.dineIn") }))
                filterValue: orders.filters.type || undefined
                onFilterChanged: (value) => orders.setType(value === undefined ? "" : value)
                onFilterIntent: (value) => orders.warmFilter("type", value === undefined ? "" : value)
            }
            DashFilterSelect {
                objectName: "ordersChannel"
                visible: orders.filters.type === "delivery"
                minimumWidth: 112
                label: Tr.lang.t("orders.channel")
                allLabel: Tr.lang.t("orders.allChannels")
                filterOptions: ["in_mall", "outside"].map(v => ({ value: v, label: Tr.lang.t(v === "in_mall" ? "delivery.channelInMall" : "orders.deliveryOutside") }))
                filterValue: orders.filters.channel || undefined
                onFilterChanged: (value) => orders.setFilter("channel", value === undefined ? "" : value)
                onFilterIntent: (value) => orders.warmFilter("channel", value === undefined ? "" : value)
            }
        }
    }

    // The sheet is made when an order is first opened (then kept): made, it
    // shows the order the address names.
    onOrderChanged: {
        if (order.length > 0) {
            if (sheetLater.item) sheetLater.item.show(order)
            else sheetLater.make()
        } else if (sheetLater.item && sheetLater.item.opened) {
            sheetLater.item.close()
        }
    }

    Column {
        width: parent ? parent.width : 0
        spacing: 16

        DashLedgerStrip {
            objectName: "ordersFigures"
            // Figures never read are not zeros: the table below says the read failed.
            visible: !(orders.status === ViewModel.Error && Object.keys(orders.summary).length === 0)
            width: parent.width
            items: [
                { id: "revenue", label: Tr.lang.t("dashboard.revenue"), value: orders.summary.revenue || 0, format: Kit.Money, icon: "coins", loading: orders.firstLoad },
                { id: "completed", label: Tr.lang.t("orders.completed"), value: orders.summary.completed || 0, format: Kit.Number, icon: "receipt", loading: orders.firstLoad },
                { id: "line_items", label: Tr.lang.t("orders.itemsSold"), value: orders.summary.lineItems || 0, format: Kit.Number, icon: "shopping-basket", loading: orders.firstLoad,
                  hint: orders.excluded.length > 0 ? Tr.lang.t("analytics.nExcluded", "", { count: orders.excluded.length }, orders.excluded.length) : "",
                  trailing: excludeTrigger },
                { id: "voided", label: Tr.lang.t("dashboard.voided"), value: orders.summary.voided || 0, format: Kit.Number, icon: "ban",
                  tone: (orders.summary.voided || 0) > 0 ? Theme.Danger : Theme.Neutral, loading: orders.firstLoad },
                { id: "discounts", label: Tr.lang.t("orders.discounts"), value: orders.summary.discounts || 0, format: Kit.Money, icon: "percent", loading: orders.firstLoad }
            ]
        }

        // The period's deliveries by channel, when it has any: each card's
        // words are its own on the bus (a reader met two nameless panels).
        Column {
            objectName: "ordersDelivery"
            visible: orders.delivery.shown === true
            width: parent.width
            spacing: 12
            DashSectionHeader {
                width: parent.width
                title: Tr.lang.t("delivery.kpisTitle")
                subtitle: Tr.lang.t("delivery.byChannel")
            }
            DashLedgerStrip {
                objectName: "ordersDeliveryFigures"
                width: parent.width
                items: [
                    { id: "rev", label: Tr.lang.t("orders.deliveryRevenue"), value: orders.delivery.revenue || 0, format: Kit.Money, icon: "coins", loading: orders.delivery.loading === true },
                    { id: "orders", label: Tr.lang.t("orders.deliveredOrders"), value: orders.delivery.orders || 0, format: Kit.Number, icon: "receipt", loading: orders.delivery.loading === true },
                    { id: "avg", label: Tr.lang.t("orders.deliveryAverage"), value: orders.delivery.avg || 0, format: Kit.Money, icon: "trending-up", loading: orders.delivery.loading === true },
                    { id: "fees", label: Tr.lang.t("orders.deliveryFees"), value: orders.delivery.fees || 0, format: Kit.Money, icon: "truck", loading: orders.delivery.loading === true }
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
                            Item {
                                width: parent.width
                                implicitHeight: 20
                                // The channel read with its share of the revenue.
                                Accessible.role: Accessible.StaticText
                                Accessible.name: Kit.lang.text("common.captioned", { label: channelCard.modelData.label, value: channelCard.modelData.share })
                                Row {
                                    anchors.left: parent.left
                                    spacing: 6
                                    DashIcon { name: channelCard.modelData.channel === "in_mall" ? "store" : "truck"; anchors.verticalCenter: parent.verticalCenter }
                                    Text { text: channelCard.modelData.label; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                                }
                                Text {
                                    objectName: "ordersDeliveryShare-" + channelCard.modelData.channel
                                    anchors.right: parent.right
                                    text: channelCard.modelData.share
                                    textFormat: Text.PlainText
                                    font: Theme.mono; color: Theme.textSecondary
                                }
                            }
                            Text { text: Kit.lang.money(channelCard.modelData.revenue); font: Theme.statFigure(24); color: Theme.textPrimary; textFormat: Text.PlainText
                                   Accessible.role: Accessible.StaticText
                                   Accessible.name: Kit.lang.text("common.captioned", { label: Tr.lang.t("orders.deliveryRevenue"), value: text }) }
                            DashProgressBar {
                                objectName: "ordersDeliveryBar-" + channelCard.modelData.channel
                                width: parent.width
                                max: orders.delivery.maxRevenue || 1
                                value: channelCard.modelData.bar
                                label: Kit.lang.text("grid.fieldOf", { label: Tr.lang.t("delivery.revenueShare"), name: channelCard.modelData.label })
                            }
                            Flow {
                                width: parent.width
                                spacing: 12
                                Text {
                                    text: Tr.lang.t("orders.deliveredOrders") + " " + Kit.lang.number(channelCard.modelData.orders)
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: Kit.lang.text("common.captioned", { label: Tr.lang.t("orders.deliveredOrders"), value: Kit.lang.number(channelCard.modelData.orders) })
                                    textFormat: Text.PlainText
                                    font: Theme.meta; color: Theme.textSecondary
                                }
                                Text {
                                    text: Tr.lang.t("orders.deliveryFees") + " " + Kit.lang.money(channelCard.modelData.fees)
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: Kit.lang.text("common.captioned", { label: Tr.lang.t("orders.deliveryFees"), value: Kit.lang.money(channelCard.modelData.fees) })
                                    textFormat: Text.PlainText
                                    font: Theme.meta; color: Theme.textSecondary
                                }
                                DashStatusPill {
                                    visible: channelCard.modelData.cancelled > 0
                                    compact: true
                                    tone: Theme.Warning
                                    label: Tr.lang.t("orders.deliveryCancelled", "", { countText: Kit.lang.number(channelCard.modelData.cancelled) }, channelCard.modelData.cancelled)
                                }
                            }
                        }
                    }
                }
            }
        }

        DashDataTable {
            id: table
            objectName: "ordersTable"
            // Only the rows the page shows are made; the rest as it scrolls to them.
            visibleIn: page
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
            emptyTitle: Tr.lang.t("orders.emptyTitle")
            emptyMessage: Tr.lang.t("orders.emptyBody")
            emptyIcon: "receipt"
            hideColumnsMenu: false
            rowLabel: (record) => record.ref
            columns: [
                // Most rows' cells are the table's own: the views below are
                // made only for the rows that need them (a delivery's channel,
                // a customer to open, a price mark, a split payment).
                { id: "ref", label: Tr.lang.t("orders.orderRef"), numeric: true, align: "start", flex: 1, minWidth: 164, phoneRole: "title", hideable: true,
                  viewWhen: "channelLabel", textName: "order-ref-" },
                { id: "date", label: Tr.lang.t("common.date"), numeric: true, align: "start", flex: 1, minWidth: 156, hideable: true },
                // A name longer than the column takes a second line rather than being cut.
                { id: "customer", label: Tr.lang.t("orders.customer"), flex: 2, minWidth: 96, hideable: true,
                  viewWhen: "customerId", lines: 2 },
                { id: "teller", label: Tr.lang.t("tills.teller"), flex: 2, minWidth: 96, hideable: true,
                  lines: 2, textName: "order-teller-" },
                { id: "waiter", label: Tr.lang.t("tills.waiter"), flex: 1, minWidth: 72, hideable: true },
                { id: "statusLabel", label: Tr.lang.t("common.status"), flex: 1, minWidth: 124, hideable: true,
                  pill: { toneRole: "statusTone" }, viewWhen: "priceFlagged" },
                { id: "payment", label: Tr.lang.t("orders.payment"), flex: 1, minWidth: 112, hideable: true,
                  viewWhen: "paymentLegs" },
                { id: "tax", label: Tr.lang.t("orders.tax"), numeric: true, align: "end", flex: 1, minWidth: 96, hideable: true },
                { id: "total", label: Tr.lang.t("common.total"), numeric: true, align: "end", flex: 1, minWidth: 116, hideable: true }
            ]
            // The reference with a delivery's channel, the customer's name as a
            // link to their sheet, the status with the offline-price mark.
            cellViews: ({ ref: refCell, customer: customerCell, statusLabel: statusCell, payment: paymentCell })
            trailingWidth: 60
            trailing: Component {
                DashIconButton {
                    id: more
                    // The Loader that holds this cell names its shown row.
                    readonly property var record: parent ? table.state_.rowAt(parent.row) : ({})
                    objectName: "order-actions-" + record.id
                    icon.name: "more-horizontal"
                    variant: Kit.Ghost
                    label: Tr.lang.t("common.actions")
                    semanticLabel: record.plainRef ? Tr.lang.t("named.actions", "", { name: record.plainRef }) : label
                    // It opens a menu shared by the rows: it says it opens one, shut until it does.
                    expandable: true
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
            // The number is always whole: the channel's badge stands beside it
            // when both fit, else on the line under it.
            Flow {
                width: refItem.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Text {
                    objectName: "order-ref-" + (refItem.record.id || "")
                    width: Math.min(implicitWidth, refItem.width)
                    height: refItem.badged ? channelBadge.height : implicitHeight
                    verticalAlignment: Text.AlignVCenter
                    text: refItem.record.ref || ""
                    elide: Text.ElideRight
                    font: Theme.mono
                    color: Theme.textPrimary
                    textFormat: Text.PlainText
                }
                // Made only for a delivery: most rows have no channel.
                Loader {
                    id: channelBadge
                    active: refItem.badged
                    visible: active
                    objectName: "order-channel-" + (refItem.record.id || "")
                    sourceComponent: DeliveryChannelBadge {
                        channel: refItem.record.channel || ""
                        label: refItem.record.channelLabel || ""
                    }
                }
            }
        }
    }
    Component {
        id: customerCell
        Item {
            id: customerItem
            readonly property var record: parent && parent.record ? parent.record : ({})
            CustomerLink {
                // At the column's start (its right in Arabic), as the names the table draws itself.
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, customerItem.width)
                // A name longer than the column takes a second line rather than being cut.
                lines: 2
                objectName: "order-customer-" + (customerItem.record.id || "")
                name: customerItem.record.customer || ""
                customerId: customerItem.record.customerId || ""
                control: page.customerControl
            }
        }
    }
    // A split payment shows each leg as its own piece, wrapping in the column.
    Component {
        id: paymentCell
        Item {
            id: paymentItem
            readonly property var record: parent && parent.record ? parent.record : ({})
            readonly property var legs: record.paymentLegs || []
            clip: true
            Text {
                visible: paymentItem.legs.length === 0
                width: paymentItem.width
                anchors.verticalCenter: parent.verticalCenter
                text: paymentItem.record.payment || ""
                elide: Text.ElideRight
                font: Theme.body
                color: Theme.textPrimary
                textFormat: Text.PlainText
            }
            // The legs are made only for a split payment.
            Loader {
                active: paymentItem.legs.length > 0
                visible: active
                width: paymentItem.width
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Flow {
                    spacing: 6
                    Repeater {
                        model: paymentItem.legs
                        delegate: Text {
                            required property string modelData
                            objectName: "order-payment-leg"
                            text: modelData
                            font: Theme.small
                            color: Theme.textPrimary
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }
    Component {
        id: statusCell
        Row {
            readonly property var record: parent && parent.record ? parent.record : ({})
            spacing: 6
            // A narrow column cuts the offline-price mark rather than letting it
            // run over the payment beside it (its warning glyph comes first).
            clip: true
            OrderStatusPill {
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                status: parent.record.status || ""
            }
            // Made only for an order sold at an offline price.
            Loader {
                id: flagMark
                anchors.verticalCenter: parent.verticalCenter
                active: parent.record.priceFlagged === true
                visible: active
                objectName: "price-flag-" + (parent.record.id || "")
                sourceComponent: PriceFlagBadge { hint: flagMark.parent.record.priceHint || "" }
            }
        }
    }

    // A customer's sheet opens over the page (read only); an order chosen in it
    // opens through the page's address, with the void.
    DashSheetOpener {
        id: customerSheet
        host: page
        properties: ({ readOnly: true, shell: page.shell, orderOpener: (id) => page.setOrder(id) })
    }
    function openCustomer(id) {
        customerSheet.source = orders.customerSheetView()
        if (!customerSheet.open(id)) orders.openCustomer(id)
    }
    readonly property var customerControl: ({ canOpenCustomer: orders.canOpenCustomer,
                                              openCustomer: (id) => page.openCustomer(id),
                                              warmCustomer: (id) => orders.warmCustomer(id) })

    DashLater {
        id: sheetLater
        ahead: false
        sourceComponent: OrderSheet {
            shell: page.shell
            openOrderWith: (id) => page.setOrder(id)
            onVoidRequested: (id, ref) => voidDialog.ask(id, ref)
            onClosedWith: if (page.order.length > 0) page.setOrder("")
        }
        onLoaded: if (page.order.length > 0) item.show(page.order)
    }
    VoidOrderDialog { id: voidDialog }

    // A row's actions: its details, and the void where the order's sheet
    // offers it (a completed order the user may void now).
    DashMenu {
        id: rowMenu
        objectName: "orderRowMenu"
        property var order: ({})
        panelWidth: 224
        function toggleFor(record, button) {
            if (opened && order.id === record.id) { close(); return }
            order = record
            anchor = button
            const list = [{ label: Tr.lang.t("common.details"), icon: "eye", action: "details" }]
            if (orders.mayVoid(record.id))
                list.push({ label: Tr.lang.t("orders.void"), icon: "ban", danger: true, action: "void" })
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

    // The items-sold card's control: the menu items its figures leave out.
    Component {
        id: excludeTrigger
        DashIconButton {
            id: trigger
            objectName: "orders-exclude-trigger"
            icon.name: "list-filter"
            variant: orders.excluded.length > 0 ? Kit.Secondary : Kit.Ghost
            label: Tr.lang.t("analytics.excludeItems")
            // The list is read while the pointer rests here, so it is ready when opened.
            onHoveredChanged: if (hovered) orders.loadExcludeChoices()
            onClicked: {
                orders.loadExcludeChoices()
                if (excludeLater.item && excludeLater.item.opened) { excludeLater.item.close(); return }
                // The card is drawn anew when its figures change: the list hangs on a
                // stand-in at the trigger's place, not on the trigger itself.
                const at = trigger.mapToItem(null, 0, 0)
                excludeAnchor.parent = trigger.Window.window ? trigger.Window.window.contentItem : page
                excludeAnchor.x = at.x
                excludeAnchor.y = at.y
                excludeAnchor.width = trigger.width
                excludeAnchor.height = trigger.height
                // The list is made when first opened, then kept.
                excludeLater.make().open()
            }
            Rectangle {
                objectName: "orders-exclude-count"
                visible: orders.excluded.length > 0
                width: Math.max(16, countText.implicitWidth + 8); height: 16
                radius: 8
                color: Theme.primary
                anchors.top: parent.top
                anchors.right: parent.right
                Text {
                    id: countText
                    anchors.centerIn: parent
                    text: Kit.lang.number(orders.excluded.length)
                    textFormat: Text.PlainText
                    font: Theme.small
                    color: Theme.onPrimary
                }
            }
        }
    }
    Item { id: excludeAnchor }
    DashLater {
        id: excludeLater
        ahead: false
        sourceComponent: DashPopover {
            objectName: "ordersExcludeList"
            anchor: excludeAnchor
            // It hangs on a stand-in, which has no name of its own to lend it.
            readerName: Tr.lang.t("analytics.excludeItems")
            panelWidth: 256
            maxHeight: 360
            align: 2
            onClosed: orders.excludeSearch = ""
            contentItem: Flickable {
                implicitHeight: listBody.implicitHeight
                contentHeight: listBody.implicitHeight
                clip: true
                Column {
                    id: listBody
                    width: parent.width
                    spacing: 8
                    bottomPadding: 8
                    Rectangle {
                        width: parent.width
                        height: scopeNote.implicitHeight + 16
                        color: Theme.surfaceSunken
                        Text {
                            id: scopeNote
                            x: 12; y: 8
                            width: parent.width - 24
                            wrapMode: Text.Wrap
                            text: Tr.lang.t("analytics.excludeScopeNote")
                            font: Theme.small; color: Theme.textSecondary
                            textFormat: Text.PlainText
                        }
                    }
                    DashSearchInput {
                        objectName: "orders-exclude-search"
                        x: 8
                        width: parent.width - 16
                        placeholder: Tr.lang.t("common.search")
                        value: orders.excludeSearch
                        onSearched: (text) => orders.excludeSearch = text
                    }
                    Text {
                        objectName: "orders-exclude-heading"
                        visible: orders.excludeChoices.length > 0
                        // At the panel's start in either direction (a place given by x is not mirrored).
                        x: 12
                        width: parent.width - 24
                        horizontalAlignment: Text.AlignLeft
                        text: Tr.lang.t("analytics.excludedFromCount")
                        font: Theme.meta; color: Theme.textMuted
                        textFormat: Text.PlainText
                    }
                    Repeater {
                        model: orders.excludeChoices
                        delegate: DashPressable {
                            id: choice
                            required property var modelData
                            objectName: "orders-exclude-" + modelData.id
                            x: 4
                            width: listBody.width - 8
                            implicitHeight: 44
                            semanticLabel: modelData.name
                            selected: modelData.excluded === true
                            // Read as the tick it is: left out or not.
                            announceChecked: true
                            checked: selected
                            onActivated: orders.toggleExcluded(modelData.id)
                            background: Rectangle { radius: 8; color: choice.hot || choice.activeFocus ? Theme.primaryShade2 : Theme.transparent }
                            contentItem: Row {
                                spacing: 8
                                leftPadding: 8; rightPadding: 8
                                Item {
                                    width: 16; height: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    DashIcon { visible: choice.selected; name: "check"; size: 16; color: Theme.textPrimary }
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: choice.width - 40
                                    text: choice.modelData.name
                                    elide: Text.ElideRight
                                    font: Theme.body; color: Theme.textPrimary
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                    Text {
                        objectName: "orders-exclude-empty"
                        visible: orders.excludeChoices.length === 0
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: orders.excludeLoaded || !orders.enabled ? Tr.lang.t("common.noResults") : Tr.lang.t("common.loading")
                        font: Theme.small; color: Theme.textMuted
                        textFormat: Text.PlainText
                    }
                    DashButton {
                        objectName: "orders-exclude-clear"
                        visible: orders.excluded.length > 0
                        x: 8
                        size: Kit.Compact
                        variant: Kit.Ghost
                        text: Tr.lang.t("common.clear")
                        onClicked: orders.clearExcluded()
                    }
                }
            }
        }
    }

    // Last, so that it is complete before the parts above it are: a page
    // whose orders are at hand then makes its figures and rows with them,
    // rather than as placeholders laid out again when the orders come.
    OrdersPageModel { id: orders }
}
