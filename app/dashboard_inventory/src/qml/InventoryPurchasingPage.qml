import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The branch's purchase orders: raise one for a supplier, place a draft,
// receive goods in full or in part, cancel one that received nothing.
Flickable {
    id: page
    objectName: "inventoryPurchasingPage"
    property var shell: null
    contentHeight: body.implicitHeight + 48
    clip: true

    PurchasingModel { id: orders }
    SuppliersModel { id: suppliers }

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
                Text { width: parent.width; text: Tr.lang.t("inventory.purchasing.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: parent.width; text: Tr.lang.t("inventory.purchasing.subtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
            DashButton {
                id: create
                objectName: "po-new"
                visible: orders.hasBranch && orders.canCreate
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "cart"
                text: Tr.lang.t("inventory.purchasing.newOrder")
                onClicked: orderDialog.open()
            }
        }
        InventoryNoScope { visible: orders.orgId.length === 0; width: body.width }
        InventoryNoScope { visible: orders.orgId.length > 0 && !orders.hasBranch; needsOrg: false; width: body.width }

        DashDataTable {
            id: poTable
            objectName: "po-table"
            // Opening an order shows what was delivered on it (and, while it
            // is open, lets the user receive more).
            onRowTapped: (sourceRow, record) => receiveDialog.show(record.id, !record.canReceive)
            visible: orders.hasBranch
            width: body.width
            source: orders.rows
            rowKeyRole: "id"
            pageSize: 10
            framed: true
            emptyTitle: Tr.lang.t("inventory.purchasing.none")
            loading: orders.status === ViewModel.Loading
            trailingWidth: 300
            trailing: Component {
                Row {
                    id: actionsRow
                    // The loader that holds this row knows the shown row it stands in.
                    readonly property var record: parent ? poTable.state_.rowAt(parent.row) || ({}) : ({})
                    spacing: 8
                    layoutDirection: Qt.RightToLeft
                    DashButton {
                        objectName: "po-receive-" + parent.record.id
                        visible: parent.record.canReceive && orders.canEdit
                        variant: Kit.Secondary
                        text: Tr.lang.t("inventory.purchasing.receive")
                        onClicked: receiveDialog.show(parent.record.id, false)
                    }
                    DashButton {
                        objectName: "po-place-" + parent.record.id
                        visible: parent.record.canPlace && orders.canEdit
                        variant: Kit.Secondary
                        text: Tr.lang.t("inventory.purchasing.place")
                        onClicked: orders.place(parent.record.id)
                    }
                    DashButton {
                        objectName: "po-cancel-" + parent.record.id
                        visible: parent.record.canCancel && orders.canEdit
                        variant: Kit.Ghost
                        text: Tr.lang.t("inventory.purchasing.cancel")
                        onClicked: orders.cancelOrder(parent.record.id)
                    }
                }
            }
            columns: [
                { id: "reference", label: Tr.lang.t("inventory.purchasing.reference"), width: 140 },
                { id: "supplier", label: Tr.lang.t("inventory.catalog.supplier"), flex: 2, minWidth: 160, phoneRole: "title" },
                { id: "created", label: Tr.lang.t("inventory.purchasing.created"), width: 140 },
                { id: "expected", label: Tr.lang.t("inventory.today.expected"), width: 140 },
                { id: "status", label: Tr.lang.t("inventory.stock.status"), width: 150 }
            ]
        }

        Text { width: body.width; visible: orders.hasBranch; text: Tr.lang.t("inventory.purchasing.reorder"); font: Theme.paneTitle; color: Theme.textPrimary }
        DashDataTable {
            objectName: "po-reorder"
            visible: orders.hasBranch
            width: body.width
            source: orders.suggestions
            rowKeyRole: "id"
            pageSize: 8
            framed: true
            hideColumnsMenu: true
            emptyTitle: Tr.lang.t("inventory.today.noLow")
            columns: [
                { id: "supplier", label: Tr.lang.t("inventory.catalog.supplier"), flex: 1, minWidth: 160 },
                { id: "name", label: Tr.lang.t("inventory.catalog.name"), flex: 2, minWidth: 160, phoneRole: "title" },
                { id: "onHand", label: Tr.lang.t("inventory.catalog.onHand"), numeric: true, width: 140 },
                { id: "suggested", label: Tr.lang.t("inventory.today.suggested"), numeric: true, width: 140 }
            ]
        }

        Item {
            width: body.width
            height: Math.max(suppliersTitle.implicitHeight, newSupplier.height)
            visible: orders.orgId.length > 0
            Text { id: suppliersTitle; anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("inventory.suppliers.title"); font: Theme.paneTitle; color: Theme.textPrimary }
            DashButton {
                id: newSupplier
                objectName: "supplier-new"
                visible: suppliers.canCreate
                anchors.right: parent.right
                variant: Kit.Secondary
                icon.name: "plus"
                text: Tr.lang.t("inventory.suppliers.newSupplier")
                onClicked: { supplierDialog.supplierId = ""; supplierDialog.open() }
            }
        }
        DashDataTable {
            id: supplierTable
            objectName: "suppliers-table"
            visible: orders.orgId.length > 0
            width: body.width
            source: suppliers.rows
            rowKeyRole: "id"
            pageSize: 10
            framed: true
            hideColumnsMenu: true
            emptyTitle: Tr.lang.t("inventory.suppliers.none")
            trailingWidth: 200
            trailing: Component {
                Row {
                    readonly property var record: parent ? supplierTable.state_.rowAt(parent.row) || ({}) : ({})
                    spacing: 8
                    layoutDirection: Qt.RightToLeft
                    DashButton {
                        objectName: "supplier-delete-" + parent.record.id
                        visible: suppliers.canDelete
                        variant: Kit.Ghost
                        text: Tr.lang.t("inventory.suppliers.delete")
                        onClicked: suppliers.remove(parent.record.id)
                    }
                    DashButton {
                        objectName: "supplier-edit-" + parent.record.id
                        visible: suppliers.canEdit
                        variant: Kit.Secondary
                        text: Tr.lang.t("inventory.suppliers.edit")
                        onClicked: { supplierDialog.supplierId = parent.record.id; supplierDialog.open() }
                    }
                }
            }
            columns: [
                { id: "name", label: Tr.lang.t("inventory.suppliers.name"), flex: 2, minWidth: 160, phoneRole: "title" },
                { id: "contact", label: Tr.lang.t("inventory.suppliers.contact"), flex: 1, minWidth: 140 },
                { id: "phone", label: Tr.lang.t("inventory.suppliers.phone"), width: 150 },
                { id: "email", label: Tr.lang.t("inventory.suppliers.email"), flex: 1, minWidth: 160 },
                { id: "state", label: Tr.lang.t("inventory.stock.status"), width: 100 }
            ]
        }
    }
    InventoryPurchaseOrderDialog { id: orderDialog }
    InventorySupplierDialog { id: supplierDialog }
    InventoryReceiveDialog { id: receiveDialog }
}
