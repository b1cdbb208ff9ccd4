import QtQuick
import Palvo.Design

// Springs its content down to `pressedScale` under the finger and back on
// release (mass 1, stiffness 620, damping ratio 0.72); a tap anywhere in its
// box runs `tapped`. Under reduced motion it keeps scale 1.
Item {
    id: tactile
    property real pressedScale: 0.97
    property bool haptics: true
    default property alias content: holder.data
    signal tapped()
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        transformOrigin: Item.Center
        scale: tap.pressed && !Theme.reducedMotion ? tactile.pressedScale : 1
        Behavior on scale {
            SpringAnimation { spring: 24.9; damping: 0.72; mass: 1; epsilon: 0.0005 }
        }
    }
    TapHandler {
        id: tap
        gesturePolicy: TapHandler.WithinBounds
        onTapped: tactile.tapped()
    }
}
