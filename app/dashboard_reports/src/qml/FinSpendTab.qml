import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// What was spent with each supplier over the period, in the service's order,
// on the stock reports' own table.
InventoryReportTable {
    id: table
    objectName: "finSpendTable"
    property StockCostsModel model
    heads: [{ label: Tr.lang.t("inventory.reports.supplier"), numeric: false },
            { label: Tr.lang.t("inventory.reports.orders"), numeric: true },
            { label: Tr.lang.t("inventory.reports.totalSpend"), numeric: true }]
    source: model.spendRows
    loading: model.awaiting
    error: model.status === ViewModel.Error ? model.errorText : ""
    refreshing: model.refreshing
    onRetry: model.retry()
    emptyTitle: Tr.lang.t("inventory.reports.noDataPeriod")
}
