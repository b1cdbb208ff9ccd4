import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The waste log of the branch in scope (or of every branch without one), its
// totals by reason, and, for a branch, the dialog that records waste.
Flickable {
    id: page
    objectName: "inventoryWastePage"
    property var shell: null
    contentHeight: body.implicitHeight + 48
    clip: true

    WasteModel { id: waste }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16

        Item {
            width: body.width
            height: Math.max(title.implicitHeight, record.height)
            Text { id: title; anchors.left: parent.left; text: Tr.lang.t("inventory.waste.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            Row {
                id: record
                anchors.right: parent.right
                spacing: 12
                DashExportButton {
                    objectName: "waste-export"
                    visible: waste.orgId.length > 0
                    loading: waste.exporting
                    onExcel: waste.exportExcel()
                }
                DashButton {
                    objectName: "waste-record"
                    visible: waste.hasBranch && waste.canRecord
                    icon.name: "trash-2"
                    text: Tr.lang.t("inventory.waste.record")
                    onClicked: dialog.open()
                }
            }
        }
        InventoryNoScope { visible: waste.orgId.length === 0; width: body.width }

        Flow {
            visible: waste.orgId.length > 0
            width: body.width
            spacing: 24
            readonly property bool wide: width >= 1024
            // The kit's table takes its columns once: made again when the branch column comes or goes.
            Loader {
                width: parent.wide ? (parent.width - 24) * 2 / 3 : parent.width
                sourceComponent: waste.hasBranch ? branchTable : everyBranchTable
            }
            Column {
                width: parent.wide ? (parent.width - 24) / 3 : parent.width
                spacing: 12
                Text { width: parent.width; text: Tr.lang.t("inventory.waste.byReason"); font: Theme.paneTitle; color: Theme.textPrimary }
                DashCard {
                    objectName: "waste-reasons"
                    visible: waste.byReason.length > 0
                    width: parent.width
                    height: reasons.implicitHeight + 32
                    Column {
                        id: reasons
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: waste.byReason
                            delegate: DashSummaryLine { required property var modelData; width: reasons.width; label: modelData.reason; value: modelData.value }
                        }
                        Rectangle { width: reasons.width; height: 1; color: Theme.divider }
                        DashSummaryLine { width: reasons.width; label: Tr.lang.t("inventory.waste.total"); value: Kit.lang.money(waste.total); strong: true }
                    }
                }
                DashEmptyState { visible: waste.byReason.length === 0; width: parent.width; icon: "trash-2"; title: Tr.lang.t("inventory.waste.noReasonData") }
            }
        }
    }
    InventoryRecordWasteDialog { id: dialog }

    component WasteTable: DashDataTable {
        property bool branchColumn: false
        objectName: "waste-table"
        source: waste.rows
        rowKeyRole: "id"
        pageSize: 10
        framed: true
        emptyTitle: Tr.lang.t("inventory.waste.noWaste")
        loading: waste.status === ViewModel.Loading
        error: waste.status === ViewModel.Error ? waste.errorText : ""
        canRetry: true
        onRetry: waste.retry()
        columns: (branchColumn ? [{ id: "branch", label: Tr.lang.t("inventory.waste.branch"), flex: 1, minWidth: 112 }] : []).concat([
            { id: "when", label: Tr.lang.t("inventory.waste.when"), width: 190 },
            { id: "ingredient", label: Tr.lang.t("inventory.waste.ingredient"), flex: 1, minWidth: 180, phoneRole: "title" },
            { id: "quantity", label: Tr.lang.t("inventory.waste.quantity"), numeric: true, width: 110 },
            { id: "reason", label: Tr.lang.t("inventory.waste.reason"), flex: 1, minWidth: 120 },
            { id: "by", label: Tr.lang.t("inventory.waste.by"), flex: 1, minWidth: 150 },
            { id: "source", label: Tr.lang.t("inventory.waste.source"), width: 120 }
        ])
    }
    Component { id: branchTable; WasteTable {} }
    Component { id: everyBranchTable; WasteTable { branchColumn: true } }
}
