import QtQuick
import Palvo.Design
import Palvo.Kit

// The kit's trend chart: series [{name, values, color}] over `labels`, five
// value ticks through zero, a dashed grid, thinned category labels, gaps at
// missing values, and a tooltip for the selected category. Hovering selects
// (leaving clears a hover selection), a touch tap toggles, dragging moves the
// selection, a mouse click changes nothing. The categories run from the left
// edge in both languages; the value labels stand at the reading side's end
// (the right in Arabic) unless `leftToRight`, for a chart read left to right
// in every language like the reports' own. Its tooltip keeps the reading
// direction.
Item {
    id: chart
    property var labels: []
    property bool leftToRight: false
    property var series: []
    // What a screen reader calls the chart (its card's title).
    property string label
    property var tipFormat: (v) => Kit.lang.figure(v, 2, 0)
    // When set, (series index, category index, value) → the tooltip's value
    // text, for series that carry their own display texts.
    property var tipText: null
    property real axisWidth: 64
    property int selected: -1
    readonly property bool hoverSelection: pick.hover
    implicitHeight: 256
    implicitWidth: 480

    // The kit's one selection rule: hovering selects, a touch tap toggles, a
    // long press or a pan selects, leaving clears a hover's choice, and a
    // press anywhere else in the window clears it.
    DashChartSelection {
        id: pick
        area: chart
        onSelectedChanged: if (chart.selected !== pick.selected) chart.selected = pick.selected
    }
    onSelectedChanged: if (pick.selected !== selected) pick.selected = selected

    LineChartPaint {
        id: paint
        objectName: "linePaint"
        // A chart of its categories' points for a screen reader (the kit's reading of the chart).
        Accessible.role: Accessible.Chart
        Accessible.name: chart.label
        anchors.fill: parent
        labels: chart.labels
        series: chart.series
        selected: chart.selected
        axisWidth: chart.axisWidth
        rightToLeft: Kit.rightToLeft && !chart.leftToRight
        theme: Theme.colors
    }
    HoverHandler {
        id: hover
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onPointChanged: if (hovered) pick.hovered(paint.categoryAt(point.position.x))
        onHoveredChanged: if (!hovered) pick.exited()
    }
    TapHandler {
        id: tap
        acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
        onTapped: (point) => pick.tapped(paint.categoryAt(point.position.x), false)
        onLongPressed: pick.longPressed(paint.categoryAt(tap.point.position.x))
    }
    DragHandler {
        target: null
        acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
        onCentroidChanged: if (active) pick.panned(paint.categoryAt(centroid.position.x))
    }
    // The tooltip of the selected category.
    Rectangle {
        id: tip
        objectName: "chartTip"
        readonly property var items: chart.selected >= 0 ? paint.valuesAt(chart.selected) : []
        readonly property var point: items.length > 0 ? paint.selectedPoint(chart.series.findIndex(s => s.name === items[0].name)) : ({})
        visible: items.length > 0
        width: tipColumn.implicitWidth + 20
        height: tipColumn.implicitHeight + 16
        radius: 8
        color: Theme.surface
        border.width: 1
        border.color: Theme.divider
        x: visible ? Math.max(0, Math.min(chart.width - width, (point.x || 0) - width / 2)) : 0
        y: visible ? Math.max(0, (point.y || 0) - height - 12) : 0
        Column {
            id: tipColumn
            x: 10; y: 8
            spacing: 2
            Text { visible: text.length > 0; text: chart.selected >= 0 && chart.selected < chart.labels.length ? chart.labels[chart.selected] : ""; font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
            Repeater {
                model: tip.items
                Row {
                    required property var modelData
                    readonly property int seriesIndex: chart.series.findIndex(s => s.name === modelData.name)
                    spacing: 0
                    Text { text: "● "; font: Theme.small; color: modelData.color }
                    // The gap as its own run, so an Arabic name keeps it on the value's side.
                    Text { text: modelData.name; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                    Text { text: "  "; font: Theme.small }
                    Text { text: Kit.lang.dashFigure(chart.tipText ? chart.tipText(seriesIndex, chart.selected, modelData.value) : chart.tipFormat(modelData.value)); font: Theme.font("monoMedium", 12); color: Theme.textPrimary; textFormat: Text.PlainText }
                }
            }
        }
    }
}
