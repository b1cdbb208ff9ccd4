import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The period's sales by channel: a bar of revenue per channel, then orders,
// revenue and average order per channel, in the service's order.
Column {
    id: tab
    objectName: "finChannelTab"
    spacing: 16

    readonly property alias model: channels
    ChannelsModel { id: channels; objectName: "channelsModel" }

    DashChartCard {
        objectName: "finChannelChartCard"
        width: tab.width
        title: Tr.lang.t("analytics.revenueByChannel")
        FinChartBody {
            awaitingFirst: channels.awaitingFirst
            failed: channels.failed
            retrying: channels.loading
            empty: channels.chartLabels.length === 0
            emptyTitle: Tr.lang.t("analytics.noData")
            retryLabel: Tr.lang.t("common.retry")
            onRetry: channels.retry()
            chart: FinChart {
                objectName: "finChannelChart"
                labels: channels.chartLabels
                values: channels.chartValues
                line: false
                axisLabel: (v) => Kit.lang.moneyCompact(v)
                tip: (i) => channels.tip(i)
                labelEvery: 1
                axisWidth: 64
                maxBarWidth: 72
            }
        }
    }

    DashChartCard {
        objectName: "finChannelTableCard"
        width: tab.width
        title: Tr.lang.t("analytics.channelDetails")
        DashDataTable {
            objectName: "finChannelTable"
            width: parent.width
            framed: false
            source: channels.rows
            rowKeyRole: "code"
            pageSize: 50
            hideColumnsMenu: true
            loading: !channels.hasList && channels.status !== ViewModel.Error
            error: channels.status === ViewModel.Error ? channels.errorText : ""
            canRetry: true
            retrying: channels.loading
            onRetry: channels.retry()
            emptyTitle: Tr.lang.t("analytics.noData")
            cellViews: ({ channel: channelCell, revenue: revenueCell })
            columns: [
                { id: "channel", label: Tr.lang.t("orders.channel"), flex: 1, minWidth: 120, phoneRole: "title" },
                { id: "orders", label: Tr.lang.t("dashboard.orders"), numeric: true, flex: 1, minWidth: 120 },
                { id: "revenue", label: Tr.lang.t("dashboard.revenue"), numeric: true, flex: 1, minWidth: 120 },
                { id: "aov", label: Tr.lang.t("analytics.aov"), numeric: true, flex: 1, minWidth: 120 }
            ]
        }
    }

    Component { id: channelCell; ReportNameCell { role: "channel" } }
    Component { id: revenueCell; ReportFigureCell { role: "revenue" } }
}
