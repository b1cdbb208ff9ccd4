import QtQuick

// The back requests of the platform (the mouse's back button, the Back key,
// Alt+Left) as a frame hands them to its pages (found as `dashSystemBack` on
// an item above the page). Pages add a handler that answers whether it took
// the request; the most recent handler is asked first.
QtObject {
    property var handlers: []
    function add(handler) {
        if (handlers.indexOf(handler) < 0) handlers = handlers.concat([handler])
    }
    function remove(handler) {
        handlers = handlers.filter(h => h !== handler)
    }
    // True when a page took the request; the frame's own back follows otherwise.
    function dispatch() {
        for (let i = handlers.length - 1; i >= 0; --i) {
            if (handlers[i]()) return true
        }
        return false
    }
}
