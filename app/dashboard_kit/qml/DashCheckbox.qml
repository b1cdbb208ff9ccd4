import QtQuick
import Palvo.Design
import Palvo.Kit

// A checkbox with a mixed state (`value` undefined or null). It reacts only
// while enabled and `changeable` (an owner that takes its changes); a tap,
// Enter or Space reports the new value, and the owner passes it back.
DashPressable {
    id: box
    // Its face draws its own focus look.
    focusRing: false
    property var value: false
    property bool changeable: true
    property bool invalid: false
    property bool alignStart: false
    property string label
    signal changed(bool newValue)

    readonly property bool mixed: value === undefined || value === null
    readonly property bool on: mixed || value === true
    readonly property bool active: enabled && changeable

    interactive: active
    semanticLabel: label
    announceAsButton: false
    announceChecked: true
    checked: value === true
    implicitWidth: 44
    implicitHeight: 44
    onActivated: box.changed(!(box.value === true))

    background: Item {}
    contentItem: Item {
        DashCheckboxFace {
            objectName: "checkboxFace"
            anchors.verticalCenter: parent.verticalCenter
            x: box.alignStart ? (box.mirrored ? parent.width - width : 0) : (parent.width - width) / 2
            on: box.on
            mixed: box.mixed
            active: box.active
            invalid: box.invalid
            hovered: box.hovered
            focusShown: box.focusShown
        }
    }
}
