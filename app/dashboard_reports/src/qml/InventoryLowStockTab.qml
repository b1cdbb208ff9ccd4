import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The ingredients low on stock in the branch in scope (in every branch, with
// a branch column, when none is chosen): on hand, reorder point, suggested
// order and supplier, 50 rows a page, with its own export.
Rectangle {
    id: card
    objectName: "invLowStockTab"
    property InventoryReportsModel model
    // The search box and the export stand inside the card, clear of its border.
    implicitHeight: table.implicitHeight + 32
    radius: 16
    color: Theme.surface; border.color: Theme.border

    DashDataTable {
        id: table
        objectName: "invLowStockTable"
        x: 16
        y: 16
        width: card.width - 32
        source: card.model.lowRows
        rowKeyRole: "key"
        pageSize: 50
        hideColumnsMenu: true
        loading: card.model.lowAwaiting
        error: card.model.lowFailure
        canRetry: card.model.lowCanRetry
        retrying: card.model.lowRefreshing
        onRetry: card.model.lowRetry()
        emptyTitle: Tr.lang.t("inventory.today.noLowStock")
        emptyIcon: ""
        toolbar: Component {
            DashExportButton {
                objectName: "lowStockExport"
                csv: true
                compact: true
                enabled: card.model.lowCount > 0
                loading: card.model.lowExporting
                onExcel: card.model.exportLowStock(false)
                onCsvRequested: card.model.exportLowStock(true)
            }
        }
        cellViews: ({
            name: nameCell,
            onHand: onHandCell,
            supplier: supplierCell
        })
        // Set once: the page builds a fresh tab when the branch column comes or goes.
        Component.onCompleted: {
            let cols = [{ id: "name", label: Tr.lang.t("inventory.catalog.name"), flex: 2, minWidth: 200, phoneRole: "title" }]
            if (card.model.lowOrgMode)
                cols.push({ id: "branch", label: Tr.lang.t("inventory.reports.branchName"), flex: 1, minWidth: 120 })
            cols.push({ id: "onHand", label: Tr.lang.t("inventory.today.onHand"), numeric: true, flex: 1, minWidth: 150 })
            cols.push({ id: "par", label: Tr.lang.t("inventory.today.reorderPoint"), numeric: true, flex: 1, minWidth: 120 })
            cols.push({ id: "suggested", label: Tr.lang.t("inventory.today.suggested"), numeric: true, flex: 1, minWidth: 120 })
            cols.push({ id: "supplier", label: Tr.lang.t("inventory.catalog.supplier"), flex: 1, minWidth: 120 })
            columns = cols
        }
    }

    Component {
        id: nameCell
        // The name is cut before its pill, which always shows whole.
        Item {
            id: nameRow
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            clip: true
            Row {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Text {
                    objectName: "lowStockName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, Math.max(0, nameRow.width - statusPill.width - 8))
                    text: nameRow.record.name || ""
                    font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                    elide: Text.ElideRight
                }
                DashStatusPill {
                    id: statusPill
                    anchors.verticalCenter: parent.verticalCenter
                    compact: true
                    label: nameRow.record.statusLabel || ""
                    tone: nameRow.record.critical ? Theme.Danger : Theme.Warning
                }
            }
        }
    }
    Component {
        id: onHandCell
        Item {
            id: onHand
            readonly property var record: parent && parent.record ? parent.record : ({})
            Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            layoutDirection: Qt.RightToLeft
            DashStatusPill {
                visible: onHand.record.belowZero === true
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                label: Tr.lang.t("inventory.catalog.belowZero")
                tone: Theme.Danger
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2066" + (onHand.record.onHand || "") + "\u2069"
                font: onHand.record.belowZero ? Theme.monoStrong : Theme.mono
                color: onHand.record.belowZero ? Theme.danger : Theme.textPrimary
                textFormat: Text.PlainText
            }
            }
        }
    }
    Component {
        id: supplierCell
        Text {
            id: supplier
            readonly property var record: parent && parent.record ? parent.record : ({})
            text: supplier.record.supplier || ""
            font: Theme.body
            color: supplier.record.hasSupplier ? Theme.textPrimary : Theme.textSecondary
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }
    }
}
