import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// How sales moved over the period, by day or month, or their typical hour of
// the day and day of the week: revenue, orders and discounts.
Column {
    id: tab
    objectName: "finRevenueTab"
    spacing: 16
    // The granularity, kept by the page.
    property alias granularity: revenue.granularity

    RevenueModel { id: revenue; objectName: "revenueModel" }

    component Chart: DashChartCard {
        id: chartCard
        property var values: []
        property bool money: false
        property color tone: Theme.accent
        width: tab.width
        DashErrorState {
            visible: revenue.status === ViewModel.Error
            width: parent.width
            message: revenue.errorText
            canRetry: true
            retryLabel: Tr.lang.t("common.retry")
            onRetry: revenue.retry()
        }
        Text {
            visible: revenue.hasData && chartCard.values.length === 0
            text: Tr.lang.t("insights.channels.noData")
            font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
        }
        DashLineChart {
            visible: revenue.hasData && chartCard.values.length > 0
            width: parent.width
            height: 220
            labels: revenue.labels
            // Money is drawn in pounds so the axis reads in the currency's units; the tip shows full money.
            series: [{ name: chartCard.title, values: chartCard.money ? chartCard.values.map(v => v / 100) : chartCard.values,
                       color: chartCard.tone }]
            tipFormat: chartCard.money ? (v) => Kit.lang.money(Math.round(v * 100)) : (v) => Kit.lang.figure(v, 1, 0)
        }
    }

    DashSegmentedControl {
        objectName: "finGranularity"
        semanticLabel: Tr.lang.t("insights.revenue.granularity")
        options: revenue.granularities
        value: revenue.granularity
        onChanged: (value) => revenue.granularity = value
    }
    Chart {
        objectName: "finRevenueChart"
        title: Tr.lang.t(revenue.granularity === "peak_hours" ? "insights.revenue.revenueByHour"
                         : revenue.granularity === "peak_days" ? "insights.revenue.revenueByWeekday" : "insights.revenue.revenueOverTime")
        values: revenue.revenue
        money: true
    }
    Chart {
        objectName: "finOrdersChart"
        title: Tr.lang.t(revenue.peak ? "insights.revenue.ordersPerDay" : "insights.revenue.orders")
        values: revenue.orders
        tone: Theme.info
    }
    Chart {
        objectName: "finDiscountsChart"
        title: Tr.lang.t("insights.revenue.discounts")
        values: revenue.discounts
        money: true
        tone: Theme.warning
    }
}
