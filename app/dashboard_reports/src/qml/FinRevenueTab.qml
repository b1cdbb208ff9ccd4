import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// How sales moved over the period, by day or month, or their typical hour of
// the day and day of the week: revenue, orders and discounts, each its own chart.
Column {
    id: tab
    objectName: "finRevenueTab"
    spacing: 16
    // The granularity, kept by the page.
    property alias granularity: revenue.granularity
    readonly property alias model: revenue
    readonly property bool wide: (Window.window ? Window.window.width : width) >= 1024

    RevenueModel { id: revenue; objectName: "revenueModel" }

    // The colour of a payment method in the revenue tip; any other method
    // takes the series colour of its place in the mix (as `paint` draws it).
    function paymentColor(method, rank, paint) {
        switch (method) {
        case "cash": return Theme.success
        case "card": return Theme.info
        case "digital_wallet": return Theme.mix(Theme.info, Theme.danger, 0.5)
        case "mixed": return Theme.warning
        case "talabat_online": return Theme.mix(Theme.warning, Theme.danger, 0.45)
        case "talabat_cash": return Theme.mix(Theme.warning, Theme.danger, 0.2)
        }
        return paint.seriesColorAt(rank)
    }

    component Card: DashChartCard {
        id: chartCard
        property string chartName
        property var values: []
        property bool line: false
        property int seriesIndex: 0
        property var axisLabel
        property real axisWidth: 64
        FinChartBody {
            awaitingFirst: revenue.awaitingFirst
            failed: revenue.failed
            retrying: revenue.loading
            empty: revenue.labels.length === 0
            emptyTitle: Tr.lang.t("analytics.noData")
            retryLabel: Tr.lang.t("common.retry")
            onRetry: revenue.retry()
            chart: FinChart {
                id: chartView
                objectName: chartCard.objectName.replace("Card", "Chart")
                labels: revenue.labels
                values: chartCard.values
                line: chartCard.line
                seriesIndex: chartCard.seriesIndex
                axisLabel: chartCard.axisLabel
                axisWidth: chartCard.axisWidth
                maxBarWidth: 56
                labelEvery: revenue.granularity === "peak_hours" ? 3 : 1
                tip: (i) => revenue.tip(chartCard.chartName, i).map(l => ({
                    label: l.label, value: l.value, strong: l.strong, gap: l.gap,
                    dot: l.method !== undefined ? tab.paymentColor(l.method, l.rank, chartView.paint) : undefined }))
            }
        }
    }

    // At the start edge, scrolling sideways when the tab is narrower than the control.
    Flickable {
        anchors.left: parent.left
        width: Math.min(tab.width, granularity.implicitWidth)
        height: granularity.implicitHeight
        contentWidth: granularity.implicitWidth
        clip: true
        interactive: contentWidth > width
        flickableDirection: Flickable.HorizontalFlick
        DashSegmentedControl {
            id: granularity
            objectName: "finGranularity"
            semanticLabel: Tr.lang.t("insights.revenue.granularity")
            options: revenue.granularities
            value: revenue.granularity
            onChanged: (value) => revenue.granularity = value
            onIntent: (value) => revenue.warmGranularity(value)
        }
    }
    // The revenue card stands at once; the orders and discounts cards rise in after it, one by one.
    Card {
        objectName: "finRevenueCard"
        chartName: "revenue"
        width: tab.width
        title: Tr.lang.t(revenue.granularity === "peak_hours" ? "analytics.revenueByHour"
                         : revenue.granularity === "peak_days" ? "analytics.revenueByWeekday" : "analytics.revenueOverTime")
        values: revenue.revenue
        line: revenue.granularity === "daily"
        seriesIndex: 0
        axisLabel: (v) => Kit.lang.moneyCompact(v)
    }
    Grid {
        width: tab.width
        columns: tab.wide ? 2 : 1
        columnSpacing: 16
        rowSpacing: 16
        readonly property real cell: tab.wide ? (width - 16) / 2 : width
        FinReveal {
            index: 0
            width: parent.cell
            Card {
                objectName: "finOrdersCard"
                chartName: "orders"
                width: parent.width
                title: Tr.lang.t(revenue.granularity === "peak_hours" ? "analytics.ordersByHour"
                                 : revenue.granularity === "peak_days" ? "analytics.ordersByWeekday" : "analytics.ordersOverTime")
                values: revenue.orders
                line: false
                seriesIndex: 1
                axisWidth: 36
                axisLabel: revenue.peak ? (v) => Kit.lang.figure(v, 1, 0) : (v) => Kit.lang.figure(v, 0, 0)
            }
        }
        FinReveal {
            index: 1
            width: parent.cell
            Card {
                objectName: "finDiscountsCard"
                chartName: "discounts"
                width: parent.width
                title: Tr.lang.t(revenue.granularity === "peak_hours" ? "analytics.discountsByHour"
                                 : revenue.granularity === "peak_days" ? "analytics.discountsByWeekday" : "analytics.discountsOverTime")
                values: revenue.discounts
                line: !revenue.peak
                seriesIndex: 3
                axisLabel: (v) => Kit.lang.moneyCompact(v)
            }
        }
    }
}
