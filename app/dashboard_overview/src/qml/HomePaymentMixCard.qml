import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// How the period was paid: a donut of the payment methods, largest first,
// with one legend line each (label, amount, share).
DashChartCard {
    id: card
    objectName: "homePaymentMix"
    required property var home
    readonly property var slices: home.payments
    readonly property real sum: slices.reduce((a, s) => a + s.value, 0)
    readonly property bool showBox: !home.kpiLoading && (home.paymentsFailed || slices.length === 0)
    title: Tr.lang.t("dashboard.payments")

    // The colour of a method; methods without their own take the chart colours in slice order.
    function chartColor(i) {
        const palette = [Theme.accent, Theme.info, Theme.success, Theme.warning, Theme.mix(Theme.info, Theme.danger, 0.5), Theme.danger]
        return palette[i % 6]
    }
    function methodColor(method, i) {
        switch (method) {
        case "cash": return Theme.success
        case "card": return Theme.info
        case "wallet":
        case "digital_wallet": return Theme.mix(Theme.info, Theme.danger, 0.5)
        case "mixed": return Theme.warning
        case "talabat_online": return Theme.mix(Theme.warning, Theme.danger, 0.45)
        case "talabat_cash": return Theme.mix(Theme.warning, Theme.danger, 0.2)
        }
        return chartColor(i)
    }

    Item {
        width: parent.width
        height: card.home.kpiLoading ? 256 : card.showBox ? box.implicitHeight : data.implicitHeight
        HomeSkeleton { visible: card.home.kpiLoading; height: 256 }
        HomeStateBox {
            id: box
            visible: card.showBox
            width: parent.width
            height: implicitHeight
            DashErrorState {
                objectName: "homePaymentsFailed"
                visible: card.home.paymentsFailed
                width: parent.width
                title: Tr.lang.t("dashboard.paymentsFailed")
                canRetry: true
                retryLabel: Tr.lang.t("common.retry")
                onRetry: card.home.retryPayments()
            }
            DashEmptyState {
                objectName: "homePaymentsEmpty"
                visible: !card.home.paymentsFailed
                width: parent.width
                title: Tr.lang.t("dashboard.noSalesPeriod")
            }
        }
        Column {
            id: data
            visible: !card.home.kpiLoading && !card.showBox
            width: parent.width
            spacing: 12
            DashDonutChart {
                objectName: "homePaymentDonut"
                anchors.horizontalCenter: parent.horizontalCenter
                size: 144
                slices: card.slices.map((s, i) => ({ label: Tr.lang.t("payments." + s.method, s.method), value: s.value, color: card.methodColor(s.method, i) }))
                format: (v) => Kit.lang.money(v)
            }
            Repeater {
                model: card.slices
                delegate: Item {
                    id: line
                    required property var modelData
                    required property int index
                    readonly property bool compact: width < 288
                    readonly property string share: Kit.lang.percent(card.sum > 0 ? modelData.value / card.sum : 0)
                    width: parent.width
                    height: compact ? 40 : 24
                    Rectangle {
                        id: dot
                        anchors.left: parent.left
                        width: 8; height: 8; radius: 4
                        y: 8
                        color: card.methodColor(line.modelData.method, line.index)
                    }
                    Text {
                        id: label
                        anchors.left: dot.right; anchors.leftMargin: 8
                        width: line.compact ? line.width - 16 : line.width - 16 - amount.implicitWidth - 72
                        text: Tr.lang.t("payments." + line.modelData.method, line.modelData.method)
                        // Start-aligned whatever the method's own script (mirrored for Arabic).
                        horizontalAlignment: Text.AlignLeft
                        font: Theme.body; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
                    }
                    Text {
                        id: amount
                        anchors.right: shareBox.left; anchors.rightMargin: 8
                        y: line.compact ? 20 : 0
                        text: Kit.lang.money(line.modelData.value)
                        font: Theme.monoMedium; color: Theme.textPrimary
                    }
                    Text {
                        id: shareBox
                        anchors.right: parent.right
                        y: line.compact ? 20 : 0
                        width: 56
                        horizontalAlignment: Text.AlignRight
                        text: line.share
                        font: Theme.mono; color: Theme.textSecondary
                    }
                }
            }
        }
    }
}
