import QtQuick
import Palvo.Design

// A pulsing placeholder: a sunken box fading between full and half opacity,
// 900 ms each way, on its own clock. Without a width it takes the width its
// parent gives.
Rectangle {
    id: block
    property real radiusValue: 8
    radius: radiusValue
    color: Theme.surfaceSunken
    Accessible.ignored: true
    layer.enabled: false

    SequentialAnimation on opacity {
        running: block.visible && !Theme.reducedMotion
        loops: Animation.Infinite
        NumberAnimation { from: 1.0; to: 0.5; duration: 900; easing.type: Easing.Bezier; easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1] }
        NumberAnimation { from: 0.5; to: 1.0; duration: 900; easing.type: Easing.Bezier; easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1] }
    }
}
