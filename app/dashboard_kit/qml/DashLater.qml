import QtQuick

// What a page need not show on its first frame: content below the first
// screen, or a dialog, sheet or menu that starts closed. It is made between
// frames once the page has shown (in the time the engine has spare after
// each frame), and at once when it is needed: it stands inside `view`'s
// visible part, `now` asks for it, or make() is called (a dialog's first
// opening). Once made it stays. With `ahead: false` it is made only when
// needed.
//
// `viewTop` is where it stands in `view`'s content: an estimate no greater than
// the truth (the rows above it counted at their least height) only makes it
// sooner. Until it is made it stands `restingHeight` tall, so that what
// follows it is laid out about where it will be; made, the content takes
// its width and it takes the content's height.
//
// Where the engine is given no time between frames (a window without an
// incubation controller, as in the area tests), whatever is asked for is made
// at once.
Item {
    id: later
    property alias sourceComponent: loader.sourceComponent
    readonly property alias item: loader.item
    property Flickable view: null
    property real viewTop: 0
    property real restingHeight: 0
    property bool now: false
    property bool ahead: true
    property bool asked: false
    readonly property bool inView: view !== null && viewTop < view.contentY + view.height
    readonly property bool needed: now || asked || inView
    // Once needed, kept when it is no longer in view.
    property bool kept: false
    onNeededChanged: if (needed) kept = true
    signal loaded()
    // Until it is made; then the content's own height.
    implicitHeight: loader.item ? loader.item.implicitHeight : restingHeight
    Loader {
        id: loader
        width: later.width
        active: later.ahead || later.needed || later.kept
        asynchronous: !later.needed
        onLoaded: later.loaded()
    }
    // Content still being made goes before the context it is made in does:
    // none of its bindings then runs without the data it was made for.
    Component.onDestruction: loader.active = false
    // The content, made now if it is not yet (one still being made between
    // frames is finished at once).
    function make() {
        asked = true
        return loader.item
    }
}
