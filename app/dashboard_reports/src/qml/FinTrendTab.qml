import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// Ingredients whose purchase price rose several times in a row, with how much
// and a cheaper supplier where the service knows one.
DashDataTable {
    id: table
    objectName: "finTrendTable"
    property StockCostsModel model
    source: model.trendRows
    rowKeyRole: "key"
    pageSize: 25
    hideColumnsMenu: true
    framed: true
    loading: model.awaiting
    error: model.status === ViewModel.Error ? model.errorText : ""
    canRetry: true
    onRetry: model.retry()
    emptyTitle: Tr.lang.t("inventory.reports.noDataPeriod")
    emptyMessage: Tr.lang.t("inventory.reports.noCostTrend")
    emptyIcon: "trending-up"
    columns: [
        { id: "ingredient", label: Tr.lang.t("inventory.reports.ingredient"), flex: 2, minWidth: 160, phoneRole: "title" },
        { id: "supplier", label: Tr.lang.t("inventory.reports.supplier"), flex: 2, minWidth: 140 },
        { id: "cost", label: Tr.lang.t("inventory.reports.currentCost"), numeric: true, flex: 2, minWidth: 140 },
        { id: "streak", label: Tr.lang.t("inventory.reports.priceStreak"), numeric: true, flex: 2, minWidth: 210 },
        { id: "suggestion", label: Tr.lang.t("inventory.reports.suggestion"), flex: 3, minWidth: 280 }
    ]
}
