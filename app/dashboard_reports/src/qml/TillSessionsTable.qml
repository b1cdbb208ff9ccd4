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
    // The page's scrolling view: only the rows in its sight are made.
    property Flickable visibleIn: null
    // Laid out in its page (the page tells when its body stands under its header).
    property bool placed: y > 0
    // The search box and the export stand inside the card, clear of its border.
    implicitHeight: table.implicitHeight + 32
    radius: 16
    color: Theme.surface; border.color: Theme.border

    DashDataTable {
        id: table
        objectName: "tillSessionsTable"
        x: 16
        y: 16
        width: card.width - 32
        source: card.model.rows
        rowKeyRole: "id"
        // A session is read by its day, branch, teller and opening: a branch
        // opens several tills a day, and the day and branch alone read alike.
        rowLabel: (record) => [record.business_date, record.branch_name, record.teller_name, record.opened_at]
                                  .filter((part) => part !== undefined && part !== null && String(part).length > 0).join(", ")
        pageSize: 50
        visibleIn: card.visibleIn
        placed: card.placed
        loading: card.model.awaitingFirst
        error: card.model.failure
        canRetry: card.model.canRetry
        retrying: card.model.retrying
        onRetry: card.model.retry()
        searchHint: Tr.lang.t("reports.tills.search")
        emptyTitle: Tr.lang.t("reports.tills.empty")
        cellViews: ({ cash_discrepancy: varianceCell, closed_at: closedCell })
        columns: [
            { id: "business_date", sortRole: "business_date_key", label: Tr.lang.t("reports.tills.businessDate"), flex: 1, minWidth: 136, phoneRole: "title" },
            { id: "branch_name", label: Tr.lang.t("reports.tills.branch"), flex: 1, minWidth: 128 },
            { id: "branch_code", sortRole: "branch_code_key", label: Tr.lang.t("reports.tills.branchRef"), flex: 1, minWidth: 112 },
            { id: "teller_name", label: Tr.lang.t("reports.tills.user"), flex: 1, minWidth: 144 },
            { id: "opened_at", sortRole: "opened_at_key", label: Tr.lang.t("reports.tills.openedAt"), flex: 1, minWidth: 160 },
            { id: "opening_cash", sortRole: "opening_cash_key", label: Tr.lang.t("reports.tills.openingAmount"), numeric: true, flex: 1, minWidth: 128 },
            { id: "net_cash_payment", sortRole: "net_cash_payment_key", label: Tr.lang.t("reports.tills.netCash"), numeric: true, flex: 1, minWidth: 128 },
            { id: "pay_ins", sortRole: "pay_ins_key", label: Tr.lang.t("reports.tills.payIns"), numeric: true, flex: 1, minWidth: 128 },
            { id: "pay_outs", sortRole: "pay_outs_key", label: Tr.lang.t("reports.tills.payOuts"), numeric: true, flex: 1, minWidth: 128 },
            { id: "cash_drops", sortRole: "cash_drops_key", label: Tr.lang.t("reports.tills.cashDrops"), numeric: true, flex: 1, minWidth: 128 },
            { id: "cash_adjustments", sortRole: "cash_adjustments_key", label: Tr.lang.t("reports.tills.adjustments"), numeric: true, flex: 1, minWidth: 128 },
            { id: "closing_cash_declared", sortRole: "closing_cash_declared_key", label: Tr.lang.t("reports.tills.closingAmount"), numeric: true, flex: 1, minWidth: 128 },
            { id: "closing_cash_system", sortRole: "closing_cash_system_key", label: Tr.lang.t("reports.tills.expectedAmount"), numeric: true, flex: 1, minWidth: 128 },
            { id: "cash_discrepancy", sortRole: "cash_discrepancy_key", label: Tr.lang.t("reports.tills.variance"), numeric: true, flex: 1, minWidth: 136 },
            { id: "orders_count", sortRole: "orders_count_key", label: Tr.lang.t("reports.tills.orders"), numeric: true, flex: 1, minWidth: 96 },
            { id: "net_sales", sortRole: "net_sales_key", label: Tr.lang.t("reports.tills.sales"), numeric: true, flex: 1, minWidth: 128 },
            { id: "closed_at", sortRole: "closed_at_key", label: Tr.lang.t("reports.tills.closedAt"), flex: 1, minWidth: 264 }
        ]
    }

    // When the session closed, with a neutral badge while it is still open
    // or when it was closed by force; the two wrap when narrow.
    Component {
        id: closedCell
        Item {
            id: closing
            readonly property var record: parent && parent.record ? parent.record : ({})
            // 8 between the two on a line, 4 between lines: the flow keeps 4
            // and the time carries the other 4 on its side towards the badge.
            Flow {
                id: closedFlow
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    readonly property real gap: 4
                    visible: text.length > 0
                    width: Math.min(implicitWidth, closing.width)
                    leftPadding: closedFlow.effectiveLayoutDirection === Qt.RightToLeft ? gap : 0
                    rightPadding: closedFlow.effectiveLayoutDirection === Qt.RightToLeft ? 0 : gap
                    text: closing.record.closed_time || ""
                    font: Theme.body; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                }
                DashBadge {
                    objectName: "tillClosedBadge"
                    visible: (closing.record.closed_badge || "").length > 0
                    label: closing.record.closed_badge || ""
                }
            }
        }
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
