import QtQuick

// Ties one dialog to one query parameter: the parameter opens the dialog (once
// `resolve` gives its subject: the list may still be loading), closing the
// dialog removes the parameter, and a parameter changed elsewhere (the back
// button) closes the dialog without writing it again.
Item {
    id: link
    visible: false
    required property var state
    property string key: "edit"
    property var popup: null
    // Or the DashLater whose content holds it as `dialog`, made when the
    // parameter first opens it.
    property var later: null
    readonly property var shown: later ? (later.item ? later.item.dialog : null) : popup
    // (value) => ({ subject: ... }) when the dialog may open now, else an empty map.
    property var resolve: null
    // Called with the subject and the value before the popup opens.
    property var prepare: null
    property string openedFor: ""
    readonly property string value: state.param(key)

    function sync() {
        if ((!popup && !later) || !resolve) return
        const v = link.value
        if (openedFor.length > 0) {
            if (v !== openedFor) { openedFor = ""; if (shown) shown.close() }
            return
        }
        if (v.length === 0) return
        const found = resolve(v)
        if (!found || found.subject === undefined) return
        // Still being made: its loading calls this again.
        const made = later ? later.make() : null
        const p = later ? (made ? made.dialog : null) : popup
        if (!p) return
        openedFor = v
        if (prepare) prepare(found.subject, v)
        p.open()
    }

    onValueChanged: Qt.callLater(link.sync)
    Component.onCompleted: Qt.callLater(link.sync)

    Connections {
        target: link.later
        function onLoaded() { Qt.callLater(link.sync) }
    }
    Connections {
        target: link.shown
        function onClosed() {
            const was = link.openedFor
            link.openedFor = ""
            if (was.length > 0 && link.value === was) link.state.set(link.key, "")
        }
    }
}
