import QtQuick
import QtQuick.Templates as T
import Palvo.Design

// A hint bubble for the item it is placed in (it fills its parent): shown
// after the pointer rests 500 ms, or on a long press (then for 2.5 s). The
// bubble is the page inverted: text colour fill, surface-coloured text.
// A press hides the resting hint until the pointer leaves: what the press
// opens (a row's menu under its "Actions" button) is not covered by the hint
// of the button that opened it. An empty or blank message shows nothing.
// `focusShown` shows it while the
// owner says so (a focusable wrapper around a disabled control, so the reason
// it is disabled is reachable from the keyboard).
Item {
    id: hint
    property string message
    property bool announce: false
    property bool focusShown: false
    readonly property bool active: message.trim().length > 0
    readonly property bool shown: bubble !== null && bubble.visible
    anchors.fill: parent
    property bool hoverShown: false
    property bool pressShown: false
    // Pressed since the pointer came: no resting hint until it leaves.
    property bool pressedHere: false
    readonly property bool wanted: active && (hoverShown || pressShown || focusShown)
    // The bubble is made the first time it is to show: a page holds dozens of
    // hints and few of them are ever asked for.
    property T.ToolTip bubble: null
    function _makeBubble() {
        if (wanted && bubble === null) {
            bubble = bubbleComponent.createObject(hint, { parent: hint,
                                                          visible: Qt.binding(() => hint.wanted),
                                                          text: Qt.binding(() => hint.message),
                                                          announce: Qt.binding(() => hint.announce) })
        }
    }
    onWantedChanged: _makeBubble()
    Component.onCompleted: _makeBubble()

    // The waits (the pointer resting, a press held, how long a held hint
    // stays) are made the first time the pointer rests or presses here:
    // most of a page's hints never see either.
    property PalvoHoldHintWaits waits: null
    function _waits() {
        if (waits === null)
            waits = waitsComponent.createObject(hint, { hint: hint, pointer: hold,
                                                        resting: Qt.binding(() => hover.hovered && hint.active && !hint.pressedHere) })
        return waits
    }
    Component { id: waitsComponent; PalvoHoldHintWaits {} }

    HoverHandler {
        id: hover
        enabled: hint.active
        onHoveredChanged: {
            if (hovered) {
                hint._waits()
            } else {
                hint.hoverShown = false
                hint.pressedHere = false
            }
        }
    }
    // A long press is read with a passive PointHandler and a timer: a TapHandler
    // here would take the press away from the button the hint sits on.
    PointHandler {
        id: hold
        enabled: hint.active
        acceptedButtons: Qt.LeftButton
        onActiveChanged: {
            if (active) {
                hint.pressedHere = true
                hint.hoverShown = false
                hint._waits().holdWait.restart()
            } else if (hint.waits) {
                hint.waits.holdWait.stop()
            }
        }
    }

    Component {
        id: bubbleComponent
        // Made with the hint as its parent, its message and when it shows.
        T.ToolTip {
            id: tip
            property bool announce: false
            x: Math.max(16 - parent.mapToItem(null, 0, 0).x, (parent.width - width) / 2)
            y: parent.mapToItem(null, 0, 0).y > height + 8 ? -height - 6 : parent.height + 6
            leftPadding: 12; rightPadding: 12; topPadding: 8; bottomPadding: 8
            contentItem: PalvoFitText {
                Accessible.ignored: !tip.announce
                text: tip.text
                textFormat: Text.PlainText
                font: Theme.palvoBody
                color: Theme.surface
                wrapMode: Text.Wrap
                width: Math.min(naturalWidth, 440 - 24)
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
