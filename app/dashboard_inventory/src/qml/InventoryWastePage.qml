import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The waste log of the branch in scope (or of every branch without one) with
// who recorded it, why, from where and when it reached the service; beside it
// the waste value per reason over the scope's period. For a branch, the dialog
// that records waste.
Item {
    id: page
    objectName: "inventoryWastePage"
    property var shell: null
    readonly property bool scoped: waste.orgId.length > 0
    // Side by side only when two thirds of the page hold the table's columns at
    // their least widths (952, and 112 more for the branch column): narrower,
    // the table would scroll sideways and hide its last columns, so it stands
    // above the summary instead.
    readonly property real tableLeast: 952 + (waste.hasBranch ? 0 : 112)
    readonly property bool wide: (Window.window ? Window.window.width : width) >= 1024
                                 && (width - 24) * 2 / 3 >= tableLeast

    WasteModel { id: waste }

    DashPageScaffold {
        id: frame
        anchors.fill: parent
        title: Tr.lang.t("inventory.waste.title")
        actions: Component {
            Row {
                spacing: 8
                visible: page.scoped
                DashExportButton {
                    objectName: "waste-export"
                    compact: Theme.isPhone(page.width)
                    enabled: waste.rows.count > 0
                    loading: waste.exporting
                    onExcel: waste.exportExcel()
                }
                DashIntent {
                    visible: waste.hasBranch && waste.canRecord
                    onIntent: waste.warmRecord()
                    DashButton {
                        objectName: "waste-record"
                        size: Theme.isPhone(page.width) ? Kit.Compact : Kit.Regular
                        icon.name: "trash-2"
                        text: Tr.lang.t("inventory.waste.record")
                        onClicked: dialog.open()
                    }
                }
            }
        }

        Column {
            id: body
            width: parent.width
            spacing: 24
            Loader { active: !page.scoped; visible: active; width: body.width; sourceComponent: InventoryNoScope {} }

            Flow {
                visible: page.scoped
                width: body.width
                spacing: 24
                // The kit's table takes its columns once: made again when the branch column comes or goes.
                Loader {
                    width: page.wide ? (parent.width - 24) * 2 / 3 : parent.width
                    sourceComponent: waste.hasBranch ? branchTable : everyBranchTable
                }
                Column {
                    width: page.wide ? (parent.width - 24) / 3 : parent.width
                    spacing: 12
                    DashSectionHeader { width: parent.width; title: Tr.lang.t("inventory.waste.byReason") }
                    DashErrorState {
                        visible: waste.reportFailed
                        width: parent.width
                        message: Tr.lang.t("inventory.waste.reportFailed")
                        canRetry: true
                        retrying: waste.reportLoading
                        onRetry: waste.retryReport()
                    }
                    DashCard {
                        objectName: "waste-reasons-loading"
                        visible: !waste.reportFailed && waste.reportAwaiting
                        width: parent.width
                        height: placeholders.implicitHeight + 32
                        Column {
                            id: placeholders
                            width: parent.width
                            spacing: 12
                            // Made only while the report is read.
                            Repeater { model: !waste.reportFailed && waste.reportAwaiting ? 4 : 0; DashSkeleton { width: placeholders.width; height: 14 } }
                        }
                    }
                    DashCard {
                        objectName: "waste-reasons"
                        visible: !waste.reportFailed && !waste.reportAwaiting && waste.byReason.length > 0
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
                            DashSummaryLine { width: reasons.width; label: Tr.lang.t("inventory.waste.totalPeriod"); value: waste.totalText; strong: true }
                        }
                    }
                    DashEmptyState {
                        visible: !waste.reportFailed && !waste.reportAwaiting && waste.byReason.length === 0
                        width: parent.width
                        icon: "trash-2"
                        title: Tr.lang.t("inventory.waste.noReasonData")
                    }
                }
            }
        }
    }
    InventoryRecordWasteDialog { id: dialog; shell: page.shell }

    component WasteTable: DashDataTable {
        property bool branchColumn: false
        objectName: "waste-table"
        source: waste.rows
        rowKeyRole: "id"
        pageSize: 10
        framed: true
        searchHint: Kit.lang.text("common.search")
        searchLabel: Tr.lang.t("inventory.waste.searchLabel")
        emptyTitle: Tr.lang.t("inventory.waste.noWaste")
        emptyIcon: "trash-2"
        loading: waste.logAwaiting
        error: waste.logError
        canRetry: true
        onRetry: waste.retry()
        cellViews: ({ occurred_at: dateCell, ingredient_name: ingredientCell, created_by_name: byCell, source: sourceCell,
                      branch_name: branchCell, reason: reasonCell, quantity: quantityCell })
        columns: [{ id: "occurred_at", label: Tr.lang.t("common.date"), width: 208 }]
            .concat(branchColumn ? [{ id: "branch_name", label: Tr.lang.t("inventory.waste.branch"), flex: 1, minWidth: 112 }] : [])
            .concat([
            { id: "ingredient_name", label: Tr.lang.t("inventory.waste.ingredient"), flex: 1, minWidth: 192, phoneRole: "title" },
            { id: "quantity", label: Tr.lang.t("inventory.waste.quantity"), role: "quantitySort", numeric: true, width: 104 },
            { id: "reason", label: Tr.lang.t("inventory.waste.reason"), role: "reasonSort", flex: 1, minWidth: 128 },
            { id: "created_by_name", label: Tr.lang.t("inventory.waste.by"), flex: 1, minWidth: 192 },
            { id: "source", label: Tr.lang.t("inventory.waste.source"), flex: 1, minWidth: 128, sortable: false }
        ])
    }
    Component { id: branchTable; WasteTable {} }
    Component { id: everyBranchTable; WasteTable { branchColumn: true } }

    // A first line cut with an ellipsis and the line under it small and muted.
    component Lines: Item {
        id: lines
        property string first
        // The small line under the first, shown when there is one.
        property string second
        property font firstFont: Theme.body
        // Figures kept left to right; a date of words reads in its own order.
        property bool figures: false
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: 2
            Text {
                width: parent.width
                text: lines.figures ? Kit.lang.dashFigure(lines.first) : lines.first
                font: lines.firstFont
                color: Theme.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Text {
                visible: text.length > 0
                width: lines.width
                text: lines.second
                font: Theme.small
                color: Theme.textMuted
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
    }
    Component { id: dateCell; Lines { readonly property var record: parent && parent.record ? parent.record : ({}); first: record.when || ""; second: record.late || ""; figures: true } }
    Component { id: branchCell; Lines { readonly property var record: parent && parent.record ? parent.record : ({}); first: record.branch || "" } }
    Component { id: ingredientCell; Lines { readonly property var record: parent && parent.record ? parent.record : ({}); first: record.ingredient || ""; firstFont: Theme.bodyStrong; second: record.fromItem || "" } }
    Component { id: reasonCell; Lines { readonly property var record: parent && parent.record ? parent.record : ({}); first: record.reason || "" } }
    Component { id: byCell; Lines { readonly property var record: parent && parent.record ? parent.record : ({}); first: record.by || ""; second: record.approvedBy || "" } }
    Component {
        id: quantityCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                text: "\u2066" + (record.quantity || "") + "\u2069"
                font: Theme.font("mono", 13)
                color: Theme.textPrimary
                textFormat: Text.PlainText
            }
        }
    }
    // Where the waste came from: filled for a till, outlined for the rest.
    Component {
        id: sourceCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 2
                DashBadge { label: record.source || ""; outlined: !record.sourceFilled }
                // The device, then the refund it came from, where there are.
                Text {
                    visible: text.length > 0
                    width: parent ? parent.width : 0
                    text: record.device || ""
                    font: Theme.small
                    color: Theme.textMuted
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Text {
                    visible: text.length > 0
                    width: parent ? parent.width : 0
                    text: record.refundOf || ""
                    font: Theme.small
                    color: Theme.textMuted
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
