import QtQuick
import Palvo.Design

// An indeterminate circular progress indicator: a 2-unit arc below size 20,
// 2.5 from 20 on, in the secondary text colour unless told otherwise.
Item {
    id: spinner
    property real size: 20
    property color color: Theme.textSecondary
    readonly property real strokeWidth: size >= 20 ? 2.5 : 2
    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Animation

    // Drawn once on a canvas and turned as a whole: a Shape, whose path the
    // scene graph copies on every sync, crashed Qt 6.4 when a page holding one
    // was built and torn down quickly.
    Canvas {
        id: arc
        anchors.fill: parent
        antialiasing: true
        renderStrategy: Canvas.Cooperative
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = spinner.strokeWidth
            ctx.lineCap = "round"
            ctx.strokeStyle = spinner.color
            const r = (spinner.size - spinner.strokeWidth) / 2
            ctx.beginPath()
            // From the top, three quarters of the way round.
            ctx.arc(spinner.size / 2, spinner.size / 2, r, -Math.PI / 2, Math.PI, false)
            ctx.stroke()
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        Connections {
            target: spinner
            function onColorChanged() { arc.requestPaint() }
            function onStrokeWidthChanged() { arc.requestPaint() }
        }
        RotationAnimator on rotation {
            from: 0; to: 360; duration: 1000
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
