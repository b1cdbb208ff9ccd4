import QtQuick
import Palvo.Design

// The animated brand mark: a ring with an orbiting satellite (8 s a turn) and
// a pulsing core (3.5 s). Its motion moves under a pixel in a tenth of a
// second, so it runs on the slow motion clock rather than the display's. It
// stands still under reduced motion and while it is not shown.
BrandMarkFace {
    id: mark
    property real size: 28
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    layer.enabled: false
    orbit: orbitClock.phase
    pulse: pulseClock.phase

    MotionClock {
        id: orbitClock
        period: 8000
        running: mark.visible && !Theme.reducedMotion
    }
    MotionClock {
        id: pulseClock
        period: 3500
        running: mark.visible && !Theme.reducedMotion
    }
}
