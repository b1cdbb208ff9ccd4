import QtQuick
import Palvo.Design
import Palvo.Kit

// Shares [{label, value, color}] as a donut (or a pie) of diameter `size`,
// slices clockwise from twelve o'clock with 2 px gaps; the selected slice
// thickens and the centre shows its value and label. The legend stands
// beside the chart when there is room for it, else below.
Item {
    id: donut
    property var slices: []
    // What a screen reader calls the chart (its card's title).
    property string label
    property var format: (v) => Kit.lang.figure(v, 2, 0)
    property var centerLabel
    property var centerValue
    property bool pie: false
    property real size: 192
    property bool showLegend: false
    property int selected: -1
    readonly property bool hoverSelection: pick.hover
    readonly property bool row: width >= size * 2 + 24
    readonly property int shown: selected >= 0 && selected < slices.length ? selected : -1
    implicitWidth: showLegend ? size * 2 + 24 : size
    implicitHeight: showLegend && !row ? size + 16 + (legend.item ? legend.item.implicitHeight : 0) : size

    // The kit's one selection rule (see DashLineChart).
    DashChartSelection {
        id: pick
        area: paint
        onSelectedChanged: if (donut.selected !== pick.selected) donut.selected = pick.selected
    }
    onSelectedChanged: if (pick.selected !== selected) pick.selected = selected

    DonutPaint {
        id: paint
        objectName: "donutPaint"
        // A chart of its shares for a screen reader (the kit's reading of the chart).
        Accessible.role: Accessible.Chart
        Accessible.name: donut.label
        width: donut.size; height: donut.size
        x: donut.showLegend && !donut.row ? (donut.width - width) / 2 : 0
        slices: donut.slices
        selected: donut.shown
        pie: donut.pie
        theme: Theme.colors
        HoverHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onPointChanged: if (hovered) pick.hovered(paint.sliceAt(point.position.x, point.position.y))
            onHoveredChanged: if (!hovered) pick.exited()
        }
        TapHandler {
            id: tap
            acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
            onTapped: (p) => pick.tapped(paint.sliceAt(p.position.x, p.position.y), false)
            onLongPressed: pick.longPressed(paint.sliceAt(tap.point.position.x, tap.point.position.y))
        }
        DragHandler {
            target: null
            acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
            onCentroidChanged: if (active) pick.panned(paint.sliceAt(centroid.position.x, centroid.position.y))
        }
        Column {
            visible: !donut.pie && (donut.centerValue !== undefined || donut.centerLabel !== undefined)
            anchors.centerIn: parent
            width: (donut.size / 2 - 4) * 0.72 * 1.6
            Text {
                objectName: "donutFigure"
                visible: donut.centerValue !== undefined
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: Kit.lang.dashFigure(donut.shown >= 0 ? donut.format(donut.slices[donut.shown].value) : String(donut.centerValue ?? ""))
                font: Theme.statFigure(18)
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                color: Theme.textPrimary
                textFormat: Text.PlainText
            }
            Text {
                visible: donut.centerLabel !== undefined
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: donut.shown >= 0 ? donut.slices[donut.shown].label : String(donut.centerLabel ?? "")
                font: Theme.small
                color: Theme.textSecondary
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
    }
    // Made only where it shows: most donuts carry their legend outside.
    Loader {
        id: legend
        active: donut.showLegend
        visible: active
        x: donut.row ? donut.size + 24 : 0
        y: donut.row ? (donut.size - height) / 2 : donut.size + 16
        width: donut.row ? Math.min(320, donut.width - donut.size - 24) : donut.width
        sourceComponent: DashChartLegend {
            stacked: true
            // The painted colours follow the slices a moment later: until then a slice's own colour stands in.
            items: donut.slices.map((s, i) => ({ label: s.label, color: paint.colors[i] ?? s.color ?? Theme.textMuted, value: donut.format(s.value) }))
        }
    }
}
