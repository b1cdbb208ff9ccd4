import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// What was spent with each supplier over the period, in the service's order.
DashDataTable {
    id: table
    objectName: "finSpendTable"
    property StockCostsModel model
    source: model.spendRows
    rowKeyRole: "key"
    pageSize: 25
    hideColumnsMenu: true
    framed: true
    loading: model.awaiting
    error: model.status === ViewModel.Error ? model.errorText : ""
    canRetry: true
    onRetry: model.retry()
    emptyTitle: Tr.lang.t("inventory.reports.noDataPeriod")
    columns: [
        { id: "supplier", label: Tr.lang.t("inventory.reports.supplier"), flex: 1, minWidth: 120, phoneRole: "title" },
        { id: "orders", label: Tr.lang.t("inventory.reports.orders"), numeric: true, flex: 1, minWidth: 120 },
        { id: "totalSpend", label: Tr.lang.t("inventory.reports.totalSpend"), numeric: true, flex: 1, minWidth: 120 }
    ]
}
