import QtQuick
import Palvo.Design
import Palvo.Kit

// The line under a field that says what is wrong with what it holds (or,
// without an error, its `notice` and its `note` in the secondary colour). The
// error reads as an alert carrying its words, and it reaches a screen reader
// as it appears: an alert is only read once its field is met again.
// When the error appears because a button was pressed (a save refused, the
// keyboard still on the button), the keyboard is taken to the first field in
// error instead, which says its error as it is met; a field whose error comes
// only from leaving it (`leads` off) never takes the keyboard back.
Text {
    id: line
    property string error
    property string note
    // Words about what the field holds that are no fault in it (a value
    // someone else saved while the form stood open): shown before the note
    // while there is no error, and read as its field's description, as an
    // error is.
    property string notice
    // The input the error speaks of: where the keyboard goes.
    property Item field: null
    property bool leads: true
    // The name of the field, said with an error that comes as the keyboard
    // leaves it (by then a reader is on the next control); by default the
    // name of the input it speaks of.
    property string fieldName
    readonly property bool kitFieldError: true
    readonly property bool showing: error.length > 0
    // The words last given to a screen reader as they appeared.
    property string said

    visible: text.length > 0
    text: showing ? error : [notice, note].filter((words) => words.length > 0).join("\n")
    font: Theme.small
    color: showing ? Theme.errorText : Theme.textSecondary
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    Accessible.role: showing ? Accessible.AlertMessage : Accessible.StaticText
    Accessible.name: text

    onErrorChanged: {
        // Read from the error itself: `showing` may not have followed it yet.
        if (error.length === 0) { said = ""; held = false; return }
        arrived()
    }
    // The owner refused again what this error already says (Save pressed a
    // second time): it is said, or the keyboard taken to it, as when it appeared.
    function again() { if (error.length > 0) arrived() }
    // The confirming button of this line's form while it has the keyboard
    // and this error stands: pressed, the same error refuses it again, and an
    // error that does not change would otherwise leave the keyboard on the
    // button with nothing said.
    readonly property Item confirming: {
        if (!showing || !leads || !visible || !Window.window) return null
        const now = Window.window.activeFocusItem
        return now instanceof DashButton && (now.variant === Kit.Primary || now.variant === Kit.Destructive)
            && formOf(now) === formOf(line) ? now : null
    }
    Connections {
        target: line.confirming
        function onActivated() { line.again() }
    }
    // The nearest form or surface holding `item`, or none.
    function formOf(item) {
        for (let i = item ? item.parent : null; i; i = i.parent)
            if (i.kitForm === true || i.openerMarks !== undefined) return i
        return null
    }
    function arrived() {
        // The button that had the keyboard as the error appeared, if any.
        const now = Window.window ? Window.window.activeFocusItem : null
        const pressed = now instanceof DashButton ? now : null
        // A call of its own: the lines of one form each get theirs. Whether
        // it leads is read there, once the owner's bindings have settled.
        Qt.callLater(() => line.arrive(line.leads ? pressed : null))
    }

    // The first error shown under `root`, in the order the items stand.
    function firstShown(root) {
        if (!root || !root.visible) return null
        if (root.kitFieldError === true && root.showing) return root
        for (let i = 0; i < root.children.length; ++i) {
            const hit = firstShown(root.children[i])
            if (hit) return hit
        }
        return null
    }
    // The nearest item holding both this line and `other`.
    function around(other) {
        const holders = new Set()
        for (let i = other; i; i = i.parent) holders.add(i)
        for (let i = line.parent; i; i = i.parent) if (holders.has(i)) return i
        return null
    }
    // While the keyboard is in the field (a number being typed into it),
    // what the field holds is still changing: an error of what it holds is
    // said once the field is left or the form sent (Enter in it, a press),
    // not at each key.
    property bool held: false
    function inField() {
        for (let i = Window.window ? Window.window.activeFocusItem : null; i; i = i.parent)
            if (i === field) return true
        return false
    }
    Connections {
        target: line.held ? line.Window.window : null
        function onActiveFocusItemChanged() {
            if (line.inField()) return
            line.held = false
            if (line.showing && line.said !== line.error) line.arrive(null)
        }
    }
    function arrive(button) {
        if (!showing || !line.visible) { held = false; return }
        if (!button && leads && field && inField() && !Kit.lastKeySends()) { held = true; return }
        held = false
        if (button) {
            // The press was refused: the first field in error takes the
            // keyboard once, whichever of the errors gets here first.
            if (!Window.window || Window.window.activeFocusItem !== button) return
            const first = firstShown(around(button)) || line
            const stop = first.field ? KitLogic.firstStop(first.field) : null
            if (stop) {
                stop.forceActiveFocus(Qt.TabFocusReason)
                Kit.bringIntoSight(stop)
                return
            }
        }
        said = error
        const name = fieldName.length > 0 ? fieldName : nameIn(field, 4)
        Kit.announce(line, !button && field && name.length > 0 && !inField()
                     ? Kit.lang.text("grid.fieldOf", { label: name, name: error }) : error)
    }
    // The first name an input under `item` reads by.
    function nameIn(item, depth) {
        if (!item || depth < 0) return ""
        if (typeof item.semanticLabel === "string" && item.semanticLabel.trim().length > 0) return item.semanticLabel.trim()
        for (let i = 0; i < item.children.length; ++i) {
            const found = nameIn(item.children[i], depth - 1)
            if (found.length > 0) return found
        }
        return ""
    }
}
