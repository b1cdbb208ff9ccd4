import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// A time of day typed freely ("930", "9:30 pm", "٩:٣٠ م") or picked from a
// list of quarter hours. The stored value is "HH:mm" (or "" for none);
// `changed(text)` gets a canonical time, "" (cleared) or, when typed text
// cannot be read, that text trimmed, so the owner can refuse to save.
Column {
    id: field
    property string value
    property string placeholder
    property string label
    property bool allowClear: false
    property bool invalid: false
    // Set by the form field framing it while it shows an error.
    property bool framedInvalid: false
    property int defaultMinutes: -1
    property var typed: null
    property string unreadable
    // function(slot "HH:mm") → a short note for the end of that slot's row, or "".
    property var slotNote: null
    property alias popover: pop
    readonly property string current: KitLogic.toHHMM(value)
    readonly property string typedTime: typed !== null ? KitLogic.parseTime(typed) : ""
    readonly property var slots_: {
        const s = KitLogic.quarterSlots()
        return typedTime.length > 0 && s.indexOf(typedTime) < 0 ? [typedTime].concat(s) : s
    }
    signal changed(string text)
    spacing: 4
    width: 200

    function commit(t) { typed = null; unreadable = ""; if (t !== current) changed(t) }
    // A time being typed, or one it could not read, goes: the field shows its value again.
    function discardDraft() { typed = null; unreadable = "" }
    function settle() {
        if (typed === null) return
        const t = typed.trim()
        if (t.length === 0) { if (allowClear) commit(""); else { typed = null; unreadable = "" } return }
        const time = KitLogic.parseTime(t)
        if (time.length > 0) commit(time)
        else { unreadable = t; if (t !== current && t !== value) changed(t) }
    }
    // The list belongs to the box being typed in: it opens only while the
    // box has the focus (a press that lands on it through another panel
    // closing over it opens nothing) and closes when the focus leaves.
    function openList() {
        if (pop.opened || !box.focused) return
        pop.open()
        showSlot(current.length > 0 ? current : KitLogic.nearestSlot(defaultMinutes >= 0 ? defaultMinutes : KitLogic.nowMinutes()))
    }
    function showSlot(target) {
        const i = slots_.indexOf(target)
        const list = pop.contentItem.item
        if (i >= 0 && list) list.contentY = Math.max(0, Math.min(i * 40 - 96, list.contentHeight - list.height))
    }
    // A typed time with its minutes ("930", "17:00", "٩:٣٠") leaves nothing
    // to pick: the list closes, so it no longer stands over what lies under it
    // (a dialog's Save); a time still being typed opens the list at its slot.
    function followTyping() {
        const digits = (typed || "").replace(/[^0-9\u0660-\u0669\u06F0-\u06F9]/g, "").length
        if (typedTime.length > 0 && digits >= 3) { pop.close(); return }
        openList()
        if (typedTime.length > 0) showSlot(typedTime)
    }

    DashTextInput {
        id: box
        objectName: "timeBox"
        width: parent.width
        value: field.typed !== null ? field.typed : (field.current.length > 0 ? KitLogic.twelveHour(field.current, Kit.language) : "")
        placeholder: field.placeholder.length > 0 ? field.placeholder : Kit.lang.text("inputs.timePlaceholder")
        semanticLabel: field.label
        leadingIcon: "clock"
        enabled: field.enabled
        invalid: field.invalid || field.framedInvalid || field.unreadable.length > 0
        selectAllOnFocus: true
        trailingItem: field.allowClear && field.current.length > 0 && field.enabled ? clearTime : null
        onEdited: (t) => { field.typed = t; field.unreadable = ""; field.followTyping() }
        onSubmitted: pop.closeThen(() => field.settle())
        onFocusShown: (f) => { if (!f) pop.closeThen(() => field.settle()) }
        Keys.onDownPressed: field.openList()
        Keys.onEscapePressed: (event) => { if (pop.visible) pop.close(); else field.typed = null; event.accepted = true }
        TapHandler { onTapped: if (field.enabled) field.openList() }
    }
    Component {
        id: clearTime
        DashPressable {
            width: 24; height: 24
            tactile: true
            // Named with its field: a form may hold several times to clear.
            semanticLabel: field.label.length > 0 ? Kit.lang.text("inputs.clearNamed", { name: field.label }) : Kit.lang.text("inputs.clearTime")
            focusPolicy: Qt.NoFocus
            onActivated: { field.typed = null; field.unreadable = ""; field.changed("") }
            contentItem: Item { DashIcon { anchors.centerIn: parent; name: "x"; size: 14 } }
        }
    }
    DashFieldError {
        objectName: "timeMessage"
        width: parent.width
        error: field.unreadable.length > 0 ? Kit.lang.text("inputs.timeUnreadable", { text: field.unreadable }) : ""
        field: box
        leads: false
    }
    DashPopover {
        id: pop
        anchor: box
        panelWidth: Math.max(192, box.width)
        maxHeight: 264
        autofocus: false
        modal: false
        // Not modal, so a press outside both closes the list and reaches
        // what it was aimed at (a press in the box opens it again).
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        // The list is made when it first opens, and kept: a closed list costs the
        // page or dialog that holds the field nothing.
        property bool made: false
        onAboutToShow: made = true
        contentItem: Loader {
            active: pop.made
            focus: true
            sourceComponent: Component {
                ListView {
                    id: slotList
                    objectName: "timeSlots"
                    implicitHeight: 264
                    clip: true
                    model: field.slots_
                    boundsBehavior: Flickable.StopAtBounds
                    delegate: DashPressable {
                        id: slotRow
                        required property string modelData
                        required property int index
                        objectName: "slot-" + modelData
                        width: slotList.width
                        height: 40
                        selected: modelData === field.current
                        semanticLabel: KitLogic.twelveHour(modelData, Kit.language)
                        focusPolicy: Qt.NoFocus
                        onActivated: { const t = modelData; pop.closeThen(() => field.commit(t)) }
                        background: Rectangle { radius: 8; color: slotRow.hot || slotRow.modelData === field.typedTime ? Theme.primaryShade2 : Theme.transparent }
                        contentItem: Item {
                            readonly property string note: field.slotNote ? (field.slotNote(slotRow.modelData) || "") : ""
                            Text {
                                anchors.left: parent.left
                                anchors.leftMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                text: String.fromCharCode(0x2068) + KitLogic.twelveHour(slotRow.modelData, Kit.language) + String.fromCharCode(0x2069)
                                font: Theme.font("body", -1, slotRow.modelData === field.current ? 600 : -1)
                                color: Theme.textPrimary
                                textFormat: Text.PlainText
                            }
                            Text {
                                objectName: "slotNote"
                                visible: text.length > 0
                                anchors.right: parent.right
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                text: parent.note
                                font: Theme.small
                                color: Theme.textSecondary
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }
        }
    }
}
