import QtQuick
import Palvo.Design
import Palvo.Kit

// The search box of lists and tables. Reports the trimmed text through
// `searched`, at once or `debounce` ms after the last key (an emptied box
// reports "" at once). Escape clears the box, unless a dialog, panel or
// popover it stands in closes on Escape (or `escapeCloses` says one above
// does): then the key is left to it, and the text stays.
Item {
    id: search
    property string value
    property string placeholder
    // What a reader hears the box by, where the hint does not say what it
    // searches ("Search items" over a bare "Search"); the hint otherwise.
    property string label
    property int debounce: 0
    property bool escapeCloses: false
    property alias input: box
    readonly property string text: box.value
    signal searched(string text)

    implicitWidth: 288
    implicitHeight: box.implicitHeight

    function changed_(t) {
        box.value = t
        if (debounce <= 0) { searched(t.trim()); return }
        pending.stop()
        if (t.length === 0) { searched(""); return }
        pending.started = t
        pending.restart()
    }
    onValueChanged: {
        if (value !== box.value.trim()) { pending.stop(); box.value = value }
    }

    DashTextInput {
        id: box
        objectName: "searchBox"
        anchors.fill: parent
        value: search.value
        placeholder: search.placeholder
        semanticLabel: search.label.length > 0 ? search.label : search.placeholder
        leadingIcon: "search"
        clearable: true
        onEdited: (t) => search.changed_(t)
        Keys.onEscapePressed: (event) => {
            if (box.value.length > 0 && !search.escapeCloses && !KitLogic.escapeClosesAround(search)) { box.clear(); event.accepted = true }
            else event.accepted = false
        }
    }
    Timer {
        id: pending
        property string started
        interval: Math.max(1, search.debounce)
        onTriggered: { const t = started.trim(); if (t !== search.value) search.searched(t) }
    }
}
