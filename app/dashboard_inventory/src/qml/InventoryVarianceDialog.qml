import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The variance report of a finalized count: shrinkage, overage and the net
// value, and every counted row with its difference and reason.
DashDialog {
    id: dialog
    objectName: "inventoryVarianceDialog"
    property alias stocktakeId: report.stocktakeId
    maxWidth: 880

    VarianceModel { id: report }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 16
        Text { text: Tr.lang.t("inventory.variance.title"); font: Theme.paneTitle; color: Theme.textPrimary }
        Row {
            spacing: 16
            DashStatCard { width: 240; compact: true; label: Tr.lang.t("inventory.variance.shrinkage"); text: Kit.lang.money(report.shrinkage); tone: Theme.Danger }
            DashStatCard { width: 240; compact: true; label: Tr.lang.t("inventory.variance.overage"); text: Kit.lang.money(report.overage); tone: Theme.Success }
            DashStatCard { width: 240; compact: true; label: Tr.lang.t("inventory.variance.net"); text: Kit.lang.money(report.net) }
        }
        DashDataTable {
            objectName: "varianceRows"
            width: 832
            source: report.rows
            rowKeyRole: "id"
            pageSize: 8
            framed: true
            hideColumnsMenu: true
            loading: report.status === ViewModel.Loading
            columns: [
                { id: "name", label: Tr.lang.t("inventory.catalog.name"), flex: 2, minWidth: 160 },
                { id: "book", label: Tr.lang.t("inventory.stocktakes.book"), numeric: true, width: 120 },
                { id: "counted", label: Tr.lang.t("inventory.stocktakes.count"), numeric: true, width: 120 },
                { id: "variance", label: Tr.lang.t("inventory.stocktakes.variance"), numeric: true, width: 120 },
                { id: "value", label: Tr.lang.t("inventory.variance.value"), numeric: true, width: 120 },
                { id: "reason", label: Tr.lang.t("inventory.stocktakes.reason"), width: 140 }
            ]
        }
        Row {
            layoutDirection: Qt.RightToLeft
            width: 832
            DashButton { objectName: "varianceClose"; variant: Kit.Secondary; text: Tr.lang.t("inventory.variance.close"); onClicked: dialog.close() }
        }
    }
}
