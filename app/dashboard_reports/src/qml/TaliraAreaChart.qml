import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Reports

// A result block as an area chart: one straight line per measure over the
// rows, a fill fading under each, the value axis of four bands at the left.
// The pointer picks the rows whose points lie within 10 px; the picked row
// shows its indicator and tooltip, moving to a newly picked row over 320 ms
// (at once under reduced motion). Laid out left to right in every language.
Item {
    id: chart
    property var block: ({})
    property int selected: -1
    readonly property var labels: block.labels || []
    readonly property var series: block.series || []
    // Series i's colour, as the lines are drawn (the legend under the chart uses it).
    readonly property var colors: paint.colors
    // Where the indicator stands: the selected row, or on its way there.
    property real shown: -1
    implicitHeight: 240
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    onSelectedChanged: {
        if (pick.selected !== selected) pick.selected = selected
        move.stop()
        if (selected < 0 || shown < 0 || Theme.reducedMotion) {
            shown = selected
        } else {
            move.from = shown
            move.to = selected
            move.start()
        }
    }
    NumberAnimation { id: move; target: chart; property: "shown"; duration: 320; easing.type: Easing.Linear }

    // The kit's selection rule: hovering selects, a touch tap toggles, a long
    // press or a pan selects, leaving clears a hover's choice.
    DashChartSelection {
        id: pick
        area: chart
        onSelectedChanged: if (chart.selected !== pick.selected) chart.selected = pick.selected
    }

    TaliraAreaPaint {
        id: paint
        objectName: "areaPaint"
        anchors.fill: parent
        theme: Theme.colors
        labels: chart.labels
        series: chart.series
        max: chart.block.max === undefined ? 1 : chart.block.max
        min: chart.block.min === undefined ? 0 : chart.block.min
        ticks: chart.block.ticks || []
        labelFont: Theme.font("small", 11)
        indicator: chart.shown
        target: chart.selected
    }
    HoverHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onPointChanged: if (hovered) pick.hovered(paint.indexAt(point.position.x))
        onHoveredChanged: if (!hovered) pick.exited()
    }
    TapHandler {
        id: tap
        acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
        onTapped: (point) => pick.tapped(paint.indexAt(point.position.x), false)
        onLongPressed: pick.longPressed(paint.indexAt(tap.point.position.x))
    }
    DragHandler {
        target: null
        acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
        onCentroidChanged: if (active) pick.panned(paint.indexAt(centroid.position.x))
    }

    // The picked row's tooltip: its x label as the title, then the series
    // with a point there in series order (a dot in the series colour, the
    // label muted, the value as the result's own text). 16 above the highest
    // point, centred on it, at most 240 wide and kept inside the chart.
    Rectangle {
        id: tip
        objectName: "areaTip"
        readonly property int at: chart.selected
        readonly property var items: {
            const out = []
            if (at < 0) return out
            for (let s = 0; s < chart.series.length; ++s) {
                const v = chart.series[s].values[at]
                if (v !== undefined && v !== null) out.push(s)
            }
            return out
        }
        readonly property var point: {
            let best = null
            // Read again when the chart is laid out anew.
            const laidOut = paint.width + paint.height
            for (const s of items) {
                const p = paint.pointAt(s, chart.shown < 0 ? at : chart.shown)
                if (p.y !== undefined && (best === null || p.y < best.y)) best = p
            }
            return best || ({ x: 0, y: 0 })
        }
        visible: items.length > 0 && at < chart.labels.length
        width: Math.min(tipColumn.implicitWidth + 32, 240)
        height: tipColumn.implicitHeight + 16
        x: Math.max(0, Math.min(chart.width - width, point.x - width / 2))
        y: Math.max(0, Math.min(chart.height - height, point.y - 16 - height))
        radius: 8
        color: Theme.surface; border.color: Theme.border; border.width: 1
        Column {
            id: tipColumn
            x: 16; y: 8
            width: Math.min(implicitWidth, 240 - 32)
            spacing: 2
            Text {
                objectName: "areaTipTitle"
                width: parent.width
                text: tip.visible ? chart.labels[tip.at] : ""
                font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft
            }
            Repeater {
                model: tip.visible ? tip.items : []
                Row {
                    required property int modelData
                    readonly property var line: chart.series[modelData]
                    Text { text: "● "; font: Theme.small; color: paint.colors[modelData] || Theme.textSecondary }
                    // The two spaces as their own run: inside an Arabic label they
                    // would be laid out at its left, against the value.
                    Text { text: parent.line.label; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    Text { text: "  "; font: Theme.small }
                    Text {
                        objectName: "areaTipValue"
                        text: Kit.lang.dashFigure(parent.line.texts[tip.at])
                        font: Theme.font("monoMedium", Theme.small.pixelSize); color: Theme.textPrimary; textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
