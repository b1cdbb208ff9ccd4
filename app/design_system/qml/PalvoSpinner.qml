import QtQuick
import QtQuick.Shapes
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

    Shape {
        id: shape
        anchors.fill: parent
        antialiasing: true
        RotationAnimator on rotation {
            from: 0; to: 360; duration: 1000
            loops: Animation.Infinite
            running: spinner.visible
        }
        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.size / 2; centerY: spinner.size / 2
                radiusX: (spinner.size - spinner.strokeWidth) / 2
                radiusY: (spinner.size - spinner.strokeWidth) / 2
                startAngle: -90; sweepAngle: 270
            }
        }
    }
}
