import QtQuick
import Palvo.Design
import Palvo.Kit

// An on/off switch; the thumb stands at the end for on (mirrored in
// right-to-left). Inactive (disabled, or no owner taking changes) it is drawn
// at half opacity.
DashPressable {
    id: toggle
    property bool value: false
    property bool changeable: true
    property string label
    signal changed(bool newValue)
    readonly property bool active: enabled && changeable

    interactive: active
    semanticLabel: label
    announceAsButton: false
    announceChecked: true
    checked: value
    implicitWidth: 44
    implicitHeight: 44
    opacity: active ? 1 : 0.5
    onActivated: toggle.changed(!toggle.value)

    contentItem: Item {
        Rectangle {
            id: track
            width: 36; height: 20; radius: 10
            anchors.centerIn: parent
            color: toggle.value ? Theme.primary : Theme.dark ? Theme.alpha(Theme.border, 0.8) : Theme.border
            Behavior on color { ColorAnimation { duration: Theme.motion(220) } }
            readonly property bool thumbAtEnd: toggle.value !== toggle.mirrored
            Rectangle {
                // The thumb's elevation: one soft shadow one pixel down.
                x: thumb.x; y: thumb.y + 1
                width: 16; height: 16; radius: 8
                color: Theme.alpha(Theme.scrim, Theme.dark ? 0.3 : 0.08)
            }
            Rectangle {
                id: thumb
                objectName: "switchThumb"
                width: 16; height: 16; radius: 8
                y: 2
                x: track.thumbAtEnd ? track.width - width - 2 : 2
                // Dark, the on track is the light part: an off thumb as bright
                // would read as "on" at a glance, so it is muted.
                color: toggle.value ? Theme.onPrimary : Theme.dark ? Theme.textMuted : Theme.surface
                Behavior on x { NumberAnimation { duration: Theme.motion(220); easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1] } }
            }
            // Made only while keyboard focus shows, like the button's ring.
            Loader {
                anchors.fill: parent
                active: toggle.focusShown
                sourceComponent: DashFocusRing { shown: true; cornerRadius: 10 }
            }
        }
    }
}
