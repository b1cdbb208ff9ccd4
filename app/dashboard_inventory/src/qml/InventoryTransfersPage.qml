import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The branch's stock transfers by status and direction, and the receiving
// differences of the organisation. A transfer's steps are taken in its drawer,
// each through its dialog or confirmation: a row only opens it.
Item {
    id: page
    objectName: "inventoryTransfersPage"
    property var shell: null

    TransfersModel { id: transfers }
    DashDrawn { id: drawn }

    DashPageScaffold {
        anchors.fill: parent
        title: Tr.lang.t("inventory.transfers.title")
        subtitle: Tr.lang.t("inventory.transfers.subtitle")
        actions: Component {
            Row {
                spacing: 8
                visible: transfers.orgId.length > 0
                DashExportButton {
                    objectName: "transfers-export"
                    compact: Theme.isPhone(page.width)
                    enabled: transfers.canExport
                    loading: transfers.exporting
                    onExcel: transfers.exportExcel()
                }
                DashButton {
                    objectName: "transfers-replenish"
                    // Restocking starts at the warehouse, so its own permissions decide.
                    visible: transfers.hasBranch && transfers.canCreate && replenishDialog.model.isWarehouse
                             && replenishDialog.model.mayCreateHere && replenishDialog.model.branches.length > 0
                    size: Theme.isPhone(page.width) ? Kit.Compact : Kit.Regular
                    variant: Kit.Outline
                    icon.name: "package"
                    text: Tr.lang.t("inventory.transfers.replenish")
                    onClicked: replenishDialog.open()
                    // With one branch to supply the dialog opens on its suggestions.
                    onIntent: {
                        const branches = replenishDialog.model.branches
                        if (branches.length === 1) replenishDialog.model.warmDestination(branches[0].value)
                    }
                }
                DashButton {
                    objectName: "transfers-new"
                    visible: transfers.canCreate
                    size: Theme.isPhone(page.width) ? Kit.Compact : Kit.Regular
                    icon.name: "plus-circle"
                    text: Tr.lang.t("inventory.transfers.create")
                    onClicked: transferDialog.start(transfers.branchId, "", [])
                    onIntent: transfers.warmNew()
                }
            }
        }
        toolbar: Component {
            Flow {
                spacing: 12
                visible: transfers.orgId.length > 0
                DashSegmentedControl {
                    objectName: "transfers-status"
                    semanticLabel: Tr.lang.t("common.status")
                    value: transfers.tab
                    options: [
                        { value: "all", label: Tr.lang.t("inventory.transfers.all") },
                        { value: "requested", label: Tr.lang.t("inventory.transfers.status.requested") },
                        { value: "draft", label: Tr.lang.t("inventory.transfers.status.draft") },
                        { value: "dispatched", label: Tr.lang.t("inventory.transfers.status.dispatched") },
                        { value: "received", label: Tr.lang.t("inventory.transfers.status.received") },
                        { value: "cancelled", label: Tr.lang.t("inventory.transfers.status.cancelled") },
                        { value: "differences", label: Tr.lang.t("inventory.transfers.differences") }
                    ]
                    onChanged: (value) => transfers.tab = value
                    onIntent: (value) => transfers.warmList(value, transfers.direction)
                }
                DashSegmentedControl {
                    objectName: "transfers-direction"
                    semanticLabel: Tr.lang.t("inventory.transfers.direction")
                    visible: transfers.tab !== "differences"
                    value: transfers.direction
                    options: [
                        { value: "", label: Tr.lang.t("inventory.transfers.bothWays") },
                        { value: "incoming", label: Tr.lang.t("inventory.transfers.incoming") },
                        { value: "outgoing", label: Tr.lang.t("inventory.transfers.outgoing") }
                    ]
                    onChanged: (value) => transfers.direction = value
                    onIntent: (value) => transfers.warmList(transfers.tab, value)
                }
            }
        }

        Column {
            id: body
            width: parent.width
            spacing: 16
            Loader { active: transfers.orgId.length === 0; visible: active; width: body.width; sourceComponent: InventoryNoScope {} }

            DashDataTable {
                id: table
                objectName: "transfers-table"
                visible: transfers.orgId.length > 0 && transfers.tab !== "differences"
                width: body.width
                source: transfers.rows
                rowKeyRole: "id"
                pageSize: 10
                framed: true
                emptyTitle: Tr.lang.t("inventory.transfers.noTransfers")
                emptyIcon: "arrow-left-right"
                loading: transfers.status === ViewModel.Loading
                // A failed read is not an empty list: it says so, with a retry.
                error: transfers.status === ViewModel.Error ? transfers.errorText : ""
                canRetry: true
                onRetry: transfers.retry()
                rowsPressable: true
                onRowTapped: (sourceRow, record) => drawer.show(record.id)
                // The drawer opens with the permissions at both ends read.
                onRowIntent: (sourceRow, record) => transfers.warmDrawer(record.id)
                cellViews: ({ reference: referenceCell, status: statusCell, route: routeCell })
                columns: [
                    { id: "reference", label: Tr.lang.t("inventory.transfers.reference"), width: 80, phoneRole: "title" },
                    // Figures, read at the column's start.
                    { id: "date", label: Tr.lang.t("common.date"), width: 168, numeric: true, align: "start" },
                    { id: "route", label: Tr.lang.t("inventory.transfers.direction"), flex: 2, minWidth: 172 },
                    { id: "items", label: Tr.lang.t("inventory.transfers.items"), flex: 2, minWidth: 144 },
                    { id: "status", label: Tr.lang.t("common.status"), width: 136 }
                ]
            }

            // The differences tab's table, made between the frames after the
            // page's first, or at once when the tab is chosen.
            DashLater {
                visible: now
                width: body.width
                ahead: drawn.done
                now: transfers.orgId.length > 0 && transfers.tab === "differences"
                sourceComponent: DashDataTable {
                    objectName: "transfers-differences"
                    visible: transfers.orgId.length > 0 && transfers.tab === "differences"
                    width: body.width
                    source: transfers.differences
                    rowKeyRole: "id"
                    pageSize: 10
                    framed: true
                    emptyTitle: Tr.lang.t("inventory.transfers.noDifferences")
                    emptyMessage: Tr.lang.t("inventory.transfers.noDifferencesHint")
                    emptyIcon: "arrow-left-right"
                    loading: transfers.status === ViewModel.Loading
                    // A failed read is not "no differences": it says so, with a retry.
                    error: transfers.status === ViewModel.Error ? transfers.errorText : ""
                    canRetry: true
                    onRetry: transfers.retry()
                    cellViews: ({ route: routeCell })
                    columns: [
                        { id: "reference", label: Tr.lang.t("inventory.transfers.reference"), width: 96, phoneRole: "title", numeric: true, align: "start" },
                        { id: "receivedAt", label: Tr.lang.t("inventory.transfers.received"), width: 192, numeric: true, align: "start" },
                        { id: "route", label: Tr.lang.t("inventory.transfers.direction"), flex: 2, minWidth: 192 },
                        { id: "ingredient", label: Tr.lang.t("inventory.transfers.ingredient"), flex: 2, minWidth: 160 },
                        { id: "difference", label: Tr.lang.t("inventory.transfers.difference"), numeric: true, width: 128 },
                        { id: "value", label: Tr.lang.t("inventory.transfers.value"), numeric: true, width: 128 },
                        { id: "note", label: Tr.lang.t("inventory.transfers.note"), flex: 2, minWidth: 160 }
                    ]
                }
            }
        }
    }
    // Source, the reading direction's arrow, destination; a warehouse end carries its glyph.
    Component {
        id: routeCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            // One line: a long name is cut, so the arrow and both ends stay in view.
            Row {
                id: route
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 4
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                readonly property real nameWidth: Math.max(24, (width - 3 * 14 - 16) / 2)
                DashIcon { visible: !!record.fromWarehouse; name: "warehouse"; size: 14; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: record.from || ""
                    textFormat: Text.PlainText
                    font: Theme.body
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, route.nameWidth)
                }
                DashIcon { name: Kit.arrowForward(); size: 14; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                DashIcon { visible: !!record.toWarehouse; name: "warehouse"; size: 14; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: record.to || ""
                    textFormat: Text.PlainText
                    font: Theme.body
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, route.nameWidth)
                }
            }
        }
    }
    // A transfer's reference in figures, a little heavier than the row.
    Component {
        id: referenceCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                objectName: "transfer-reference"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: record.reference || ""
                font: Theme.monoMedium
                color: Theme.textPrimary
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
    }
    Component {
        id: statusCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            DashStatusPill {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                compact: true
                label: record.status || ""
                tone: ({ requested: Theme.Info, dispatched: Theme.Accent, received: Theme.Success,
                         cancelled: Theme.Danger })[record.statusCode] ?? Theme.Neutral
            }
        }
    }
    InventoryTransferDialog { id: transferDialog; onCreated: (id) => drawer.show(id) }
    InventoryTransferDrawer {
        id: drawer
        model: transfers
        onReceiveRequested: (t) => { receiveDialog.transfer = t; receiveDialog.open() }
        onCloseRequested: (t, decline) => closeDialog.show(t, decline)
        onEditRequested: (t, mode) => transferDialog.openTransfer(t, mode)
    }
    InventoryReceiveTransferDialog { id: receiveDialog }
    InventoryReplenishDialog { id: replenishDialog; onReview: (destination, lines) => transferDialog.start(transfers.branchId, destination, lines) }
    InventoryCloseTransferDialog { id: closeDialog; model: transfers }
}
