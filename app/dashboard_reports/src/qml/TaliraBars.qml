import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// A result block as bars: one group per category with one bar per series (at
// most two), against a value axis of four bands; horizontal bars put the
// categories at the left. The selected group shows its values. Laid out left
// to right in every language.
Item {
    id: chart
    property var block: ({})
    property bool horizontal: false
    property int selected: -1
    readonly property var labels: block.labels || []
    readonly property var series: block.series || []
    readonly property real maxValue: block.max === undefined ? 1 : block.max
    readonly property real minValue: block.min === undefined ? 0 : block.min
    readonly property real span: Math.max(maxValue - minValue, 1e-9)
    readonly property real axisBand: horizontal ? 120 : 52
    readonly property bool slanted: !horizontal && labels.length > 6
    // Under vertical bars the category labels keep 32, or 56 when slanted.
    readonly property real plotLength: horizontal ? width - axisBand - 24 : height - (slanted ? 56 : 32)
    readonly property real slot: (horizontal ? height - 24 : width - axisBand - 8) / Math.max(labels.length, 1)
    // The bars' width follows the category's share of the whole value-axis
    // side (the 8 kept free at the end included); the groups stand in the plot.
    readonly property real widthSlot: (horizontal ? height - 24 : width - axisBand) / Math.max(labels.length, 1)
    readonly property real barWidth: Math.min(48, widthSlot * 0.8 / Math.max(series.length, 1))
    // The kit's eight chart series colours, series i taking colour i.
    readonly property var colors: [Theme.accent, Theme.info, Theme.success, Theme.warning,
        Theme.mix(Theme.accent, Theme.info, 0.55), Theme.mix(Theme.warning, Theme.danger, 0.5),
        Theme.mix(Theme.success, Theme.accent, 0.5), Theme.primaryShade1]
    readonly property int motion: Theme.motion(320)
    implicitHeight: horizontal ? Math.max(160, labels.length * 36 + 24) : 240
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    // A chart to a screen reader, named by its block's title, each category a
    // point of it read with every series' value there.
    Accessible.role: Accessible.Chart
    Accessible.name: block.title || ""

    function at(v) { return ((v || 0) - minValue) / span * plotLength }
    // Whether a point of group i (in the group's own coordinates) lies within
    // 4 of one of its bars; a missing value's bar is the zero line.
    function nearBar(i, px, py) {
        const along = horizontal ? py : px
        const across = horizontal ? px - axisBand : plotLength - py
        for (let s = 0; s < series.length; ++s) {
            const start = (slot - series.length * barWidth - (series.length - 1) * 4) / 2 + s * (barWidth + 4)
            const a = at(series[s].values[i]), z = zero
            if (along >= start - 4 && along <= start + barWidth + 4
                    && across >= Math.min(a, z) - 4 && across <= Math.max(a, z) + 4)
                return true
        }
        return false
    }
    readonly property real zero: at(0)
    // The group whose bar is within 4 of (px, py) in the chart's coordinates, or -1.
    function groupAt(px, py) {
        const along = horizontal ? py : px - axisBand
        const i = Math.floor(along / slot)
        if (i < 0 || i >= labels.length) return -1
        return nearBar(i, horizontal ? px : px - axisBand - i * slot, horizontal ? py - i * slot : py) ? i : -1
    }
    DashChartPicker {
        id: pick
        anchors.fill: parent
        elementAt: (x, y) => chart.groupAt(x, y)
        onSelectedChanged: if (chart.selected !== pick.selected) chart.selected = pick.selected
    }
    onSelectedChanged: if (pick.selected !== selected) pick.selected = selected

    // The grid: a dashed line at every interval across the value axis, none
    // along the categories, no border.
    TaliraGridPaint {
        objectName: "barGrid"
        x: chart.axisBand
        width: chart.horizontal ? chart.plotLength + 1 : chart.width - chart.axisBand
        height: chart.horizontal ? chart.height - 24 : chart.plotLength + 1
        vertical: chart.horizontal
        color: Theme.border
        offsets: (chart.block.ticks || []).map((t, i) => chart.horizontal ? chart.plotLength * i / 4 : chart.plotLength * (4 - i) / 4)
    }
    // The value labels, 8 from the axis.
    Repeater {
        model: (chart.block.ticks || []).length
        delegate: Text {
            required property int index
            readonly property real pos: chart.plotLength * index / 4
            x: chart.horizontal ? chart.axisBand + pos - implicitWidth / 2 : 0
            y: chart.horizontal ? chart.height - 18 : chart.plotLength - pos - implicitHeight / 2
            width: chart.horizontal ? implicitWidth : chart.axisBand - 8
            horizontalAlignment: Text.AlignRight
            text: chart.block.ticks[index]
            font: Theme.font("small", 11); color: Theme.textMuted; textFormat: Text.PlainText
        }
    }

    Repeater {
        model: chart.labels
        delegate: Item {
            id: group
            required property var modelData
            required property int index
            x: chart.horizontal ? 0 : chart.axisBand + index * chart.slot
            y: chart.horizontal ? index * chart.slot : 0
            width: chart.horizontal ? chart.width : chart.slot
            height: chart.horizontal ? chart.slot : chart.height
            Accessible.role: Accessible.ListItem
            Accessible.name: group.modelData + ": " + chart.series.map(s => {
                const shown = s.values[group.index] === undefined || s.values[group.index] === null ? s.zero : s.texts[group.index]
                return (s.label || "").length > 0 ? s.label + " " + shown : shown
            }).join(", ")
            Rectangle { anchors.fill: parent; visible: chart.selected === group.index; color: Theme.surfaceSunken; opacity: 0.6 }
            Text {
                x: chart.horizontal ? 0 : (group.width - width) / 2
                y: chart.horizontal ? (group.height - implicitHeight) / 2 : chart.plotLength + 8
                // Slanted labels have no box: whole, turned about their centre.
                width: chart.horizontal ? 112 : chart.slanted ? implicitWidth : group.width
                horizontalAlignment: chart.horizontal ? Text.AlignRight : Text.AlignHCenter
                rotation: chart.slanted ? -25 : 0
                text: group.modelData
                font: Theme.font("small", 11); color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText
            }
            Repeater {
                model: chart.series
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    readonly property real value: modelData.values[group.index] || 0
                    readonly property real from: Math.min(chart.zero, chart.at(value))
                    readonly property real length: Math.abs(chart.at(value) - chart.zero)
                    readonly property real offset: (group.index * 0) + (chart.slot - chart.series.length * chart.barWidth - (chart.series.length - 1) * 4) / 2 + index * (chart.barWidth + 4)
                    x: chart.horizontal ? chart.axisBand + from : offset
                    y: chart.horizontal ? offset : chart.plotLength - from - length
                    width: chart.horizontal ? length : chart.barWidth
                    height: chart.horizontal ? chart.barWidth : length
                    radius: Math.min(4, chart.barWidth / 2)
                    color: chart.colors[index % 8]
                    // Bars grow to a new answer's values rather than jumping.
                    Behavior on x { NumberAnimation { duration: chart.motion; easing.type: Easing.Linear } }
                    Behavior on y { NumberAnimation { duration: chart.motion; easing.type: Easing.Linear } }
                    Behavior on width { NumberAnimation { duration: chart.motion; easing.type: Easing.Linear } }
                    Behavior on height { NumberAnimation { duration: chart.motion; easing.type: Easing.Linear } }
                }
            }
        }
    }

    // The selected group's tooltip: the category as its title, then one line
    // per series (a missing value reads 0): a dot in the series colour, the
    // series label in the muted colour and the value text. Kept inside the
    // chart, 16 from the group's bar ends, above them when there is room,
    // else below.
    Rectangle {
        id: barTip
        objectName: "barTip"
        readonly property int at: chart.selected
        readonly property real peak: at < 0 ? 0 : Math.max(chart.zero, ...chart.series.map(s => chart.at(s.values[at] || 0)))
        readonly property real centre: at < 0 ? 0 : chart.horizontal ? (at + 0.5) * chart.slot : chart.axisBand + (at + 0.5) * chart.slot
        visible: at >= 0 && at < chart.labels.length
        width: Math.min(tipColumn.implicitWidth + 32, 240)
        height: tipColumn.implicitHeight + 16
        x: Math.max(0, Math.min(chart.width - width,
                                chart.horizontal ? chart.axisBand + peak + 16 <= chart.width - width ? chart.axisBand + peak + 16 : chart.axisBand + peak - 16 - width
                                                 : centre - width / 2))
        y: Math.max(0, Math.min(chart.height - height,
                                chart.horizontal ? centre - height / 2
                                                 : chart.plotLength - peak - 16 - height >= 0 ? chart.plotLength - peak - 16 - height : chart.plotLength - peak + 16))
        Behavior on x { enabled: barTip.visible; NumberAnimation { duration: chart.motion; easing.type: Easing.Linear } }
        Behavior on y { enabled: barTip.visible; NumberAnimation { duration: chart.motion; easing.type: Easing.Linear } }
        radius: 8
        color: Theme.surface; border.color: Theme.border; border.width: 1
        Column {
            id: tipColumn
            x: 16; y: 8
            width: Math.min(implicitWidth, 240 - 32)
            spacing: 2
            Text {
                objectName: "barTipTitle"
                width: parent.width
                text: barTip.visible ? chart.labels[barTip.at] : ""
                font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft
            }
            Repeater {
                model: barTip.visible ? chart.series : []
                Row {
                    required property var modelData
                    required property int index
                    Text { text: "● "; font: Theme.small; color: chart.colors[index % 8] }
                    // The two spaces as their own run: inside an Arabic label they
                    // would be laid out at its left, against the value.
                    Text { text: modelData.label; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    Text { text: "  "; font: Theme.small }
                    Text {
                        objectName: "barTipValue"
                        text: Kit.lang.dashFigure(modelData.values[barTip.at] === undefined || modelData.values[barTip.at] === null ? (modelData.zero || "0") : modelData.texts[barTip.at])
                        font: Theme.font("monoMedium", Theme.small.pixelSize); color: Theme.textPrimary; textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
