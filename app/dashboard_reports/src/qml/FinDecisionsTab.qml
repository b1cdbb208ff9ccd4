import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The decisions taken on margin signals, newest first, with the item's units
// per day and margin before and after each.
DashDataTable {
    id: table
    objectName: "finDecisions"
    DecisionsModel { id: decisions; objectName: "decisionsModel" }
    source: decisions.rows
    rowKeyRole: "id"
    pageSize: 10
    hideColumnsMenu: true
    framed: true
    loading: !decisions.hasList && decisions.status !== ViewModel.Error
    error: decisions.status === ViewModel.Error ? decisions.errorText : ""
    canRetry: true
    onRetry: decisions.retry()
    emptyTitle: Tr.lang.t("insights.decisions.none")
    columns: [
        { id: "item", label: Tr.lang.t("insights.columns.item"), flex: 2, minWidth: 200, phoneRole: "title" },
        { id: "size", label: Tr.lang.t("insights.columns.size"), flex: 1, minWidth: 90 },
        { id: "signal", label: Tr.lang.t("insights.columns.signal"), flex: 1, minWidth: 130 },
        { id: "action", label: Tr.lang.t("insights.columns.action"), flex: 1, minWidth: 100 },
        { id: "when", label: Tr.lang.t("insights.columns.when"), flex: 1, minWidth: 170 },
        { id: "qty", label: Tr.lang.t("insights.decisions.qtyPerDay"), numeric: true, flex: 1, minWidth: 140 },
        { id: "margin", label: Tr.lang.t("insights.columns.marginPct"), numeric: true, flex: 1, minWidth: 140 },
        { id: "done", label: Tr.lang.t("insights.decisions.status"), flex: 1, minWidth: 90 }
    ]
}
