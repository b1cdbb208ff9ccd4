import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// The base of everything pressable in the kit: one activation from a tap,
// Enter or Space (key-down, repeats included), the hover, pressed and keyboard
// focus states for the face, the intent report (pointer resting 90 ms,
// pointer down, keyboard focus) and the accessible node.
//
// It reacts only while `interactive` (by default: enabled); otherwise it takes
// no focus, no hover and no press, but still draws its face.
T.AbstractButton {
    id: control
    property bool interactive: enabled
    // Shrinks to 0.98 while pressed (not under reduced motion).
    property bool tactile: false
    property string semanticLabel: text
    property string holdHint
    property bool selected: false
    // A pressable that shows or hides something (`expandable`) tells a
    // screen reader whether that is shown now (`expanded`).
    property bool expandable: false
    property bool expanded: false
    property bool announceChecked: false
    property bool announceAsButton: true
    // What it reads as when it is not a button (a menu's item, a list's
    // option): an Accessible role, 0 for the kit's own choice. (Qt's template
    // sets its own role to a button as accessibility starts, over the page's.)
    property int readerRole: 0
    signal activated()
    signal intent()

    readonly property bool hot: interactive && (hovered || pressed)
    readonly property bool focusShown: interactive && visualFocus
    // The kit's focus ring round the element while the keyboard is on it,
    // made the first time it is: off for a face that draws its own focus
    // look. On the dark chrome the ring takes the chrome's colour.
    property bool focusRing: true
    property real focusRingRadius: 8
    property color focusRingColor: Theme.ring
    property real focusRingWidth: 3
    property bool focusRingInside: false

    hoverEnabled: interactive
    // An item with the active focus may not give up Tab focus (Qt refuses,
    // with a warning): one made inert while focused keeps it until it loses focus.
    focusPolicy: interactive || activeFocus ? Qt.StrongFocus : Qt.NoFocus
    down: interactive ? undefined : false
    padding: 0
    spacing: 0
    transformOrigin: Item.Center
    // The press shrink and the hold hint are made on first need: most
    // pressables never shrink or carry a hint, and a page holds hundreds of them.
    property NumberAnimation _shrink: null
    property Item _hint: null
    Component {
        id: shrinkComponent
        NumberAnimation {
            property: "scale"
            duration: Theme.motion(160); easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1]
        }
    }
    Component { id: hintComponent; PalvoHoldHint { objectName: "holdHint" } }
    property Item _ring: null
    Component {
        id: ringComponent
        DashFocusRing {
            shown: control.focusShown && control.focusRing
            cornerRadius: control.focusRingRadius
            ringColor: control.focusRingColor
            ringWidth: control.focusRingWidth
            inside: control.focusRingInside
        }
    }
    onFocusShownChanged: if (focusShown && focusRing && _ring === null) _ring = ringComponent.createObject(control)
    function _followPress() {
        const to = tactile && interactive && pressed && !Theme.reducedMotion ? 0.98 : 1
        if (to === scale && !(_shrink && _shrink.running)) return
        if (Theme.reducedMotion) {
            if (_shrink) _shrink.stop()
            scale = to
            return
        }
        if (!_shrink) _shrink = shrinkComponent.createObject(control, { target: control })
        _shrink.to = to
        _shrink.restart()
    }
    function _followHint() {
        if (_hint === null && holdHint.trim().length > 0)
            _hint = hintComponent.createObject(control, { message: Qt.binding(() => control.holdHint) })
    }
    onPressedChanged: if (tactile || scale !== 1) _followPress()
    onInteractiveChanged: if (scale !== 1) _followPress()
    onHoldHintChanged: _followHint()
    Component.onCompleted: if (holdHint.length > 0) _followHint()

    // Its role and states (checked, expanded or collapsed, selected, busy,
    // disabled while it takes no press) and its actions are read by the
    // kit's accessible interface from the properties above, when a reader
    // asks; the name and the checked state stay here, whose changes the
    // attached object tells a reader.
    Accessible.name: semanticLabel
    Accessible.checked: checked

    // One activation, however it comes (a tap, Enter or Space, an assistive
    // press): clicked, then activated, so pages may handle either.
    function activate() {
        if (control.interactive) control.clicked()
    }

    onClicked: if (interactive) activated()
    onPressed: if (interactive) intent()
    // Focus handed back as a popup or the window becomes active again is not
    // the person moving to the control: no intent then.
    onActiveFocusChanged: if (activeFocus && interactive && focusReason !== Qt.PopupFocusReason
                              && focusReason !== Qt.ActiveWindowFocusReason) intent()
    onHoveredChanged: {
        if (hovered && interactive) intentTimer.restart()
        else intentTimer.stop()
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            control.activate()
        }
    }
    Keys.onReleased: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) event.accepted = true
    }

    Timer {
        id: intentTimer
        interval: 90
        onTriggered: if (control.interactive) control.intent()
    }
    HoverHandler {
        enabled: control.interactive
        cursorShape: Qt.PointingHandCursor
    }
}
