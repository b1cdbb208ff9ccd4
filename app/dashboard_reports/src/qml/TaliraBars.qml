import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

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
    readonly property real plotLength: horizontal ? width - axisBand - 24 : height - 32
    readonly property real slot: (horizontal ? height - 24 : width - axisBand - 8) / Math.max(labels.length, 1)
    readonly property real barWidth: Math.min(48, slot * 0.8 / Math.max(series.length, 1))
    readonly property var colors: [Theme.accent, Theme.warning]
    implicitHeight: horizontal ? Math.max(160, labels.length * 36 + 24) : 240
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    function at(v) { return ((v || 0) - minValue) / span * plotLength }
    readonly property real zero: at(0)

    // Value axis and grid.
    Repeater {
        model: (chart.block.ticks || []).length
        delegate: Item {
            required property int index
            readonly property real pos: chart.plotLength * index / 4
            Rectangle {
                x: chart.horizontal ? chart.axisBand + parent.pos : chart.axisBand
                y: chart.horizontal ? 0 : chart.plotLength - parent.pos
                width: chart.horizontal ? 1 : chart.width - chart.axisBand
                height: chart.horizontal ? chart.height - 24 : 1
                color: Theme.border; opacity: 0.6
            }
            Text {
                x: chart.horizontal ? chart.axisBand + parent.pos - implicitWidth / 2 : 0
                y: chart.horizontal ? chart.height - 18 : chart.plotLength - parent.pos - implicitHeight / 2
                width: chart.horizontal ? implicitWidth : chart.axisBand - 8
                horizontalAlignment: Text.AlignRight
                text: chart.block.ticks[index]
                font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
            }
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
            Rectangle { anchors.fill: parent; visible: chart.selected === group.index; color: Theme.surfaceSunken; opacity: 0.6 }
            Text {
                x: chart.horizontal ? 0 : (group.width - width) / 2
                y: chart.horizontal ? (group.height - implicitHeight) / 2 : chart.plotLength + 8
                width: chart.horizontal ? 112 : group.width
                horizontalAlignment: chart.horizontal ? Text.AlignRight : Text.AlignHCenter
                rotation: !chart.horizontal && chart.labels.length > 6 ? -25 : 0
                text: group.modelData
                font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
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
                    color: chart.colors[index % 2]
                }
            }
            HoverHandler { onHoveredChanged: chart.selected = hovered ? group.index : (chart.selected === group.index ? -1 : chart.selected) }
            TapHandler { onTapped: chart.selected = chart.selected === group.index ? -1 : group.index }
        }
    }

    Rectangle {
        objectName: "barTip"
        visible: chart.selected >= 0
        width: Math.min(tip.implicitWidth + 32, 240)
        height: tip.implicitHeight + 16
        x: Math.max(0, Math.min(chart.width - width, chart.horizontal ? chart.width - width - 8 : chart.axisBand + (chart.selected + 0.5) * chart.slot - width / 2))
        y: chart.horizontal ? Math.max(0, Math.min(chart.height - height, (chart.selected + 0.5) * chart.slot - height / 2)) : 8
        radius: 8
        color: Theme.surface; border.color: Theme.border
        Text {
            id: tip
            x: 16; y: 8
            font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText
            text: chart.selected < 0 ? "" : chart.labels[chart.selected] + chart.series.map(s => "\n● " + s.label + "  " + (s.texts[chart.selected] || "—")).join("")
        }
    }
}
