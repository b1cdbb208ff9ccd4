import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// Every till session of the period in one searchable, sortable table of 50
// rows a page; any column can be hidden.
Rectangle {
    id: card
    objectName: "tillSessionsCard"
    property var model: null
    implicitHeight: table.implicitHeight + 16
    radius: 16
    color: Theme.surface; border.color: Theme.border

    DashDataTable {
        id: table
        objectName: "tillSessionsTable"
        y: 8
        width: card.width
        source: card.model.rows
        rowKeyRole: "id"
        pageSize: 50
        loading: card.model.awaitingFirst
        error: card.model.failure
        canRetry: card.model.canRetry
        retrying: card.model.retrying
        onRetry: card.model.retry()
        searchHint: Tr.lang.t("reports.tills.search")
        emptyTitle: Tr.lang.t("reports.tills.empty")
        cellViews: ({ cash_discrepancy: varianceCell })
        columns: [
            { id: "business_date", label: Tr.lang.t("reports.tills.businessDate"), flex: 1, minWidth: 136, phoneRole: "title" },
            { id: "branch_name", label: Tr.lang.t("reports.tills.branch"), flex: 1, minWidth: 128 },
            { id: "branch_code", label: Tr.lang.t("reports.tills.branchRef"), flex: 1, minWidth: 112 },
            { id: "teller_name", label: Tr.lang.t("reports.tills.user"), flex: 1, minWidth: 144 },
            { id: "opened_at", label: Tr.lang.t("reports.tills.openedAt"), flex: 1, minWidth: 160 },
            { id: "opening_cash", label: Tr.lang.t("reports.tills.openingAmount"), numeric: true, flex: 1, minWidth: 128 },
            { id: "net_cash_payment", label: Tr.lang.t("reports.tills.netCash"), numeric: true, flex: 1, minWidth: 128 },
            { id: "pay_ins", label: Tr.lang.t("reports.tills.payIns"), numeric: true, flex: 1, minWidth: 128 },
            { id: "pay_outs", label: Tr.lang.t("reports.tills.payOuts"), numeric: true, flex: 1, minWidth: 128 },
            { id: "cash_drops", label: Tr.lang.t("reports.tills.cashDrops"), numeric: true, flex: 1, minWidth: 128 },
            { id: "cash_adjustments", label: Tr.lang.t("reports.tills.adjustments"), numeric: true, flex: 1, minWidth: 128 },
            { id: "closing_cash_declared", label: Tr.lang.t("reports.tills.closingAmount"), numeric: true, flex: 1, minWidth: 128 },
            { id: "closing_cash_system", label: Tr.lang.t("reports.tills.expectedAmount"), numeric: true, flex: 1, minWidth: 128 },
            { id: "cash_discrepancy", label: Tr.lang.t("reports.tills.variance"), numeric: true, flex: 1, minWidth: 136 },
            { id: "orders_count", label: Tr.lang.t("reports.tills.orders"), numeric: true, flex: 1, minWidth: 96 },
            { id: "net_sales", label: Tr.lang.t("reports.tills.sales"), numeric: true, flex: 1, minWidth: 128 },
            { id: "closed_at", label: Tr.lang.t("reports.tills.closedAt"), flex: 1, minWidth: 264 }
        ]
    }

    // A short till in the danger colour, an over till in the warning colour,
    // each mixed halfway toward the text colour and read out in words.
    Component {
        id: varianceCell
        Item {
            id: variance
            readonly property var record: parent && parent.record ? parent.record : ({})
            readonly property int tone: variance.record.variance_tone || 0
            Text {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: Kit.lang.dashFigure(variance.record.cash_discrepancy || "")
                font: variance.tone !== 0 ? Theme.monoMedium : Theme.mono
                color: variance.tone < 0 ? Theme.mix(Theme.danger, Theme.textPrimary, 0.5)
                     : variance.tone > 0 ? Theme.mix(Theme.warning, Theme.textPrimary, 0.5) : Theme.textPrimary
                textFormat: Text.PlainText
                Accessible.name: variance.record.variance_spoken || ""
            }
        }
    }
}
