import QtQuick

// The waits of a hold hint, made the first time the pointer rests or presses
// on it: the pointer resting (then the hint shows), a press held (then it
// shows for a while) and how long a held hint stays.
QtObject {
    id: waits
    // The hint these waits are for, its press handler and whether the
    // pointer rests on it now.
    property var hint: null
    property var pointer: null
    property bool resting: false

    readonly property Timer holdWait: Timer {
        interval: Application.styleHints.mousePressAndHoldInterval
        onTriggered: {
            const p = waits.pointer.point
            const moved = Math.hypot(p.position.x - p.pressPosition.x, p.position.y - p.pressPosition.y)
            if (waits.pointer.active && moved <= Application.styleHints.startDragDistance) {
                waits.hint.pressShown = true
                waits.pressWait.restart()
            }
        }
    }
    readonly property Timer pressWait: Timer {
        interval: 2500
        onTriggered: waits.hint.pressShown = false
    }
    readonly property Timer restWait: Timer {
        interval: 500
        running: waits.resting
        onTriggered: waits.hint.hoverShown = true
    }
}
