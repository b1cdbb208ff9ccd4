import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// One ranking of the operations report (tellers, waiters or branches): the
// revenues as bars, largest first (the ten largest of the tellers and of the
// waiters, every branch), then every row in the service's order.
Column {
    id: tab
    objectName: "opsStaffTab"
    property alias kind: staff.kind
    readonly property var model: staff
    spacing: 16

    readonly property bool awaiting: !staff.hasList && staff.status !== ViewModel.Error
    readonly property bool failed: staff.status === ViewModel.Error
    // The page's scrolling view the tab stands in: the table makes only the rows in its sight.
    property Flickable visibleIn: null
    // Laid out in its page: the page tells when its body stands under its
    // header. The tab leads the body, so its own place there is 0 either way.
    property bool placed: false

    DashChartCard {
        objectName: "opsChart"
        width: tab.width
        title: Tr.lang.t(tab.kind === "tellers" ? "analytics.revenueByTeller"
                         : tab.kind === "waiters" ? "analytics.revenueByWaiter" : "analytics.revenueByBranch")
        Item {
            id: chartBox
            width: parent.width
            implicitHeight: 288
            // The placeholder, the failure or the empty state: only the one that shows is made.
            readonly property string state_: tab.awaiting ? "loading" : tab.failed ? "failed"
                                           : staff.hasList && staff.bars.length === 0 ? "empty" : ""
            Loader {
                active: chartBox.state_.length > 0
                visible: active
                x: chartBox.state_ === "loading" ? 0 : (chartBox.width - width) / 2
                y: chartBox.state_ === "loading" ? 0 : (chartBox.height - height) / 2
                sourceComponent: chartBox.state_ === "loading" ? skeleton : chartBox.state_ === "failed" ? failure : nothing
            }
            Component {
                id: skeleton
                DashSkeleton { width: chartBox.width; height: chartBox.height; radius: 8 }
            }
            Component {
                id: failure
                DashErrorState { canRetry: true; onRetry: staff.retry() }
            }
            Component {
                id: nothing
                DashEmptyState { title: Tr.lang.t("analytics.noData"); icon: "bar-chart-3" }
            }
            // Tellers and waiters as rows of bars; branches stand as columns.
            // Only the kind's chart is made, once its bars are in.
            Loader {
                anchors.fill: parent
                active: staff.hasList && staff.bars.length > 0
                sourceComponent: tab.kind === "branches" ? branchBars : staffBars
            }
            Component {
                id: staffBars
                OpsHBarChart {
                    objectName: "opsBars"
                    bars: staff.bars
                    ticks: staff.ticks
                    color: tab.kind === "tellers" ? Theme.success : Theme.mix(Theme.info, Theme.danger, 0.5)
                }
            }
            Component {
                id: branchBars
                OpsBarChart {
                    objectName: "opsBranchBars"
                    bars: staff.bars
                    ticks: staff.ticks
                    color: Theme.accent
                }
            }
        }
    }

    Rectangle {
        id: tableCard
        objectName: "opsTableCard"
        width: tab.width
        implicitHeight: card.implicitHeight + 40
        radius: 16
        color: Theme.surface; border.color: Theme.border
        Column {
            id: card
            y: 20
            width: parent.width
            spacing: 16
            Text {
                x: 20; width: parent.width - 40
                text: Tr.lang.t(tab.kind === "tellers" ? "analytics.tellerDetails"
                                 : tab.kind === "waiters" ? "analytics.waiterDetails" : "analytics.branchDetails")
                font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            DashDataTable {
                objectName: "opsTable"
                width: parent.width
                // Only the rows the page shows are made; the rest as it scrolls to them.
                // Once the page, the tab and the card have put it in its place
                // (under the chart and under the card's title).
                visibleIn: tab.visibleIn
                placed: tab.placed && tableCard.y > 0 && y > 0
                source: staff.rows
                rowKeyRole: "id"
                pageSize: 50
                hideColumnsMenu: true
                loading: tab.awaiting
                error: tab.failed ? staff.errorText : ""
                canRetry: true
                onRetry: staff.retry()
                emptyTitle: Tr.lang.t("analytics.noData")
                // Names in the medium weight, takings in the strong figures, as in every report table.
                cellViews: ({ name: nameCell, revenue: revenueCell })
                columns: tab.kind === "tellers" ? [
                    { id: "name", label: Tr.lang.t("tills.teller"), flex: 2, minWidth: 120, phoneRole: "title" },
                    { id: "orders", label: Tr.lang.t("dashboard.orders"), numeric: true, flex: 1, minWidth: 80 },
                    { id: "revenue", label: Tr.lang.t("dashboard.revenue"), numeric: true, flex: 1, minWidth: 120 },
                    { id: "aov", label: Tr.lang.t("analytics.aov"), numeric: true, flex: 1, minWidth: 120 },
                    { id: "voided", label: Tr.lang.t("orders.voided"), numeric: true, flex: 1, minWidth: 96 },
                    { id: "tills", label: Tr.lang.t("nav.tills"), numeric: true, flex: 1, minWidth: 80 }
                ] : tab.kind === "waiters" ? [
                    { id: "name", label: Tr.lang.t("tills.waiter"), flex: 2, minWidth: 120, phoneRole: "title" },
                    { id: "orders", label: Tr.lang.t("dashboard.orders"), numeric: true, flex: 1, minWidth: 80 },
                    { id: "revenue", label: Tr.lang.t("dashboard.revenue"), numeric: true, flex: 1, minWidth: 120 },
                    { id: "aov", label: Tr.lang.t("analytics.aov"), numeric: true, flex: 1, minWidth: 120 },
                    { id: "items", label: Tr.lang.t("analytics.itemsSold"), numeric: true, flex: 1, minWidth: 96 },
                    { id: "ipo", label: Tr.lang.t("analytics.itemsPerOrder"), numeric: true, flex: 1, minWidth: 96 },
                    { id: "voided", label: Tr.lang.t("orders.voided"), numeric: true, flex: 1, minWidth: 96 }
                ] : [
                    { id: "name", label: Tr.lang.t("nav.branches"), flex: 2, minWidth: 120, phoneRole: "title" },
                    { id: "orders", label: Tr.lang.t("dashboard.orders"), numeric: true, flex: 1, minWidth: 80 },
                    { id: "revenue", label: Tr.lang.t("dashboard.revenue"), numeric: true, flex: 1, minWidth: 120 },
                    { id: "aov", label: Tr.lang.t("analytics.aov"), numeric: true, flex: 1, minWidth: 120 },
                    { id: "void", label: Tr.lang.t("analytics.voidRate"), numeric: true, flex: 1, minWidth: 96 }
                ]
            }
            Text {
                objectName: "opsCoverage"
                x: 16; width: parent.width - 32
                visible: staff.coverage.length > 0
                text: staff.coverage
                font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
        }
    }

    Component { id: nameCell; ReportNameCell { objectName: "opsStaffName" } }
    Component { id: revenueCell; ReportFigureCell { objectName: "opsStaffRevenue"; role: "revenue" } }

    // Declared last, so it is completed first: with its answer already held it
    // has its rows before the chart's and the table's places are made, which
    // then make the chart and the rows at once rather than a placeholder first.
    OpsStaffModel { id: staff; objectName: "opsStaffModel" }
}
