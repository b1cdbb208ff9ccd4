import QtQuick
import Palvo.Design
import Palvo.Kit

// The 16 × 16 box of a checkbox: filled when on (or mixed), the check or
// minus mark, the danger border when invalid, muted when inactive.
Rectangle {
    id: face
    property bool on: false
    property bool mixed: false
    property bool active: true
    property bool invalid: false
    property bool hovered: false
    property bool focusShown: false
    width: 16; height: 16; radius: 4
    color: on ? (active ? Theme.primary : Theme.surfaceSunken) : Theme.surface
    border.width: 1
    border.color: invalid ? Theme.danger
                : active && on ? Theme.primary
                : hovered ? Theme.mix(Theme.border, Theme.textPrimary, 0.4) : Theme.border
    Behavior on color { ColorAnimation { duration: Theme.motion(160) } }
    DashIcon {
        anchors.centerIn: parent
        visible: face.on
        name: face.mixed ? "minus" : "check"
        size: 12
        color: face.active ? Theme.onPrimary : Theme.textMuted
    }
    DashFocusRing { shown: face.focusShown; cornerRadius: 4 }
}
