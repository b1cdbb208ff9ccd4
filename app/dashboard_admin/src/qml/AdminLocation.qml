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
        const next = AdminUrl.withParam(state.location, name, value)
        if (next === state.location) return
        if (state.shell) state.shell.navigate(next)
        else state.standalone = next
    }
}
