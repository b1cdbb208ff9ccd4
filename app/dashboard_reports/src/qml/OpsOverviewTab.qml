import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The sales of the scope over its period: six key figures, the revenue by
// payment method and by category side by side (one under the other when the
// window is narrow), then the best-selling items.
Column {
    id: tab
    objectName: "opsOverviewTab"
    spacing: 16
    readonly property var model: sales
    readonly property bool awaiting: !sales.hasReport && sales.status !== ViewModel.Error
    readonly property bool failed: !sales.hasReport && sales.status === ViewModel.Error
    readonly property bool wide: (Window.window ? Window.window.width : tab.width) >= 1024

    OpsOverviewModel { id: sales; objectName: "opsOverviewModel" }
    // The lists the cards and their rows read, each read once per change: a
    // read of the model's list makes all of it into script values again.
    readonly property var payments: sales.payments
    readonly property var topItems: sales.topItems

    function toneOf(name) {
        return name === "warning" ? Theme.Warning : name === "info" ? Theme.Info : name === "accent" ? Theme.Accent : Theme.Neutral
    }
    function paymentColor(method, index) {
        const others = [Theme.accent, Theme.info, Theme.success, Theme.warning, Qt.tint(Theme.info, Qt.alpha(Theme.danger, 0.5)), Theme.danger]
        return method === "cash" ? Theme.success : method === "card" ? Theme.info
             : method === "digital_wallet" ? Qt.tint(Theme.info, Qt.alpha(Theme.danger, 0.5))
             : method === "mixed" ? Theme.warning
             : method === "talabat_online" ? Qt.tint(Theme.warning, Qt.alpha(Theme.danger, 0.45))
             : method === "talabat_cash" ? Qt.tint(Theme.warning, Qt.alpha(Theme.danger, 0.2))
             : others[index % 6]
    }

    component LegendEntry: Row {
        property var entry: ({})
        property int at: 0
        spacing: 6
        Rectangle { width: 10; height: 10; radius: 2; anchors.verticalCenter: parent.verticalCenter; color: tab.paymentColor(entry.method || "", at) }
        Text { text: entry.label || ""; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
        Text { text: Kit.lang.dashFigure(entry.amount || ""); font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
    }

    Column {
        width: tab.width
        spacing: 8
        DashLedgerStrip {
            objectName: "opsFigures"
            width: tab.width
            // The items-sold card says how many items it leaves out and holds the filter.
            items: sales.figures.map(s => ({ id: s.id, label: s.label, value: s.amount, format: s.format === "money" ? Kit.Money : Kit.Number,
                                             icon: s.icon, tone: tab.toneOf(s.tone), loading: tab.awaiting,
                                             hint: s.id === "line_items" ? sales.excludedCaption : "",
                                             trailing: s.id === "line_items" ? excludeTrigger : null }))
        }
        // What the revenue counts (the order totals, not the menu prices the
        // financial ledger sums), under the figures and wrapped as it needs:
        // in the revenue card's one footer line it was cut beside the sidebar.
        Item {
            objectName: "opsRevenueCaption"
            width: tab.width
            implicitHeight: revenueCaption.implicitHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: revenueCaption.text
            DashIcon {
                id: revenueCaptionIcon
                name: "info"; size: 14; color: Theme.textSecondary
                x: Tr.rightToLeft ? parent.width - width : 0
                y: (Math.min(revenueCaption.implicitHeight, 20) - height) / 2
            }
            Text {
                id: revenueCaption
                x: Tr.rightToLeft ? 0 : revenueCaptionIcon.width + 6
                width: parent.width - revenueCaptionIcon.width - 6
                text: Tr.lang.t("analytics.revenueCaption")
                font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
    Component {
        id: excludeTrigger
        OpsExcludeItemsControl { overview: sales; popover: excludePopover }
    }
    // The filter's list, made between the frames after the tab's first, or at
    // once when the trigger first opens it; then kept. Of no size, it takes no
    // place in the tab's column.
    DashDrawn { id: drawn }
    QtObject {
        id: excludePopover
        property Item anchor: null
        readonly property bool opened: excludeLater.item ? excludeLater.item.popover.opened : false
        function open() { const p = excludeLater.make().popover; p.anchor = anchor; p.open() }
        function close() { if (excludeLater.item) excludeLater.item.popover.close() }
    }
    DashLater {
        id: excludeLater
        ahead: drawn.done
        sourceComponent: Item { property alias popover: popover; OpsExcludePopover { id: popover } }
    }

    // Side by side, of equal width and height, from 1024 px; else one under the other.
    OpsEqualRow {
        width: tab.width
        gap: 16
        stacked: !tab.wide

        DashChartCard {
            objectName: "opsPaymentCard"
            title: Tr.lang.t("analytics.revenueByPayment")
            OpsChartBody {
                width: parent.width
                boxHeight: 0
                loading: tab.awaiting
                failed: tab.failed
                empty: sales.hasReport && tab.payments.length === 0
                emptyTitle: Tr.lang.t("analytics.noData")
                onRetry: sales.retry()
                chart: Item {
                    implicitHeight: 288 + legend.implicitHeight + 12
                    DashDonutChart {
                        objectName: "ops-payment-donut"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 288; height: 288
                        size: 230.4
                        // Nothing in the middle until a slice is pointed at or tapped: then its amount over its label.
                        centerValue: ""
                        centerLabel: ""
                        format: (v) => tab.payments.find(p => p.value === v)?.amount ?? ""
                        slices: tab.payments.map((p, i) => ({ label: p.label, value: p.value, color: tab.paymentColor(p.method, i) }))
                    }
                    // The legend under the donut: its lines centred, 16 between entries and 6 between lines.
                    // Each entry is made once and placed where its line puts it.
                    Item {
                        id: legend
                        objectName: "opsPaymentLegend"
                        y: 300
                        width: parent.width
                        // The lines are filled in order while the entries fit the width,
                        // once every entry is made; a mirrored page starts each line at its right.
                        function place() {
                            const n = entries.count
                            for (let i = 0; i < n; ++i) {
                                if (!entries.itemAt(i)) return
                            }
                            const rtl = legend.LayoutMirroring.enabled
                            let top = 0, first = 0
                            while (first < n) {
                                let end = first, used = 0
                                while (end < n) {
                                    const w = entries.itemAt(end).implicitWidth
                                    const need = end > first ? used + 16 + w : w
                                    if (end > first && need > legend.width) break
                                    used = need
                                    ++end
                                }
                                // Centred as a row anchored at the centre stands: each centre
                                // is taken on a whole pixel of its own width.
                                const centre = (v) => Math.floor(v) % 2 ? (v + 1) / 2 : v / 2
                                const left = centre(legend.width) - centre(used)
                                let at = 0, tall = 0
                                for (let i = first; i < end; ++i) {
                                    const e = entries.itemAt(i)
                                    e.x = rtl ? left + used - at - e.implicitWidth : left + at
                                    e.y = top
                                    at += e.implicitWidth + 16
                                    tall = Math.max(tall, e.implicitHeight)
                                }
                                top += tall + 6
                                first = end
                            }
                            legend.implicitHeight = n > 0 ? top - 6 : 0
                        }
                        onWidthChanged: place()
                        LayoutMirroring.onEnabledChanged: place()
                        Repeater {
                            id: entries
                            model: tab.payments
                            onItemAdded: legend.place()
                            onItemRemoved: legend.place()
                            delegate: LegendEntry {
                                required property var modelData
                                required property int index
                                entry: modelData
                                at: index
                                onImplicitWidthChanged: legend.place()
                            }
                        }
                    }
                }
            }
        }

        DashChartCard {
            objectName: "opsCategoryCard"
            title: Tr.lang.t("analytics.byCategory")
            OpsChartBody {
                width: parent.width
                loading: tab.awaiting
                failed: tab.failed
                empty: sales.hasReport && sales.categories.length === 0
                emptyTitle: Tr.lang.t("analytics.noData")
                onRetry: sales.retry()
                chart: OpsBarChart {
                    objectName: "ops-by-category"
                    bars: sales.categories
                    ticks: sales.categoryTicks
                    color: Theme.accent
                }
            }
        }
    }

    DashChartCard {
        objectName: "opsTopItems"
        width: tab.width
        title: Tr.lang.t("analytics.topItemsQty")
        Column {
            width: parent.width
            spacing: 8
            Repeater {
                model: tab.awaiting ? 5 : 0
                delegate: DashSkeleton { width: parent ? parent.width : 0; height: 36; radius: 8 }
            }
            // Made only when the read fails.
            Loader {
                active: tab.failed
                visible: active
                sourceComponent: DashErrorState { canRetry: true; onRetry: sales.retry() }
            }
            Loader {
                active: sales.hasReport && tab.topItems.length === 0
                visible: active
                width: parent.width
                sourceComponent: DashEmptyState { title: Tr.lang.t("analytics.noData") }
            }
            Repeater {
                model: tab.topItems
                delegate: Item {
                    id: itemRow
                    required property var modelData
                    required property int index
                    width: parent ? parent.width : 0
                    implicitHeight: 44
                    Row {
                        anchors.fill: parent
                        spacing: 12
                        Text {
                            width: 24; anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            text: itemRow.modelData.rank
                            font.family: Theme.mono.family; font.pixelSize: 12; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                        Text {
                            width: parent.width - 24 - money.width - soldText.implicitWidth - 36
                            anchors.verticalCenter: parent.verticalCenter
                            text: itemRow.modelData.name
                            font: Theme.bodyMedium; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                        }
                        Text {
                            id: soldText
                            anchors.verticalCenter: parent.verticalCenter
                            text: itemRow.modelData.sold
                            font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                        Text {
                            id: money
                            width: Math.max(96, implicitWidth + 8); anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            text: Kit.lang.dashFigure(itemRow.modelData.revenue)
                            font: Theme.font("monoStrong"); color: Theme.textPrimary; textFormat: Text.PlainText
                        }
                    }
                    Rectangle {
                        visible: itemRow.index < tab.topItems.length - 1
                        anchors.bottom: parent.bottom
                        width: parent.width; height: 1; color: Theme.divider
                    }
                }
            }
        }
    }
}
