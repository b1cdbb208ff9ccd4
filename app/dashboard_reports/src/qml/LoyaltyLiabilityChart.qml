import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The programme's outstanding balance week by week as bars against an axis of
// whole steps that always holds zero. Week labels are thinned from the latest
// week backwards so that they never collide; the hovered or tapped bar shows
// its balance. Bars run left to right in every language, oldest week first.
Item {
    id: chart
    property var bars: []            // [{label, value, tip, reading}]
    // What a screen reader calls the chart (its card's title).
    property string label
    property var ticks: []           // [{value, text}]
    property real axisMin: 0
    property real axisMax: 1
    property int selected: -1
    readonly property real plotLeft: 48
    readonly property real plotHeight: 288 - 28
    readonly property int count: bars.length
    readonly property real slot: (width - plotLeft) / Math.max(count, 1)
    readonly property real barWidth: Math.min(40, 0.8 * slot)
    readonly property real span: Math.max(axisMax - axisMin, 1)
    readonly property real widest: {
        let w = 0
        for (let i = 0; i < bars.length; ++i) w = Math.max(w, metrics.advanceWidth(bars[i].label))
        return w
    }
    readonly property int every: Math.max(1, Math.ceil((widest + 8) / Math.max(slot, 1)))
    function yOf(v) { return plotHeight * (axisMax - v) / span }
    // The week whose bar is within 4 of x (at any height), or -1.
    function barAt(x) {
        const i = Math.floor((x - plotLeft) / slot)
        if (i < 0 || i >= count) return -1
        const left = plotLeft + i * slot + (slot - barWidth) / 2
        return x >= left - 4 && x <= left + barWidth + 4 ? i : -1
    }
    DashChartPicker {
        id: pick
        width: chart.width; height: chart.plotHeight
        elementAt: (x, y) => chart.barAt(x)
        onSelectedChanged: if (chart.selected !== pick.selected) chart.selected = pick.selected
    }
    onSelectedChanged: if (pick.selected !== selected) pick.selected = selected
    implicitHeight: 288
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    // A chart to a screen reader, named by its card's title, each week a
    // point of it read with its date and balance.
    Accessible.role: Accessible.Chart
    Accessible.name: chart.label

    // The axes' texts: the table heads' type at normal weight without letter
    // spacing; the value axis's figures in digits of one width so they line up.
    readonly property font axisFont: Theme.withLetterSpacing(Theme.font("tableHeader", -1, Font.Normal), 0)
    readonly property font figureFont: Qt.font(axisFont.pixelSize > 0
        ? { family: Theme.mono.family, pixelSize: axisFont.pixelSize, weight: Font.Normal }
        : { family: Theme.mono.family, pointSize: axisFont.pointSize, weight: Font.Normal })
    FontMetrics { id: metrics; font: chart.axisFont }

    // Grid lines and value labels, one every step.
    Repeater {
        model: chart.ticks
        delegate: Item {
            required property var modelData
            readonly property real yAt: chart.yOf(modelData.value)
            Canvas {
                x: chart.plotLeft; y: parent.yAt
                width: chart.width - chart.plotLeft; height: 1
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.clearRect(0, 0, width, height)
                    ctx.fillStyle = Theme.border
                    for (let x = 0; x < width; x += 6) ctx.fillRect(x, 0, Math.min(3, width - x), 1)
                }
            }
            Text {
                width: chart.plotLeft - 8
                y: parent.yAt - implicitHeight / 2
                horizontalAlignment: Text.AlignRight
                text: parent.modelData.text
                font: chart.figureFont; color: Theme.textMuted; textFormat: Text.PlainText
            }
        }
    }

    Repeater {
        model: chart.bars
        delegate: Item {
            id: group
            required property var modelData
            required property int index
            readonly property real value: Number(modelData.value) || 0
            x: chart.plotLeft + index * chart.slot
            width: chart.slot; height: chart.plotHeight
            Accessible.role: Accessible.ListItem
            Accessible.name: modelData.reading || ""
            Rectangle {
                anchors.fill: parent
                color: Theme.surfaceSunken
                opacity: chart.selected === group.index ? 0.6 : 0
                Behavior on opacity { NumberAnimation { duration: Theme.motion(320); easing.type: Easing.Linear } }
            }
            Rectangle {
                objectName: "liability-bar-" + group.index
                x: (group.width - chart.barWidth) / 2
                width: chart.barWidth
                y: chart.yOf(Math.max(group.value, 0))
                height: Math.abs(chart.yOf(group.value) - chart.yOf(0))
                radius: Math.min(chart.barWidth / 2, 4)
                color: Theme.accent
                // Only the corners away from zero are round.
                Rectangle {
                    width: parent.width; height: Math.min(parent.height, 4); color: Theme.accent
                    y: group.value >= 0 ? parent.height - height : 0
                }
            }
            Text {
                objectName: "liability-label-" + group.index
                visible: (chart.count - group.index - 1) % chart.every === 0
                width: Math.min(chart.widest + 8, chart.slot * chart.every)
                x: Math.max(-group.x, Math.min(chart.width - group.x - width, (group.width - width) / 2))
                y: chart.plotHeight + 8
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: group.modelData.label
                font: chart.axisFont; color: Theme.textMuted; textFormat: Text.PlainText
            }
        }
    }

    // The selected week's balance.
    Rectangle {
        id: tip
        objectName: "liabilityTip"
        visible: chart.selected >= 0 && chart.selected < chart.count
        readonly property var bar: visible ? chart.bars[chart.selected] : null
        readonly property real barValue: bar ? (Number(bar.value) || 0) : 0
        // 16 from the bar's end (its top, or its bottom below zero): above
        // that point while there is room, else below it; kept inside the chart.
        readonly property real above: chart.yOf(barValue) - 16 - height
        readonly property real below: chart.yOf(barValue) + 16
        width: Math.min(Math.max(tipTitle.implicitWidth, tipLine.implicitWidth) + 24, 240)
        height: tipTitle.implicitHeight + tipLine.implicitHeight + 16
        x: Math.max(0, Math.min(chart.width - width, chart.plotLeft + (chart.selected + 0.5) * chart.slot - width / 2))
        y: Math.max(0, Math.min(chart.height - height, above >= 0 ? above : below))
        // Moving from bar to bar, the card glides to its new place.
        Behavior on x { enabled: tip.visible; NumberAnimation { duration: Theme.motion(320); easing.type: Easing.Linear } }
        Behavior on y { enabled: tip.visible; NumberAnimation { duration: Theme.motion(320); easing.type: Easing.Linear } }
        radius: 8
        color: Theme.surface; border.color: Theme.border
        LayoutMirroring.enabled: Tr.rightToLeft
        Text {
            id: tipTitle
            x: 12; y: 8
            width: parent.width - 24
            text: parent.bar ? parent.bar.label : ""
            font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
        }
        Row {
            id: tipLine
            anchors.left: parent.left; anchors.leftMargin: 12
            y: 8 + tipTitle.implicitHeight
            spacing: 0
            Text { text: "● "; font: Theme.small; color: Theme.accent }
            Text {
                text: tipLine.parent.bar ? tipLine.parent.bar.tip : ""
                font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
            }
        }
    }
}
