import QtQuick
import QtQuick.Templates as T

// After an item of a list is decided (approved, rejected, a batch sent), the
// keyboard goes to a control that decides nothing. Left to itself it was
// handed back to the item's button, and as the list was made anew without the
// item, on to the next item's button of the same kind, where one more Enter
// decided another person's item. A decision made in a question (a reason
// asked first) is followed once the question has closed.
//
//   KeyboardAfterDecision { id: afterDecision; strays: [list]; onPlaceKeyboard: statusFilter.forceActiveFocus() }
//   ... afterDecision.decided()
Item {
    id: keeper
    // Where a keyboard that went astray stands: the list, a batch bar.
    property list<Item> strays
    // Puts the keyboard on a control that decides nothing.
    signal placeKeyboard()
    property bool pending: false
    visible: false

    function decided() {
        pending = true
        Qt.callLater(keeper.settle)
    }
    function holds(item, at) {
        for (let i = at; i; i = i.parent) if (i === item) return true
        return false
    }
    function settle() {
        const window = keeper.Window.window
        if (!pending || !window) return
        const at = window.activeFocusItem
        // Still in the question that decided it: once that has closed.
        if (at && holds(T.Overlay.overlay, at)) return
        pending = false
        // On no control (a bare scope the closing question gave it back to),
        // or in the list: astray.
        let astray = !at || at === window.contentItem || !at.activeFocusOnTab
        for (let i = 0; i < strays.length && !astray; ++i) astray = holds(strays[i], at)
        if (astray) placeKeyboard()
    }
    Connections {
        target: keeper.pending ? keeper.Window.window : null
        function onActiveFocusItemChanged() { Qt.callLater(keeper.settle) }
    }
    // A decision whose keyboard never comes back (the question left open) is let go.
    Timer { running: keeper.pending; interval: 5000; onTriggered: keeper.pending = false }
}
