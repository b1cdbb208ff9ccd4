import QtQuick
import QtQuick.Templates as T
import Palvo.Design

// A hint bubble for the item it is placed in (it fills its parent): shown
// after the pointer rests 500 ms, or on a long press (then for 2.5 s). The
// bubble is the page inverted: text colour fill, surface-coloured text.
// An empty or blank message shows nothing. `focusShown` shows it while the
// owner says so (a focusable wrapper around a disabled control, so the reason
// it is disabled is reachable from the keyboard).
Item {
    id: hint
    property string message
    property bool announce: false
    property bool focusShown: false
    readonly property bool active: message.trim().length > 0
    property bool _hoverShown: false
    property bool _pressShown: false
    readonly property bool shown: active && (_hoverShown || _pressShown || focusShown)
    anchors.fill: parent

    // The bubble is made the first time it shows (most hints never do, and a
    // page holds a hint in every icon button) and kept for later.
    property QtObject _bubble: null
    function _followShown() {
        if (shown && _bubble === null) _bubble = bubbleComponent.createObject(hint, { owner: hint })
    }
    onShownChanged: _followShown()
    Component.onCompleted: _followShown()

    HoverHandler {
        id: hover
        enabled: hint.active
    }
    // A long press is read with a passive PointHandler and a timer: a TapHandler
    // here would take the press away from the button the hint sits on.
    PointHandler {
        id: hold
        enabled: hint.active
        acceptedButtons: Qt.LeftButton
        onActiveChanged: {
            if (active) holdTimer.restart()
            else holdTimer.stop()
        }
    }
    Timer {
        id: holdTimer
        interval: Application.styleHints.mousePressAndHoldInterval
        onTriggered: {
            const p = hold.point
            const moved = Math.hypot(p.position.x - p.pressPosition.x, p.position.y - p.pressPosition.y)
            if (hold.active && moved <= Application.styleHints.startDragDistance) {
                hint._pressShown = true
                pressTimer.restart()
            }
        }
    }
    Timer {
        id: pressTimer
        interval: 2500
        onTriggered: hint._pressShown = false
    }
    Timer {
        id: restTimer
        interval: 500
        running: hover.hovered && hint.active
        onTriggered: hint._hoverShown = true
    }
    Connections {
        target: hover
        function onHoveredChanged() { if (!hover.hovered) hint._hoverShown = false }
    }

    Component {
        id: bubbleComponent
        T.ToolTip {
            id: bubble
            required property PalvoHoldHint owner
            parent: owner
            visible: bubble.owner.shown
            text: bubble.owner.message
            x: Math.max(16 - bubble.owner.mapToItem(null, 0, 0).x, (bubble.owner.width - width) / 2)
            y: bubble.owner.mapToItem(null, 0, 0).y > height + 8 ? -height - 6 : bubble.owner.height + 6
            leftPadding: 12; rightPadding: 12; topPadding: 8; bottomPadding: 8
            contentItem: Text {
                Accessible.ignored: !bubble.owner.announce
                text: bubble.text
                textFormat: Text.PlainText
                font: Theme.palvoBody
                color: Theme.surface
                wrapMode: Text.Wrap
                width: Math.min(implicitWidth, 440 - 24)
            }
            background: Rectangle {
                implicitHeight: 26
                radius: 10
                color: Theme.textPrimary
            }
            width: Math.min(440, contentItem.implicitWidth + leftPadding + rightPadding)
            // The template gives a tool tip no size of its own: without this the
            // bubble is 0 high and its text spills over what it explains.
            height: Math.max(background.implicitHeight, contentItem.implicitHeight + topPadding + bottomPadding)
        }
    }
}
