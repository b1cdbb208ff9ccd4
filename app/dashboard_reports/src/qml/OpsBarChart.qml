import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Reports

// Vertical bars of labelled values on a value axis of four steps, drawn left
// to right in every language; hovering or touching a bar shows its label and
// tip in a card above it.
Item {
    id: chart
    // [{ label, share (0..1 of the axis top), tip }] and the five axis texts from 0 to the top.
    property var bars: []
    property var ticks: []
    property color color: Theme.accent
    // The width kept for the value-axis labels.
    property real axisWidth: 64
    // Skip category labels that would overlap.
    property bool thinLabels: false
    property int selected: -1
    implicitHeight: 288
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    ReportChartPaint {
        id: paint
        objectName: "opsBarPaint"
        // A chart of its bars for a screen reader, named by its card's title,
        // each bar read with its label and its tip.
        Accessible.role: Accessible.Chart
        anchors.fill: parent
        rules: "operations"
        fixedTop: 1
        labels: chart.bars.map(b => b.label)
        values: chart.bars.map(b => b.share)
        line: false
        thinLabels: chart.thinLabels
        axisWidth: chart.axisWidth
        maxBarWidth: 56
        color: chart.color
        selected: chart.selected
        tickLabels: chart.ticks.map(t => Kit.lang.dashFigure(t))
        theme: Theme.colors
        tip: (i) => chart.bars[i] ? chart.bars[i].tip : ""
    }
    DashChartPicker {
        id: pick
        anchors.fill: parent
        elementAt: (x, y) => paint.indexAt(x)
        onSelectedChanged: if (chart.selected !== pick.selected) chart.selected = pick.selected
    }
    onSelectedChanged: if (pick.selected !== selected) pick.selected = selected

    // The tip of the selected bar, made while a bar is selected.
    Loader {
        active: chart.selected >= 0 && chart.selected < chart.bars.length
        sourceComponent: Rectangle {
            id: tipBox
            objectName: "opsBarTip"
            readonly property var point: paint.pointAt(chart.selected)
            readonly property var bar: chart.bars[chart.selected]
            visible: point.x !== undefined
            width: Math.min(240, tipColumn.implicitWidth + 24)
            height: tipColumn.implicitHeight + 16
            radius: 8
            color: Theme.surface
            border.width: 1
            border.color: Theme.divider
            x: visible ? Math.max(0, Math.min(chart.width - width, point.x - width / 2)) : 0
            y: visible ? Math.max(0, Math.min(chart.height - height, point.y - 16 - height)) : 0
            Column {
                id: tipColumn
                x: 12; y: 8
                width: Math.min(implicitWidth, 240 - 24)
                LayoutMirroring.enabled: Kit.rightToLeft
                LayoutMirroring.childrenInherit: true
                Text {
                    text: tipBox.bar ? tipBox.bar.label : ""
                    font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                    elide: Text.ElideRight; width: Math.min(implicitWidth, 216)
                }
                Text {
                    text: tipBox.bar ? Kit.lang.dashFigure(tipBox.bar.tip) : ""
                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                }
            }
        }
    }
}
