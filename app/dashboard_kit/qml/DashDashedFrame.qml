import QtQuick

// A dashed outline (dashes of 4, gaps of 3) with rounded corners, drawn once
// on a canvas: a Shape, whose path the scene graph copies on every sync,
// crashed Qt 6.4 when a page holding one was built and torn down quickly.
Canvas {
    id: frame
    property color color
    property real radius: 0
    readonly property real dash: 4
    readonly property real gap: 3
    antialiasing: true
    renderStrategy: Canvas.Cooperative
    onColorChanged: requestPaint()
    onRadiusChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        ctx.strokeStyle = frame.color
        ctx.lineWidth = 1
        const l = 0.5, t = 0.5, r = frame.width - 0.5, b = frame.height - 0.5
        const c = Math.min(frame.radius, (r - l) / 2, (b - t) / 2)
        const dashed = (x1, y1, x2, y2) => {
            const length = Math.hypot(x2 - x1, y2 - y1)
            if (length <= 0) return
            const dx = (x2 - x1) / length, dy = (y2 - y1) / length
            for (let d = 0; d < length; d += frame.dash + frame.gap) {
                const e = Math.min(d + frame.dash, length)
                ctx.moveTo(x1 + dx * d, y1 + dy * d)
                ctx.lineTo(x1 + dx * e, y1 + dy * e)
            }
        }
        ctx.beginPath()
        dashed(l + c, t, r - c, t)
        dashed(r, t + c, r, b - c)
        dashed(r - c, b, l + c, b)
        dashed(l, b - c, l, t + c)
        if (c > 0) {
            ctx.moveTo(r - c, t); ctx.arc(r - c, t + c, c, -Math.PI / 2, 0, false)
            ctx.moveTo(r, b - c); ctx.arc(r - c, b - c, c, 0, Math.PI / 2, false)
            ctx.moveTo(l + c, b); ctx.arc(l + c, b - c, c, Math.PI / 2, Math.PI, false)
            ctx.moveTo(l, t + c); ctx.arc(l + c, t + c, c, Math.PI, Math.PI * 1.5, false)
        }
        ctx.stroke()
    }
}
