import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Overview

// The delivery strip (revenue, delivered orders, average ticket, fees) over
// one card per channel, paired two to a row on windows from 640 px wide.
// Given its report ({revenue, orders, avg, fees, maxRevenue, channels, each
// channel with its label key, default label and icon}) and loading flag by
// its caller.
Column {
    id: strip
    property var report: ({})
    property bool loading: false
    readonly property var channels: loading ? [] : (report.channels || [])
    readonly property bool paired: (Window.window ? Window.window.width : width) >= 640
    readonly property real cardWidth: paired ? (width - 16) / 2 : width
    spacing: 16

    DashLedgerStrip {
        objectName: "homeDeliveryStrip"
        width: parent.width
        items: [
            { id: "rev", label: Tr.lang.t("delivery.revenue"), value: strip.report.revenue || 0, format: Kit.Money, icon: "coins", loading: strip.loading },
            { id: "orders", label: Tr.lang.t("delivery.deliveredOrders"), value: strip.report.orders || 0, format: Kit.Number, icon: "receipt", loading: strip.loading },
            { id: "avg", label: Tr.lang.t("dashboard.avgTicket"), value: strip.report.avg || 0, format: Kit.Money, icon: "trending-up", loading: strip.loading },
            { id: "fees", label: Tr.lang.t("delivery.fees"), value: strip.report.fees || 0, format: Kit.Money, icon: "truck", loading: strip.loading }
        ]
    }
    Grid {
        visible: strip.loading
        width: parent.width
        columns: strip.paired ? 2 : 1
        columnSpacing: 16; rowSpacing: 16
        Repeater {
            model: 2
            delegate: DashCard {
                objectName: "deliveryChannelSkeleton"
                width: strip.cardWidth
                Column {
                    width: parent.width
                    spacing: 12
                    DashSkeleton { width: 128; height: 16; radiusValue: 8 }
                    DashSkeleton { width: 112; height: 28; radiusValue: 8 }
                    DashSkeleton { width: parent.width; height: 6; radiusValue: 8 }
                }
            }
        }
    }
    Repeater {
        // Rows of two (or of one on narrow windows), cards of a row level.
        model: Math.ceil(strip.channels.length / (strip.paired ? 2 : 1))
        delegate: HomeEqualRow {
            id: pair
            required property int index
            readonly property int per: strip.paired ? 2 : 1
            width: strip.width
            height: implicitHeight
            flex: strip.paired ? [1, 1] : [1]
            gap: 16
            rightToLeft: Tr.lang.rightToLeft
            Repeater {
                model: strip.channels.slice(pair.index * pair.per, pair.index * pair.per + pair.per)
                delegate: DashCard {
                    id: channelCard
                    required property var modelData
                    objectName: "delivery-channel-" + modelData.channel
                    // A channel the service names that the page does not know shows its own text.
                    readonly property string name: modelData.labelKey ? Tr.lang.t(modelData.labelKey) : modelData.channel
                    Column {
                        width: parent.width
                        spacing: 12
                        Item {
                            width: parent.width
                            implicitHeight: 20
                            // The channel read with its share of the revenue.
                            Accessible.role: Accessible.StaticText
                            Accessible.name: Kit.lang.text("common.captioned", { label: channelCard.name, value: channelCard.modelData.share })
                            Row {
                                anchors.left: parent.left
                                spacing: 6
                                DashIcon { name: channelCard.modelData.icon || "store"; anchors.verticalCenter: parent.verticalCenter }
                                Text {
                                    objectName: "deliveryChannelName-" + channelCard.modelData.channel
                                    text: channelCard.name
                                    font: Theme.body; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
                                }
                            }
                            Text {
                                anchors.right: parent.right
                                text: channelCard.modelData.share
                                textFormat: Text.PlainText
                                font: Theme.mono; color: Theme.textSecondary
                            }
                        }
                        DashConciseValue {
                            width: parent.width
                            fullText: Kit.lang.money(channelCard.modelData.revenue)
                            shortText: Kit.lang.moneyCompact(channelCard.modelData.revenue)
                            font: Theme.statFigure(24)
                            caption: Tr.lang.t("delivery.revenue")
                        }
                        DashProgressBar {
                            objectName: "deliveryShare-" + channelCard.modelData.channel
                            width: parent.width
                            max: strip.report.maxRevenue || 1
                            value: channelCard.modelData.bar
                            label: Kit.lang.text("grid.fieldOf", { label: Tr.lang.t("delivery.revenueShare"), name: channelCard.name })
                        }
                        Flow {
                            width: parent.width
                            spacing: 12
                            Text {
                                text: Tr.lang.t("delivery.deliveredOrders") + " " + Kit.lang.dashFigure(Kit.lang.number(channelCard.modelData.orders))
                                textFormat: Text.PlainText
                                font: Theme.meta; color: Theme.textSecondary
                                Accessible.role: Accessible.StaticText
                                Accessible.name: Kit.lang.text("common.captioned", { label: Tr.lang.t("delivery.deliveredOrders"), value: Kit.lang.number(channelCard.modelData.orders) })
                            }
                            Text {
                                text: Tr.lang.t("delivery.fees") + " " + Kit.lang.money(channelCard.modelData.fees)
                                textFormat: Text.PlainText
                                font: Theme.meta; color: Theme.textSecondary
                                Accessible.role: Accessible.StaticText
                                Accessible.name: Kit.lang.text("common.captioned", { label: Tr.lang.t("delivery.fees"), value: Kit.lang.money(channelCard.modelData.fees) })
                            }
                            DashStatusPill {
                                visible: channelCard.modelData.cancelled > 0
                                compact: true; tone: Theme.Warning
                                label: Kit.lang.dashFigure(Kit.lang.number(channelCard.modelData.cancelled)) + " " + Tr.lang.t("delivery.cancelled")
                                Accessible.role: Accessible.StaticText
                                Accessible.name: label
                            }
                        }
                    }
                }
            }
        }
    }
}
