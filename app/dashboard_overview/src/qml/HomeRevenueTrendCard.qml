import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The period's revenue over time, by the hour for a day, else by the day.
DashChartCard {
    id: card
    objectName: "homeRevenueTrend"
    required property var home
    readonly property var state: home.trend
    readonly property var values: state.values || []
    title: Tr.lang.t("dashboard.revenueTrend")
    Item {
        width: parent.width
        height: card.state.awaiting ? 256 : (card.state.failed || card.values.length === 0 ? box.implicitHeight : 256)
        HomeSkeleton { visible: card.state.awaiting; height: 256 }
        HomeStateBox {
            id: box
            visible: !card.state.awaiting && (card.state.failed || card.values.length === 0)
            width: parent.width
            height: implicitHeight
            DashErrorState {
                objectName: "homeTrendFailed"
                visible: card.state.failed
                width: parent.width
                title: Tr.lang.t("dashboard.trendFailed")
                canRetry: true
                retrying: card.state.loading
                retryLabel: Tr.lang.t("common.retry")
                onRetry: card.home.retryTrend()
            }
            DashEmptyState {
                objectName: "homeTrendEmpty"
                visible: !card.state.failed
                width: parent.width
                title: Tr.lang.t("dashboard.noSalesPeriod")
            }
        }
        DashLineChart {
            objectName: "homeTrendChart"
            visible: !card.state.awaiting && !card.state.failed && card.values.length > 0
            width: parent.width
            height: 256
            labels: card.state.labels || []
            // The chart's axis writes plain figures: give it pounds so that the axis
            // reads in the currency's units; the hover shows the full money.
            series: [{ name: Tr.lang.t("dashboard.revenue"), values: card.values.map(v => v / 100), color: Theme.accent }]
            tipFormat: (v) => Kit.lang.money(Math.round(v * 100))
        }
    }
}
