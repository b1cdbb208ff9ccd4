import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The ledger as a menu-engineering chart: every sold item size with a known
// margin is a point, its share of the units across and its unit margin up, in
// its class's colour and shape; two dashed lines mark the splits. Laid out left
// to right in every language.
DashChartCard {
    id: card
    objectName: "finQuadrant"
    // The view-model's quadrant data: points, bounds, splits and texts.
    property var quadrant: ({})
    readonly property var classes: ["star", "workhorse", "challenge", "dog"]
    property int selected: -1
    // The axis figures: the table heads' type at normal weight, without letter spacing.
    readonly property font tickFont: Theme.withLetterSpacing(Theme.font("tableHeader", -1, Font.Normal), 0)
    title: Tr.lang.t("insights.quadrant.title")
    subtitle: quadrant.description || ""

    function colourOf(cls) {
        return cls === "star" ? Theme.colors.toneForeground(Theme.Success)
             : cls === "workhorse" ? Theme.colors.toneForeground(Theme.Info)
             : cls === "challenge" ? Theme.colors.toneForeground(Theme.Warning)
             : Theme.colors.toneForeground(Theme.Danger)
    }
    // One filled shape of a class, centred on (x, y), of radius r.
    function drawShape(ctx, cls, x, y, r) {
        ctx.beginPath()
        if (cls === "star") {
            for (let i = 0; i < 10; ++i) {
                const a = i * Math.PI / 5 - Math.PI / 2
                const d = (i % 2 === 0 ? 1.25 : 0.55) * r
                if (i === 0) ctx.moveTo(x + d * Math.cos(a), y + d * Math.sin(a))
                else ctx.lineTo(x + d * Math.cos(a), y + d * Math.sin(a))
            }
            ctx.closePath()
        } else if (cls === "workhorse") {
            ctx.rect(x - 0.9 * r, y - 0.9 * r, 1.8 * r, 1.8 * r)
        } else if (cls === "challenge") {
            ctx.moveTo(x, y - 1.1 * r)
            ctx.lineTo(x + 1.1 * r, y + 0.9 * r)
            ctx.lineTo(x - 1.1 * r, y + 0.9 * r)
            ctx.closePath()
        } else {
            ctx.arc(x, y, r, 0, 2 * Math.PI)
        }
        ctx.fillStyle = card.colourOf(cls)
        ctx.fill()
    }

    Column {
        width: parent.width
        spacing: 8
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        Item {
            width: parent.width
            height: lessPopular.implicitHeight
            Text {
                id: lessPopular
                x: 64
                text: Tr.lang.t("insights.quadrant.challengesDogs")
                font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
            }
            Text {
                anchors.right: parent.right; anchors.rightMargin: 20
                text: Tr.lang.t("insights.quadrant.starsWorkhorses")
                font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
            }
        }

        Item {
            id: plot
            objectName: "fin-quadrant-plot"
            width: parent.width
            height: 420
            // The plot area inside the axes: 64 for the values at the left, 28 for the
            // shares below, 10 above and 20 at the right.
            readonly property real plotLeft: 64
            readonly property real plotTop: 10
            readonly property real areaWidth: Math.max(width - plotLeft - 20, 1)
            readonly property real areaHeight: Math.max(height - 28 - plotTop, 1)
            function px(x) { return plotLeft + areaWidth * (x - (card.quadrant.xLower || 0)) / (card.quadrant.xSpan || 1) }
            function py(y) { return plotTop + areaHeight - areaHeight * (y - (card.quadrant.yLower || 0)) / (card.quadrant.ySpan || 1) }
            Accessible.role: Accessible.Graphic
            Accessible.name: card.quadrant.summary || ""

            Canvas {
                id: canvas
                anchors.fill: parent
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    const d = card.quadrant
                    if (!d.points) return
                    ctx.lineWidth = 1
                    // The grid: quarters of each axis, dashed 3 on 3 off.
                    ctx.strokeStyle = Theme.divider
                    ctx.setLineDash([3, 3])
                    for (let i = 0; i <= 4; ++i) {
                        const gy = plot.plotTop + plot.areaHeight * i / 4
                        const gx = plot.plotLeft + plot.areaWidth * i / 4
                        ctx.beginPath(); ctx.moveTo(plot.plotLeft, gy); ctx.lineTo(plot.plotLeft + plot.areaWidth, gy); ctx.stroke()
                        ctx.beginPath(); ctx.moveTo(gx, plot.plotTop); ctx.lineTo(gx, plot.plotTop + plot.areaHeight); ctx.stroke()
                    }
                    ctx.setLineDash([])
                    for (let i = 0; i < d.points.length; ++i) {
                        const p = d.points[i]
                        card.drawShape(ctx, p.cls, plot.px(p.x), plot.py(p.y), i === card.selected ? 6 : 4.5)
                    }
                }
            }
            // The splits, a layer of their own over the points: it takes no pointer
            // input and repaints only when a split or its colour changes.
            Canvas {
                id: splits
                objectName: "finQuadrantSplits"
                anchors.fill: parent
                enabled: false
                readonly property real xFraction: card.quadrant.points ? card.quadrant.xSplit : -1
                readonly property real yFraction: card.quadrant.points ? card.quadrant.ySplit : -1
                readonly property color colour: Theme.textSecondary
                onXFractionChanged: requestPaint()
                onYFractionChanged: requestPaint()
                onColourChanged: requestPaint()
                onWidthChanged: requestPaint()
                onHeightChanged: requestPaint()
                // Dashes of 4 with gaps of 4, the last one cut at the segment's end.
                function dashed(ctx, ax, ay, bx, by) {
                    const len = Math.hypot(bx - ax, by - ay)
                    if (len <= 0) return
                    const ux = (bx - ax) / len, uy = (by - ay) / len
                    ctx.beginPath()
                    for (let t = 0; t < len; t += 8) {
                        const e = Math.min(t + 4, len)
                        ctx.moveTo(ax + ux * t, ay + uy * t)
                        ctx.lineTo(ax + ux * e, ay + uy * e)
                    }
                    ctx.stroke()
                }
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    if (xFraction < 0) return
                    ctx.lineWidth = 1
                    ctx.strokeStyle = colour
                    // On the plot area, so that each line passes through its split's value.
                    const sx = plot.plotLeft + plot.areaWidth * xFraction
                    const sy = plot.plotTop + plot.areaHeight - plot.areaHeight * yFraction
                    dashed(ctx, sx, plot.plotTop, sx, plot.plotTop + plot.areaHeight)
                    dashed(ctx, plot.plotLeft, sy, plot.plotLeft + plot.areaWidth, sy)
                }
            }
            Connections {
                target: card
                function onQuadrantChanged() { canvas.requestPaint() }
                function onSelectedChanged() { canvas.requestPaint() }
            }
            Connections {
                target: Theme
                function onModeChanged() { canvas.requestPaint() }
            }

            Repeater {
                model: card.quadrant.yTicks || []
                delegate: Text {
                    required property string modelData
                    required property int index
                    width: plot.plotLeft - 8
                    horizontalAlignment: Text.AlignRight
                    y: plot.plotTop + plot.areaHeight - plot.areaHeight * index / 4 - height / 2
                    text: Kit.lang.dashFigure(modelData)
                    font: card.tickFont; color: Theme.textSecondary; textFormat: Text.PlainText
                }
            }
            Repeater {
                model: card.quadrant.xTicks || []
                delegate: Text {
                    required property string modelData
                    required property int index
                    x: plot.plotLeft + plot.areaWidth * index / 4 - width / 2
                    y: plot.plotTop + plot.areaHeight + 8
                    text: Kit.lang.dashFigure(modelData)
                    font: card.tickFont; color: Theme.textSecondary; textFormat: Text.PlainText
                }
            }

            // The point within 8 of (mx, my), or none (-1).
            function pointAt(mx, my) {
                const pts = card.quadrant.points || []
                let best = -1, bestD = 64
                for (let i = 0; i < pts.length; ++i) {
                    const dx = plot.px(pts[i].x) - mx, dy = plot.py(pts[i].y) - my
                    const d2 = dx * dx + dy * dy
                    if (d2 <= bestD) { best = i; bestD = d2 }
                }
                return best
            }
            DashChartPicker {
                id: pick
                anchors.fill: parent
                elementAt: (x, y) => plot.pointAt(x, y)
                onSelectedChanged: if (card.selected !== pick.selected) card.selected = pick.selected
            }
            Connections {
                target: card
                function onSelectedChanged() { if (pick.selected !== card.selected) pick.selected = card.selected }
            }

            Rectangle {
                id: tip
                objectName: "finQuadrantTip"
                readonly property var point: card.selected >= 0 && card.quadrant.points ? card.quadrant.points[card.selected] : null
                visible: point !== null
                width: Math.min(240, tipColumn.implicitWidth + 24)
                height: tipColumn.implicitHeight + 16
                radius: 10
                color: Theme.surface
                border.width: 1; border.color: Theme.divider
                x: point ? Math.max(0, Math.min(plot.width - width, plot.px(point.x) - width / 2)) : 0
                y: point ? Math.max(0, Math.min(plot.height - height, plot.py(point.y) - height - 12)) : 0
                // The chart stays left to right; the tooltip's words run in the reading direction.
                Column {
                    id: tipColumn
                    // As wide as its widest line, at most 216; every line starts at the reading side.
                    readonly property real natural: Math.max(tipTitle.implicitWidth, tipSize.implicitWidth,
                                                             tipClass.implicitWidth, tipLines.implicitWidth)
                    x: 12; y: 8
                    width: Math.min(216, natural)
                    Text {
                        id: tipTitle
                        objectName: "finQuadrantTipTitle"
                        width: parent.width
                        horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft
                        wrapMode: Text.Wrap
                        text: tip.point ? tip.point.name : ""
                        font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
                    }
                    Text {
                        id: tipSize
                        visible: tip.point !== null && (tip.point.size || "").length > 0
                        width: parent.width
                        horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft
                        text: tip.point ? " · " + tip.point.size : ""
                        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                    }
                    Text {
                        id: tipClass
                        visible: tip.point !== null && (tip.point.classLabel || "").length > 0
                        width: parent.width
                        horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft
                        text: tip.point ? tip.point.classLabel : ""
                        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                    }
                    Column {
                        id: tipLines
                        width: parent.width
                        Repeater {
                            model: tip.point ? tip.point.lines : []
                            delegate: Row {
                                required property var modelData
                                x: Tr.rightToLeft ? tipLines.width - width : 0
                                layoutDirection: Tr.rightToLeft ? Qt.RightToLeft : Qt.LeftToRight
                                Text {
                                    text: modelData.label + "  "
                                    anchors.baseline: figure.baseline
                                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                                }
                                Text {
                                    id: figure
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

        // Centred, and wrapped onto more lines when the card is narrow.
        Flow {
            id: legend
            objectName: "finQuadrantLegend"
            readonly property real natural: {
                let w = 0
                for (let i = 0; i < legendEntries.count; ++i) {
                    const entry = legendEntries.itemAt(i)
                    if (entry) w += entry.implicitWidth + (i > 0 ? spacing : 0)
                }
                return w
            }
            width: Math.min(parent.width, Math.ceil(natural))
            anchors.horizontalCenter: parent.horizontalCenter
            // Lines 4 apart; entries 16 apart, the 12 beyond that carried by each entry but the last.
            spacing: 4
            Repeater {
                id: legendEntries
                model: card.classes
                delegate: Row {
                    required property string modelData
                    required property int index
                    spacing: 6
                    rightPadding: index < card.classes.length - 1 ? 12 : 0
                    Canvas {
                        id: mark
                        width: 12; height: 12
                        anchors.verticalCenter: parent.verticalCenter
                        onPaint: { const ctx = getContext("2d"); ctx.reset(); card.drawShape(ctx, modelData, 6, 6, 12 / 2.6) }
                        Connections { target: Theme; function onModeChanged() { mark.requestPaint() } }
                    }
                    Text {
                        text: Tr.lang.t("insights.class." + modelData)
                        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
