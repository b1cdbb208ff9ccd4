import QtQuick
import Palvo.Design
import Palvo.Kit

// The kit's trend chart: series [{name, values, color}] over `labels`, five
// value ticks through zero, a dashed grid, thinned category labels, gaps at
// missing values, and a tooltip for the selected category. Hovering selects
// (leaving clears a hover selection), a touch tap toggles, dragging moves the
// selection, a mouse click changes nothing.
Item {
    id: chart
    property var labels: []
    property var series: []
    property var tipFormat: (v) => Kit.lang.figure(v, 2, 0)
    property real axisWidth: 64
    property int selected: -1
    property bool hoverSelection: false
    implicitHeight: 256
    implicitWidth: 480

    function select(index, hover) {
        hoverSelection = hover
        if (index !== selected) selected = index
    }

    LineChartPaint {
        id: paint
        objectName: "linePaint"
        anchors.fill: parent
        labels: chart.labels
        series: chart.series
        selected: chart.selected
        axisWidth: chart.axisWidth
        rightToLeft: Kit.rightToLeft
        theme: Theme.colors
    }
    HoverHandler {
        id: hover
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onPointChanged: if (hovered) chart.select(paint.categoryAt(point.position.x), true)
        onHoveredChanged: if (!hovered && chart.hoverSelection) chart.select(-1, false)
    }
    TapHandler {
        acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
        onTapped: (point) => {
            const i = paint.categoryAt(point.position.x)
            chart.select(i === chart.selected ? -1 : i, false)
        }
    }
    DragHandler {
        target: null
        acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
        onCentroidChanged: if (active) { const i = paint.categoryAt(centroid.position.x); if (i >= 0) chart.select(i, false) }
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
                    spacing: 0
                    Text { text: "● "; font: Theme.small; color: modelData.color }
                    Text { text: modelData.name + "  "; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                    Text { text: Kit.lang.dashFigure(chart.tipFormat(modelData.value)); font: Theme.font("monoMedium", 12); color: Theme.textPrimary; textFormat: Text.PlainText }
                }
            }
        }
    }
}
