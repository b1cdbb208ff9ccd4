import QtQuick
import Palvo.Design
import Palvo.Kit

// Horizontal bars of labelled values against a value axis of four steps: a
// label column, the bars, a dashed grid and a tick row; a row shows its tip
// while hovered or after a tap. Laid out left to right in every language.
Item {
    id: chart
    // [{ label, value, share (0..1 of the axis top), tip }]
    property var bars: []
    // The five axis texts, from 0 to the top.
    property var ticks: []
    property color color: Theme.accent
    property int selected: -1
    readonly property real plotLeft: 118
    readonly property real plotWidth: Math.max(width - 130, 1)
    readonly property real plotHeight: 264
    readonly property real rowHeight: plotHeight / Math.max(bars.length, 1)
    readonly property real thickness: Math.min(0.7 * rowHeight, 32)
    // Axis texts: the table heads' type at normal weight, without letter spacing.
    readonly property font axisFont: Theme.withLetterSpacing(Theme.font("tableHeader", -1, Font.Normal), 0)
    // The tick figures in the same size with digits of one width, so they line up.
    readonly property font tickFont: Qt.font(axisFont.pixelSize > 0
        ? { family: Theme.mono.family, pixelSize: axisFont.pixelSize, weight: Font.Normal }
        : { family: Theme.mono.family, pointSize: axisFont.pointSize, weight: Font.Normal })
    // Every tick when a quarter of the plot holds the widest, else every other, else the ends.
    readonly property int tickStride: {
        let widest = 0
        for (let i = 0; i < ticks.length; ++i) widest = Math.max(widest, tickMetrics.advanceWidth(Kit.lang.dashFigure(ticks[i])))
        const needed = widest + 8
        return plotWidth / 4 >= needed ? 1 : plotWidth / 2 >= needed ? 2 : 4
    }
    implicitHeight: 288
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    FontMetrics { id: tickMetrics; font: chart.tickFont }

    // A row is picked anywhere across its band of the plot's height.
    DashChartPicker {
        id: pick
        width: chart.width; height: chart.plotHeight
        elementAt: (x, y) => {
            const i = Math.floor(y / chart.rowHeight)
            return i >= 0 && i < chart.bars.length ? i : -1
        }
        onSelectedChanged: if (chart.selected !== pick.selected) chart.selected = pick.selected
    }
    onSelectedChanged: if (pick.selected !== selected) pick.selected = selected

    // The grid: a dashed rule at each step, one tiled image each.
    Repeater {
        model: 5
        delegate: Image {
            required property int index
            x: Math.floor(chart.plotLeft + chart.plotWidth * index / 4)
            width: 1; height: chart.plotHeight
            smooth: false
            source: KitLogic.dashRule(Theme.divider, chart.plotHeight)
        }
    }

    // The selected row's band, under its label and bar: one for the chart.
    Rectangle {
        visible: chart.selected >= 0 && chart.selected < chart.bars.length
        y: Math.max(chart.selected, 0) * chart.rowHeight
        width: chart.width; height: chart.rowHeight
        color: Theme.surfaceSunken; opacity: 0.6
    }

    Repeater {
        model: chart.bars
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            y: index * chart.rowHeight
            width: chart.width; height: chart.rowHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: row.modelData.label + ": " + row.modelData.tip
            Text {
                width: 110
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                text: row.modelData.label
                font: chart.axisFont; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
            }
            Rectangle {
                x: chart.plotLeft
                anchors.verticalCenter: parent.verticalCenter
                height: chart.thickness
                width: chart.plotWidth * row.modelData.share
                // Rounded at the end only: the start is squared by a plain block.
                radius: Math.min(4, width / 2)
                color: chart.color
                Rectangle { width: Math.min(parent.width, 4); height: parent.height; color: chart.color }
                Behavior on width {
                    NumberAnimation { duration: Theme.motion(320); easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1.0, 0.5, 1.0, 1, 1] }
                }
            }
        }
    }

    Repeater {
        model: chart.ticks
        delegate: Text {
            required property var modelData
            required property int index
            width: 64
            x: Math.max(0, Math.min(chart.width - 64, chart.plotWidth * index / 4 + chart.plotLeft - 32))
            y: chart.plotHeight + 6
            objectName: "opsHBarTick" + index
            visible: index % chart.tickStride === 0
            horizontalAlignment: Text.AlignHCenter
            text: Kit.lang.dashFigure(modelData)
            font: chart.tickFont; color: Theme.textSecondary; textFormat: Text.PlainText
        }
    }

    // The tip of the selected row, made while a row is selected.
    Loader {
        active: chart.selected >= 0 && chart.selected < chart.bars.length
        sourceComponent: Rectangle {
            objectName: "opsChartTip"
            readonly property var bar: chart.bars[chart.selected] || ({})
            x: 126
            y: Math.min((chart.selected + 0.5) * chart.rowHeight + 8, 216)
            width: Math.min(240, tipText.implicitWidth + 24)
            height: tipText.implicitHeight + 16
            radius: 8
            color: Theme.surface; border.color: Theme.divider
            ReportTipShadow {}
            Column {
                id: tipText
                x: 12; y: 8
                LayoutMirroring.enabled: Kit.rightToLeft
                LayoutMirroring.childrenInherit: true
                Text {
                    text: parent.parent.bar.label || ""
                    font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                }
                Text {
                    text: Kit.lang.dashFigure(parent.parent.bar.tip || "")
                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                }
            }
        }
    }
}
