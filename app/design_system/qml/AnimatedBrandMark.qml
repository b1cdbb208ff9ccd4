import QtQuick
import Palvo.Design

// The animated brand mark: a ring with an orbiting satellite (8 s a turn) and
// a pulsing core (3.5 s). It stands still under reduced motion.
BrandMarkFace {
    id: mark
    property real size: 28
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    layer.enabled: false

    NumberAnimation on orbit {
        from: 0; to: 1; duration: 8000
        loops: Animation.Infinite
        running: mark.visible && !Theme.reducedMotion
    }
    NumberAnimation on pulse {
        from: 0; to: 1; duration: 3500
        loops: Animation.Infinite
        running: mark.visible && !Theme.reducedMotion
    }
}
