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
    // A method's share of what was paid, as its legend line shows it.
    function share(value) { return Kit.lang.percent(card.sum > 0 ? value / card.sum : 0) }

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
                // Each slice read with the share its legend line shows.
                slices: card.slices.map((s, i) => ({ label: Tr.lang.t("payments." + s.method, s.method), value: s.value, color: card.methodColor(s.method, i),
                                                     share: card.share(s.value) }))
                format: (v) => Kit.lang.money(v)
            }
            Repeater {
                model: card.slices
                // One legend line a method: swatch, name (cut with its whole
                // text on hover), amount and a share column that lines up.
                delegate: Item {
                    id: line
                    objectName: "homePaymentLine"
                    required property var modelData
                    required property int index
                    readonly property bool compact: width < 288
                    readonly property string share: card.share(modelData.value)
                    width: parent.width
                    height: compact ? label.height + 4 + amount.height : Math.max(label.height, amount.height)
                    // The line read as one, the method with its amount and share, where a
                    // review of the screen meets it (the donut's slices stand nowhere on it).
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Kit.lang.text("common.captioned", { label: label.text,
                                                                         value: amount.text + Kit.lang.text("common.listSeparator") + line.share })
                    Rectangle {
                        id: dot
                        anchors.left: parent.left
                        y: line.compact ? 6 : (line.height - height) / 2
                        width: 10; height: 10; radius: 5
                        color: card.methodColor(line.modelData.method, line.index)
                    }
                    PalvoClippedText {
                        id: label
                        objectName: "homePaymentLabel"
                        anchors.left: dot.right; anchors.leftMargin: 8
                        y: line.compact ? 0 : (line.height - height) / 2
                        width: line.compact ? line.width - 18 : Math.max(0, line.width - 18 - amount.width - 8 - shareBox.width - 8)
                        text: Tr.lang.t("payments." + line.modelData.method, line.modelData.method)
                        // Start-aligned whatever the method's own script (mirrored for Arabic).
                        horizontalAlignment: Text.AlignLeft
                        font: Theme.body; color: Theme.textSecondary
                    }
                    Text {
                        id: amount
                        objectName: "homePaymentAmount"
                        readonly property real room: line.width - 18 - 8 - shareBox.width
                        anchors.right: shareBox.left; anchors.rightMargin: 8
                        y: line.compact ? label.height + 4 : (line.height - height) / 2
                        // Narrow: scaled down (never up) so the amount keeps one line.
                        width: line.compact ? room : Math.ceil(natural.advanceWidth)
                        TextMetrics { id: natural; font: amount.font; text: amount.text }
                        horizontalAlignment: Text.AlignLeft
                        fontSizeMode: line.compact ? Text.HorizontalFit : Text.FixedSize
                        minimumPixelSize: 8
                        text: Kit.lang.money(line.modelData.value)
                        font.family: Theme.monoMedium.family
                        font.weight: Theme.monoMedium.weight
                        font.pixelSize: Theme.body.pixelSize
                        color: Theme.textPrimary
                        wrapMode: Text.NoWrap
                        textFormat: Text.PlainText
                    }
                    Text {
                        id: shareBox
                        anchors.right: parent.right
                        y: amount.y + (amount.height - height) / 2
                        width: 44
                        horizontalAlignment: Text.AlignRight
                        text: line.share
                        font.family: Theme.mono.family
                        font.pixelSize: Theme.small.pixelSize
                        color: Theme.textSecondary
                        wrapMode: Text.NoWrap
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
