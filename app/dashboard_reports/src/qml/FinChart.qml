import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Reports

// The financial tabs' chart: one series as a line with a filled area or as
// bars, over thinned x labels and a value axis from 0 to a nice top; hovering
// or touching selects a point (or a bar) and shows its tip. Drawn left to
// right in every language; the tip keeps the page's direction.
Item {
    id: chart
    property var labels: []
    property var values: []
    // Formats a value-axis tick.
    property var axisLabel: (v) => Kit.lang.figure(v, 2, 0)
    // The tip lines of a point: [{dot (colour or undefined), gap, label, strong, value}].
    property var tip: (i) => []
    property bool line: false
    // A colour, or the series colour at `seriesIndex`.
    property color color: "transparent"
    property int seriesIndex: 0
    property int labelEvery: 1
    property real axisWidth: 64
    property real maxBarWidth: 56
    property int selected: -1
    // The plot's own layout stays left to right; the tip text follows the page.
    readonly property bool pageRightToLeft: Kit.rightToLeft
    readonly property alias paint: paint
    implicitHeight: 288
    height: 288
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    DashChartSelection {
        id: pick
        area: chart
        onSelectedChanged: if (chart.selected !== pick.selected) chart.selected = pick.selected
    }
    onSelectedChanged: if (pick.selected !== selected) pick.selected = selected

    ReportChartPaint {
        id: paint
        objectName: "finChartPaint"
        // A chart of its points for a screen reader, named by its card's
        // title, each point read with its label and its tip's lines.
        Accessible.role: Accessible.Chart
        anchors.fill: parent
        labels: chart.labels
        values: chart.values
        line: chart.line
        color: chart.color.a > 0 ? chart.color : "transparent"
        seriesIndex: chart.seriesIndex
        labelEvery: chart.labelEvery
        axisWidth: chart.axisWidth
        maxBarWidth: chart.maxBarWidth
        selected: chart.selected
        tickLabels: paint.ticks.map(v => Kit.lang.dashFigure(chart.axisLabel(v)))
        theme: Theme.colors
        tip: chart.tip
    }
    HoverHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onPointChanged: if (hovered) pick.hovered(paint.indexAt(point.position.x))
        onHoveredChanged: if (!hovered) pick.exited()
    }
    TapHandler {
        id: tapper
        acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
        onTapped: (point) => pick.tapped(paint.indexAt(point.position.x), false)
        onLongPressed: pick.longPressed(paint.indexAt(tapper.point.position.x))
    }
    DragHandler {
        target: null
        acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
        onCentroidChanged: if (active) pick.panned(paint.indexAt(centroid.position.x))
    }

    // The tip of the selected point: its label, then the caller's lines;
    // made while a point is selected.
    Loader {
        active: chart.selected >= 0
        sourceComponent: Rectangle {
            id: tipBox
            objectName: "finChartTip"
            readonly property var point: paint.pointAt(chart.selected)
            readonly property var lines: chart.selected < chart.labels.length ? chart.tip(chart.selected) : []
            visible: point.x !== undefined
            width: Math.min(240, tipColumn.implicitWidth + 32)
            height: tipColumn.implicitHeight + 16
            radius: 8
            color: Theme.surface
            border.width: 1
            border.color: Theme.divider
            x: visible ? Math.max(0, Math.min(chart.width - width, point.x - width / 2)) : 0
            y: visible ? Math.max(0, Math.min(chart.height - height, point.y - 16 - height)) : 0
            Column {
                id: tipColumn
                x: 16; y: 8
                width: Math.min(implicitWidth, 240 - 32)
                spacing: 0
                LayoutMirroring.enabled: chart.pageRightToLeft
                LayoutMirroring.childrenInherit: true
                Text {
                    objectName: "finChartTipTitle"
                    width: parent.width
                    text: chart.selected >= 0 && chart.selected < chart.labels.length ? chart.labels[chart.selected] : ""
                    font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft  // mirrored to the right in Arabic
                }
                Repeater {
                    model: tipBox.lines
                    Column {
                        required property var modelData
                        // A gap line before a group.
                        Item { width: 1; height: modelData.gap ? 10 : 0 }
                        Row {
                            spacing: 0
                            Text { visible: !!modelData.dot; text: "● "; font: Theme.small; color: modelData.dot || Theme.textSecondary }
                            Text { text: modelData.label + "  "; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                            Text {
                                text: Kit.lang.dashFigure(modelData.value)
                                font: Theme.font(modelData.strong ? "monoMedium" : "mono", 12)
                                color: Theme.textPrimary; textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }
        }
    }
}
