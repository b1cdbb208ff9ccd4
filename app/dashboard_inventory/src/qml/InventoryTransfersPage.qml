import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The branch's stock transfers by status and direction, with the step the
// branch may take on each, and the receiving differences of the organisation.
Flickable {
    id: page
    objectName: "inventoryTransfersPage"
    property var shell: null
    contentHeight: body.implicitHeight + 48
    clip: true

    TransfersModel { id: transfers }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16

        Item {
            width: body.width
            height: Math.max(heading.implicitHeight, create.height)
            Column {
                id: heading
                anchors.left: parent.left
                width: parent.width - create.width - 16
                spacing: 4
                Text { width: parent.width; text: Tr.lang.t("inventory.transfers.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: parent.width; text: Tr.lang.t("inventory.transfers.subtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
            Row {
                id: create
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                DashButton {
                    objectName: "transfers-replenish"
                    visible: transfers.hasBranch && transfers.canCreate && replenishDialog.model.isWarehouse
                    variant: Kit.Secondary
                    icon.name: "package"
                    text: Tr.lang.t("inventory.transfers.replenish")
                    onClicked: replenishDialog.open()
                }
                DashButton {
                    objectName: "transfers-new"
                    visible: transfers.hasBranch && transfers.canCreate
                    icon.name: "plus-circle"
                    text: Tr.lang.t("inventory.transfers.create")
                    onClicked: transferDialog.open()
                }
            }
        }
        InventoryNoScope { visible: transfers.orgId.length === 0; width: body.width }

        Flow {
            width: body.width
            spacing: 12
            visible: transfers.orgId.length > 0
            DashSegmentedControl {
                objectName: "transfers-status"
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
            }
            DashSegmentedControl {
                objectName: "transfers-direction"
                visible: transfers.tab !== "differences"
                value: transfers.direction
                options: [
                    { value: "", label: Tr.lang.t("inventory.transfers.bothWays") },
                    { value: "incoming", label: Tr.lang.t("inventory.transfers.incoming") },
                    { value: "outgoing", label: Tr.lang.t("inventory.transfers.outgoing") }
                ]
                onChanged: (value) => transfers.direction = value
            }
        }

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
            loading: transfers.status === ViewModel.Loading
            onRowTapped: (sourceRow, record) => drawer.show(record.id)
            trailingWidth: 260
            trailing: Component {
                Row {
                    // The loader that holds this row knows the shown row it stands in.
                    readonly property var record: parent ? table.state_.rowAt(parent.row) || ({}) : ({})
                    spacing: 8
                    layoutDirection: Qt.RightToLeft
                    DashButton {
                        objectName: "transfer-receive-" + parent.record.id
                        visible: !!parent.record.canReceive
                        variant: Kit.Secondary
                        text: Tr.lang.t("inventory.transfers.receive")
                        onClicked: { receiveDialog.transfer = transfers.transfer(parent.record.id); receiveDialog.open() }
                    }
                    DashButton {
                        objectName: "transfer-dispatch-" + parent.record.id
                        visible: !!parent.record.canDispatch
                        variant: Kit.Secondary
                        text: Tr.lang.t("inventory.transfers.dispatch")
                        onClicked: transfers.dispatch(parent.record.id)
                    }
                    DashButton {
                        objectName: "transfer-accept-" + parent.record.id
                        visible: !!parent.record.canAccept
                        variant: Kit.Secondary
                        text: Tr.lang.t("inventory.transfers.accept")
                        onClicked: transfers.accept(parent.record.id)
                    }
                    DashButton {
                        objectName: "transfer-decline-" + parent.record.id
                        visible: !!parent.record.canDecline
                        variant: Kit.Ghost
                        text: Tr.lang.t("inventory.transfers.decline")
                        onClicked: closeDialog.show(transfers.transfer(parent.record.id), true)
                    }
                    DashButton {
                        objectName: "transfer-cancel-" + parent.record.id
                        visible: !!parent.record.canCancel
                        variant: Kit.Ghost
                        text: Tr.lang.t("inventory.transfers.cancel")
                        onClicked: closeDialog.show(transfers.transfer(parent.record.id), false)
                    }
                }
            }
            columns: [
                { id: "reference", label: Tr.lang.t("inventory.transfers.reference"), width: 80, phoneRole: "title" },
                { id: "date", label: Tr.lang.t("inventory.transfers.date"), width: 168 },
                { id: "route", label: Tr.lang.t("inventory.transfers.direction"), flex: 2, minWidth: 172 },
                { id: "items", label: Tr.lang.t("inventory.transfers.items"), flex: 2, minWidth: 144 },
                { id: "status", label: Tr.lang.t("inventory.stock.status"), width: 120 }
            ]
        }

        DashDataTable {
            objectName: "transfers-differences"
            visible: transfers.orgId.length > 0 && transfers.tab === "differences"
            width: body.width
            source: transfers.differences
            rowKeyRole: "id"
            pageSize: 10
            framed: true
            emptyTitle: Tr.lang.t("inventory.transfers.noDifferences")
            loading: transfers.status === ViewModel.Loading
            columns: [
                { id: "reference", label: Tr.lang.t("inventory.transfers.reference"), width: 96, phoneRole: "title" },
                { id: "receivedAt", label: Tr.lang.t("inventory.transfers.received"), width: 170 },
                { id: "route", label: Tr.lang.t("inventory.transfers.direction"), flex: 2, minWidth: 172 },
                { id: "ingredient", label: Tr.lang.t("inventory.transfers.ingredient"), flex: 2, minWidth: 140 },
                { id: "difference", label: Tr.lang.t("inventory.transfers.difference"), numeric: true, width: 120 },
                { id: "value", label: Tr.lang.t("inventory.transfers.value"), numeric: true, width: 120 },
                { id: "note", label: Tr.lang.t("inventory.transfers.note"), flex: 2, minWidth: 140 }
            ]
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
    InventoryReplenishDialog { id: replenishDialog; onReview: (destination, lines) => transferDialog.fill(destination, lines) }
    InventoryCloseTransferDialog { id: closeDialog; model: transfers }
}
