import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Purchasing, one view at a time: the purchase orders (of the branch, or of
// every branch without one; place, receive in full or in part, cancel), the
// organisation's suppliers, and what the branch should reorder. The view and
// the orders' status filter are kept while the program runs.
Item {
    id: page
    objectName: "inventoryPurchasingPage"
    property var shell: null

    PurchasingModel { id: orders }
    SuppliersModel { id: suppliers }
    DashDrawn { id: drawn }

    DashPageScaffold {
        id: frame
        anchors.fill: parent
        title: Tr.lang.t("inventory.purchasing.title")
        subtitle: Tr.lang.t("inventory.purchasing.subtitle")
        actions: Component {
            Row {
                spacing: 8
                visible: orders.orgId.length > 0
                DashExportButton {
                    objectName: "purchasing-export"
                    compact: Theme.isPhone(page.width)
                    enabled: orders.canExport
                    loading: orders.exporting
                    onExcel: orders.exportExcel()
                }
                DashButton {
                    objectName: "purchasing-new-order"
                    size: Theme.isPhone(page.width) ? Kit.Compact : Kit.Regular
                    visible: orders.shownView === "orders" && orders.canCreate
                    enabled: orders.hasBranch
                    tooltip: orders.hasBranch ? "" : Tr.lang.t("inventory.purchasing.pickBranchToOrder")
                    icon.name: "plus-circle"
                    text: Tr.lang.t("inventory.purchasing.newOrder")
                    onClicked: orderDialog.startNew()
                }
                DashButton {
                    objectName: "purchasing-new-supplier"
                    size: Theme.isPhone(page.width) ? Kit.Compact : Kit.Regular
                    visible: orders.shownView === "suppliers" && suppliers.canCreate
                    icon.name: "plus-circle"
                    text: Tr.lang.t("inventory.purchasing.newSupplier")
                    onClicked: { supplierDialog.supplierId = ""; supplierDialog.open() }
                }
            }
        }
        tabs: Component {
            DashTabStrip {
                objectName: "purchasing-tabs"
                visible: orders.orgId.length > 0
                tabs: [
                    { value: "orders", label: Tr.lang.t("inventory.purchasing.orders"), icon: "truck" },
                    { value: "suppliers", label: Tr.lang.t("inventory.purchasing.suppliers"), icon: "users" },
                    { value: "reorder", label: Tr.lang.t("inventory.purchasing.reorder"), icon: "trending-down", enabled: orders.hasBranch }
                ]
                selected: orders.shownView
                onSelect: (value) => orders.view = value
                onIntent: (value) => { if (value === "reorder") orders.warmReorder() }
            }
        }

        Column {
            id: body
            width: parent.width
            spacing: 16
            Loader { active: orders.orgId.length === 0; visible: active; width: body.width; sourceComponent: InventoryNoScope {} }
            // Why "New purchase order" is off: an order is for one branch.
            Text {
                objectName: "purchasingPickBranch"
                visible: orders.orgId.length > 0 && orders.shownView === "orders" && orders.canCreate && !orders.hasBranch
                width: body.width
                text: Tr.lang.t("inventory.purchasing.pickBranchToOrder")
                font: Theme.body
                color: Theme.textMuted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }

            DashDataTable {
                id: poTable
                objectName: "po-table"
                // Opening an order shows what was delivered on it (and, while it
                // is open, lets the user receive more).
                rowsPressable: true
                onRowTapped: (sourceRow, record) => page.openOrder(record)
                onRowIntent: (sourceRow, record) => orders.warmOrder(record.id)
                rowLabel: (record) => record.reference
                visible: orders.shownView === "orders"
                width: body.width
                source: orders.rows
                rowKeyRole: "id"
                pageSize: 10
                framed: true
                emptyTitle: Tr.lang.t("inventory.purchasing.noOrders")
                emptyIcon: "truck"
                loading: orders.loading
                error: orders.status === ViewModel.Error ? orders.errorText : ""
                canRetry: true
                onRetry: orders.retry()
                cellViews: ({ reference: poReferenceCell, supplier: poSupplierCell, status: poStatusCell })
                phoneCard: poCard
                toolbar: Component {
                    DashSelect {
                        objectName: "po-status-filter"
                        width: 176
                        options: [{ value: "all", label: Tr.lang.t("inventory.purchasing.allStatuses") }].concat(
                            ["draft", "ordered", "partially_received", "received", "cancelled"].map(
                                (st) => ({ value: st, label: Tr.lang.t("inventory.purchasing.statuses." + st, st) })))
                        value: orders.statusFilter
                        // Named with what it filters: the choice adds what is chosen.
                        semanticLabel: Tr.lang.t("inventory.purchasing.status")
                        onChanged: (value) => { if (value !== orders.statusFilter) orders.statusFilter = value }
                        onIntent: (value) => orders.warmStatus(value)
                    }
                }
                // As wide as the widest set of buttons among every loaded order, and the menu.
                trailingWidth: page.actionsWidth
                trailing: Component {
                    Item {
                        readonly property var record: parent ? poTable.state_.rowAt(parent.row) || ({}) : ({})
                        width: page.actionsWidth
                        height: parent ? parent.height : 0
                        Loader {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            sourceComponent: poActions
                            property var record: parent.record
                            property bool withButtons: true
                        }
                    }
                }
                columns: [
                    { id: "reference", label: Tr.lang.t("inventory.purchasing.reference"), flex: 1, minWidth: 112, phoneRole: "title" }
                ].concat(orders.hasBranch ? [] : [
                    { id: "branch", label: Tr.lang.t("inventory.purchasing.branch"), flex: 1, minWidth: 96 }
                ]).concat([
                    { id: "supplier", label: Tr.lang.t("inventory.purchasing.supplier"), flex: 1, minWidth: 176 },
                    { id: "status", label: Tr.lang.t("inventory.purchasing.status"), flex: 1, minWidth: 168 },
                    { id: "expected", label: Tr.lang.t("inventory.purchasing.expectedAt"), numeric: true, flex: 1, minWidth: 136 },
                    { id: "created", label: Tr.lang.t("inventory.purchasing.createdAt"), numeric: true, flex: 1, minWidth: 136 }
                ])
            }

            // What to reorder, a section per supplier, each turned into a draft order in one press.
            // Made between the frames after the page's first, or at once when shown.
            DashLater {
                visible: now
                width: body.width
                ahead: drawn.done
                now: orders.shownView === "reorder"
                sourceComponent: Column {
                    objectName: "po-reorder"
                    visible: orders.shownView === "reorder"
                    width: body.width
                    spacing: 32
                    DashErrorState {
                        visible: orders.reorderState === "error"
                        width: body.width
                        title: Tr.lang.t("inventory.purchasing.reorderFailed")
                        message: orders.reorderError
                        canRetry: true
                        retrying: orders.reorderRetrying
                        onRetry: orders.retryReorder()
                    }
                    Column {
                        visible: orders.reorderState === "loading"
                        width: body.width
                        spacing: 12
                        DashSkeleton { width: 192; height: 32; radiusValue: 8 }
                        DashDataTable {
                            width: body.width
                            source: orders.suggestions
                            rowKeyRole: "id"
                            pageSize: 10
                            framed: true
                            hideColumnsMenu: true
                            loading: true
                            columns: [
                                { id: "name", label: Tr.lang.t("inventory.catalog.name"), flex: 2, minWidth: 160 },
                                { id: "onHand", label: Tr.lang.t("inventory.catalog.onHand"), numeric: true, flex: 1, minWidth: 128 },
                                { id: "suggested", label: Tr.lang.t("inventory.purchasing.suggested"), numeric: true, flex: 1, minWidth: 128 }
                            ]
                        }
                    }
                    DashEmptyState {
                        objectName: "reorder-empty"
                        visible: orders.reorderState === "empty"
                        width: body.width
                        title: Tr.lang.t("inventory.purchasing.noReorder")
                        message: Tr.lang.t("inventory.purchasing.noReorderHint")
                        icon: "trending-down"
                    }
                    Repeater {
                        model: orders.reorderState === "ready" || orders.reorderState === "error" ? orders.reorderGroups : []
                        delegate: Column {
                            id: group
                            required property var modelData
                            required property int index
                            objectName: "reorder-group-" + modelData.key
                            width: body.width
                            spacing: 12
                            DashSectionHeader {
                                width: body.width
                                title: group.modelData.title
                                count: group.modelData.count
                                DashButton {
                                    objectName: "reorder-create-" + group.index
                                    size: Kit.Compact
                                    icon.name: "plus-circle"
                                    text: Tr.lang.t("inventory.purchasing.createDraftPo")
                                    semanticLabel: Tr.lang.t("named.of", "", { label: text, name: group.modelData.title })
                                    onClicked: orderDialog.prefill(group.modelData.supplierId, group.modelData.lines)
                                }
                            }
                            DashDataTable {
                                width: body.width
                                source: orders.reorderTable(group.index)
                                rowKeyRole: "id"
                                pageSize: 50
                                framed: true
                                hideColumnsMenu: true
                                cellViews: ({ onHand: onHandCell, suggested: suggestedCell })
                                columns: [
                                    { id: "name", label: Tr.lang.t("inventory.catalog.name"), flex: 2, minWidth: 160, phoneRole: "title" },
                                    { id: "onHand", label: Tr.lang.t("inventory.catalog.onHand"), numeric: true, flex: 1, minWidth: 128 },
                                    { id: "suggested", label: Tr.lang.t("inventory.purchasing.suggested"), numeric: true, flex: 1, minWidth: 128 }
                                ]
                            }
                        }
                    }
                }
            }

            // The suppliers view, made between the frames after the page's first,
            // or at once when shown.
            DashLater {
                visible: now
                width: body.width
                ahead: drawn.done
                now: orders.orgId.length > 0 && orders.shownView === "suppliers"
                sourceComponent: DashDataTable {
                    id: supplierTable
                    objectName: "supplier-table"
                    visible: orders.orgId.length > 0 && orders.shownView === "suppliers"
                    width: body.width
                    source: suppliers.rows
                    rowKeyRole: "id"
                    pageSize: 10
                    framed: true
                    searchHint: Kit.lang.text("common.search")
                    searchLabel: Tr.lang.t("inventory.purchasing.searchSuppliers")
                    emptyTitle: Tr.lang.t("inventory.purchasing.noSuppliers")
                    emptyIcon: "users"
                    loading: suppliers.status === ViewModel.Loading
                    error: suppliers.status === ViewModel.Error ? suppliers.errorText : ""
                    canRetry: true
                    onRetry: suppliers.retry()
                    cellViews: ({ state: supplierStateCell })
                    trailingWidth: 60
                    trailing: Component {
                        Item {
                            readonly property var record: parent ? supplierTable.state_.rowAt(parent.row) || ({}) : ({})
                            width: 60
                            height: parent ? parent.height : 0
                            DashIconButton {
                                id: more
                                objectName: "supplier-more-" + parent.record.id
                                visible: suppliers.canEdit || suppliers.canDelete
                                anchors.centerIn: parent
                                icon.name: "more-horizontal"
                                variant: Kit.Ghost
                                label: Kit.lang.text("common.moreActions")
                                semanticLabel: Tr.lang.t("named.moreActions", "", { name: parent.record.name || "" })
                                // It opens a menu shared by the rows: it says it opens one, shut until it does.
                                expandable: true
                                onClicked: supplierMenu.openFor(parent.record, more)
                            }
                        }
                    }
                    columns: [
                        { id: "name", label: Tr.lang.t("inventory.purchasing.supplier"), flex: 1, minWidth: 128, phoneRole: "title", searchable: true },
                        { id: "contact", label: Tr.lang.t("inventory.purchasing.contactName"), flex: 1, minWidth: 128, searchable: true },
                        { id: "email", label: Tr.lang.t("inventory.purchasing.email"), flex: 1, minWidth: 128, searchable: true },
                        { id: "phone", label: Tr.lang.t("inventory.purchasing.phone"), flex: 1, minWidth: 128, searchable: true },
                        { id: "state", label: Tr.lang.t("common.status"), flex: 1, minWidth: 128, searchable: false }
                    ]
                }
            }
        }
    }
    // A supplier row's actions; each runs once the menu has gone, and only for
    // a supplier still listed.
    DashMenu {
        id: supplierMenu
        objectName: "supplier-menu"
        property var record: ({})
        panelWidth: 224
        align: 2
        function openFor(rec, trigger) {
            record = rec
            const list = []
            if (suppliers.canEdit) list.push({ action: "edit", label: Kit.lang.text("common.edit"), icon: "pencil" })
            if (suppliers.canDelete) list.push({ action: "delete", label: Kit.lang.text("common.delete"), icon: "trash-2", danger: true })
            items = list
            anchor = trigger
            open()
        }
        onTriggered: (i) => {
            const action = items[i].action
            const rec = record
            Qt.callLater(() => page.supplierAction(action, rec))
        }
    }
    function supplierAction(action, rec) {
        if (!rec || !rec.id || suppliers.rows.indexOfId(rec.id) < 0) return
        if (action === "edit") {
            supplierDialog.supplierId = rec.id
            supplierDialog.open()
        } else if (action === "delete") {
            deleteSupplier.supplierId = rec.id
            deleteSupplier.supplierName = rec.name
            deleteSupplier.open()
        }
    }
    // Deleting a supplier asks first.
    DashConfirmDialog {
        id: deleteSupplier
        objectName: "supplier-delete-confirm"
        property string supplierId
        property string supplierName
        title: Tr.lang.t("inventory.purchasing.deleteSupplierConfirm", "", { name: supplierName })
        message: Tr.lang.t("inventory.purchasing.deleteSupplierConsequence")
        confirmLabel: Kit.lang.text("common.delete")
        destructive: true
        onAnswered: (yes) => { if (yes) suppliers.remove(supplierId) }
    }
    // An order opens in the receive dialog: to receive while it is open, to look at it after.
    function openOrder(record) {
        if (!record || !record.id) return
        receiveDialog.show(record.id, !(record.canReceive && orders.canEdit))
    }
    // Each button's label in the meta style at weight 500 plus 56; the widest
    // set plus 60 for the menu and the gaps.
    readonly property real actionsWidth: {
        let widest = 0
        for (const set of orders.buttonSets) {
            let sum = 0
            for (const key of set) sum += Math.ceil(buttonMetrics.advanceWidth(Tr.lang.t(key))) + 56
            widest = Math.max(widest, sum)
        }
        return widest + 60
    }
    FontMetrics { id: buttonMetrics; font: Qt.font({ family: Theme.meta.family, pixelSize: Theme.meta.pixelSize, pointSize: Theme.meta.pointSize, weight: Font.Medium }) }

    // An order's status buttons and its menu, 4 apart.
    Component {
        id: poActions
        Row {
            id: actionRow
            readonly property var rec: parent ? parent.record || ({}) : ({})
            readonly property bool withButtons: parent ? parent.withButtons !== false : true
            spacing: 4
            Repeater {
                model: actionRow.withButtons && orders.canEdit ? (actionRow.rec.buttons || []) : []
                delegate: DashButton {
                    required property string modelData
                    readonly property bool placeButton: modelData === "inventory.purchasing.placeOrder"
                    objectName: (placeButton ? "po-place-" : "po-receive-") + actionRow.rec.id
                    variant: Kit.Outline
                    size: Kit.Compact
                    icon.name: placeButton ? "send-horizonal" : "package-check"
                    text: Tr.lang.t(modelData)
                    semanticLabel: Tr.lang.t("named.of", "", { label: text, name: actionRow.rec.reference || "" })
                    loading: placeButton && orders.placing === actionRow.rec.id
                    onClicked: placeButton ? orders.place(actionRow.rec.id) : receiveDialog.show(actionRow.rec.id, false)
                    onIntent: if (!placeButton) orders.warmOrder(actionRow.rec.id)
                }
            }
            DashIconButton {
                id: more
                objectName: "po-menu-" + actionRow.rec.id
                icon.name: "more-horizontal"
                variant: Kit.Ghost
                label: Kit.lang.text("common.moreActions")
                semanticLabel: Tr.lang.t("named.moreActions", "", { name: actionRow.rec.reference || "" })
                // It opens a menu shared by the rows: it says it opens one, shut until it does.
                expandable: true
                onClicked: orderMenu.openFor(parent.rec, more)
            }
        }
    }
    // A phone's card of an order: reference and menu, its facts two to a line, then its buttons.
    Component {
        id: poCard
        DashCard {
            id: card
            readonly property var record: parent && parent.record ? parent.record : ({})
            objectName: "po-card-" + (card.record.id || "")
            width: parent ? parent.width : 0
            Column {
                width: parent.width
                spacing: 8
                Item {
                    width: parent.width
                    height: Math.max(cardRef.implicitHeight, cardMenu.implicitHeight)
                    Text {
                        id: cardRef
                        anchors.left: parent.left
                        anchors.right: cardMenu.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.record.reference || ""
                        font: Theme.sectionTitle
                        color: Theme.textPrimary
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                    }
                    Loader {
                        id: cardMenu
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: poActions
                        property var record: card.record
                        property bool withButtons: false
                    }
                }
                LabelValueGrid {
                    width: parent.width
                    pairs: (orders.hasBranch ? [] : [{ label: Tr.lang.t("inventory.purchasing.branch"), value: card.record.branch }]).concat([
                        { label: Tr.lang.t("inventory.purchasing.supplier"), value: card.record.supplier || "\u2014", muted: !card.record.supplier },
                        { label: Tr.lang.t("inventory.purchasing.status"), component: cardStatus },
                        { label: Tr.lang.t("inventory.purchasing.expectedAt"), value: Kit.lang.dashFigure(card.record.expected || ""), mono: true },
                        { label: Tr.lang.t("inventory.purchasing.createdAt"), value: Kit.lang.dashFigure(card.record.created || ""), mono: true }
                    ])
                    Component {
                        id: cardStatus
                        Item {
                            implicitHeight: pill.implicitHeight
                            PoStatusPill { id: pill; code: card.record.statusCode || ""; label: card.record.status || "" }
                        }
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    visible: orders.canEdit && (card.record.buttons || []).length > 0
                    Repeater {
                        model: orders.canEdit ? (card.record.buttons || []) : []
                        delegate: DashButton {
                            required property string modelData
                            readonly property bool placeButton: modelData === "inventory.purchasing.placeOrder"
                            variant: Kit.Outline
                            size: Kit.Compact
                            icon.name: placeButton ? "send-horizonal" : "package-check"
                            text: Tr.lang.t(modelData)
                            loading: placeButton && orders.placing === card.record.id
                            onClicked: placeButton ? orders.place(card.record.id) : receiveDialog.show(card.record.id, false)
                        }
                    }
                }
            }
        }
    }
    // An order's menu: view it, and cancel a draft or an ordered one. Each
    // action runs once the menu has gone, and only while the page is shown.
    DashMenu {
        id: orderMenu
        objectName: "po-menu"
        property var record: ({})
        panelWidth: 224
        align: 2
        function openFor(rec, trigger) {
            record = rec
            const list = [{ action: "view", label: Tr.lang.t("inventory.purchasing.viewOrder") }]
            if (orders.canEdit && rec.canCancel)
                list.push({ action: "cancel", label: Tr.lang.t("inventory.purchasing.cancel"), icon: "x-circle", danger: true })
            items = list
            anchor = trigger
            open()
        }
        onTriggered: (i) => {
            const action = items[i].action
            const rec = record
            Qt.callLater(() => page.orderAction(action, rec))
        }
    }
    function orderAction(action, rec) {
        if (!page.visible || !rec || !rec.id) return
        if (action === "view") {
            receiveDialog.show(rec.id, !(rec.canReceive && orders.canEdit))
        } else if (action === "cancel") {
            cancelOrder.orderId = rec.id
            cancelOrder.reference = rec.reference
            cancelOrder.open()
        }
    }
    // Cancelling an order asks first.
    DashConfirmDialog {
        id: cancelOrder
        objectName: "po-cancel-confirm"
        property string orderId
        property string reference
        title: Tr.lang.t("inventory.purchasing.cancelTitle", "", { ref: reference })
        message: Tr.lang.t("inventory.purchasing.cancelConsequence")
        confirmLabel: Tr.lang.t("inventory.purchasing.cancel")
        destructive: true
        onAnswered: (yes) => { if (yes && page.visible) orders.cancelOrder(orderId) }
    }
    // The reference, left to right, cut at the end.
    Component {
        id: poReferenceCell
        Text {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            text: record.reference || ""
            font: Theme.bodyMedium
            color: Theme.textPrimary
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
    // The supplier in the direction of its own first letter; a muted dash without one.
    Component {
        id: poSupplierCell
        Text {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            text: record.supplier ? record.supplier : "\u2014"
            font: Theme.body
            color: record.supplier ? Theme.textPrimary : Theme.textMuted
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
    // Active in the success tone; inactive neutral with its sign.
    Component {
        id: supplierStateCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            DashStatusPill {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                compact: true
                label: record.state || ""
                tone: record.active ? Theme.Success : Theme.Neutral
                icon: record.active ? "" : "minus-circle"
            }
        }
    }
    // The order's status as a pill in its tone.
    Component {
        id: poStatusCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            PoStatusPill {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                code: record.statusCode || ""
                label: record.status || ""
            }
        }
    }
    // Stock below zero in the colour of negative stock.
    Component {
        id: onHandCell
        Text {
            objectName: "reorder-on-hand"
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            text: Kit.lang.dashFigure(record.onHand || "")
            font: Theme.mono
            // Every line here is short of stock: its on-hand figure wears the colour of negative stock.
            color: Theme.colors.toneForeground(Theme.Danger)
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
    Component {
        id: suggestedCell
        Text {
            objectName: "reorder-suggested"
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            text: Kit.lang.dashFigure(record.suggested || "")
            font: Theme.monoStrong
            color: Theme.textPrimary
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
    InventoryPurchaseOrderDialog { id: orderDialog }
    InventorySupplierDialog { id: supplierDialog }
    InventoryReceiveDialog { id: receiveDialog }
}
