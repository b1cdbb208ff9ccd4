import QtQuick
import Palvo.Admin

// A page's dialog and filter state, kept in the query of its location so that
// a reload, the back button or a shared link brings the same state back.
// Without a shell (a page shown on its own) the query lives here.
QtObject {
    id: state
    property var shell: null
    property string standalone: "/"
    readonly property string location: shell ? shell.location : standalone

    function param(name) { return AdminUrl.param(state.location, name) }
    function set(name, value) {
        // From the shell itself: it tells its views of a new location a turn
        // later, and a second change within that turn (a dialog closing as
        // another opens) would otherwise be written over the old location.
        const now = state.shell ? state.shell.location : state.standalone
        const next = AdminUrl.withParam(now, name, value)
        if (next === now) return
        if (state.shell) state.shell.navigate(next)
        else state.standalone = next
    }
}
