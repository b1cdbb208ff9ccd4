import QtQuick

// Whether the page it stands on has been drawn: true a frame's time after the
// window began the first frame since it was made. What a page makes ahead of
// need (a DashLater's `ahead`: content below the first screen, a dialog that
// starts closed) waits for it, so that it is made between the frames after
// the page's first; started with the page, it was made before that frame.
Item {
    id: drawn
    visible: false
    property bool done: false
    Connections {
        target: drawn.Window.window
        enabled: !drawn.done && !after.running
        function onAfterAnimating() { after.start() }
    }
    Timer { id: after; interval: 16; onTriggered: drawn.done = true }
}
