import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The period's sales by channel: revenue as bars against the largest channel,
// then orders, revenue and average order per channel.
Column {
    id: tab
    objectName: "finChannelTab"
    spacing: 16

    ChannelsModel { id: channels; objectName: "channelsModel" }

    DashChartCard {
        objectName: "finChannelChart"
        width: tab.width
        title: Tr.lang.t("insights.channels.title")
        Column {
            width: parent.width
            spacing: 12
            Text {
                visible: channels.hasList && channels.bars.length === 0
                text: Tr.lang.t("insights.channels.noData")
                font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
            }
            Repeater {
                model: channels.bars
                delegate: Item {
                    id: bar
                    required property var modelData
                    width: parent ? parent.width : 0
                    implicitHeight: 28
                    Text {
                        id: name
                        width: 140
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: bar.modelData.label
                        font: Theme.body; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                    }
                    Rectangle {
                        anchors.left: name.right; anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        height: 16; radius: 4
                        // A channel far below the largest still shows a sliver.
                        width: Math.max(4, (bar.width - 140 - 8 - 16 - figure.implicitWidth) * bar.modelData.share)
                        color: Theme.accent
                    }
                    Text {
                        id: figure
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: Kit.lang.dashFigure(bar.modelData.value)
                        font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText
                    }
                }
            }
        }
    }

    DashDataTable {
        objectName: "finChannelTable"
        width: tab.width
        source: channels.rows
        rowKeyRole: "code"
        pageSize: 50
        hideColumnsMenu: true
        framed: true
        loading: !channels.hasList && channels.status !== ViewModel.Error
        error: channels.status === ViewModel.Error ? channels.errorText : ""
        canRetry: true
        onRetry: channels.retry()
        emptyTitle: Tr.lang.t("insights.channels.noData")
        columns: [
            { id: "channel", label: Tr.lang.t("insights.channels.channel"), flex: 1, minWidth: 120, phoneRole: "title" },
            { id: "orders", label: Tr.lang.t("insights.channels.orders"), numeric: true, flex: 1, minWidth: 120 },
            { id: "revenue", label: Tr.lang.t("insights.columns.revenue"), numeric: true, flex: 1, minWidth: 120 },
            { id: "aov", label: Tr.lang.t("insights.channels.aov"), numeric: true, flex: 1, minWidth: 120 }
        ]
    }
}
