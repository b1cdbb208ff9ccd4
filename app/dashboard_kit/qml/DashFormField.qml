import QtQuick
import Palvo.Design
import Palvo.Kit

// The frame of every labelled input: label (with " *" when required) and an
// optional hint, the input, then the message or the description. With a
// `validator` the message appears when the enclosing DashForm (or the field
// itself) validates, and while one shows, later edits of `value` check it
// again after the frame (a field that shows none stays quiet); an `error` from
// the owner always wins (an empty one is none). A `notice` says something of
// what the field holds that is no fault (a value someone else saved while the
// form stood open): under the input while no message shows, and read as the
// input's description, as a message is.
Column {
    id: field
    property string label
    property string description
    property string error
    property string notice
    property string hint
    property bool required: false
    // Keeps one message line's room while there is no message, so that the
    // fields after this one stay where they are as its error comes and goes
    // (the pointer stays on the field it was over).
    property bool reserveMessage: false
    property var value
    property var validator: null        // function(value) → message or ""
    readonly property bool kitFormField: true
    // The validator's message as the last validation left it.
    property string checkedMessage
    readonly property string message: error.length > 0 ? error : checkedMessage
    readonly property bool invalid: message.length > 0
    // What the framed input refuses, in words (DashTextInput.refusal: a paste's
    // left-out characters, figures no field of its kind takes), also from a
    // box its owner wraps with a hint or a unit.
    readonly property string inputRefusal: refusalIn(holder, 3)
    function refusalIn(item, depth) {
        for (let i = 0; i < item.children.length; ++i) {
            const c = item.children[i]
            if (typeof c.refusal === "string") { if (c.refusal.length > 0) return c.refusal; continue }
            if (depth > 1) { const r = refusalIn(c, depth - 1); if (r.length > 0) return r }
        }
        return ""
    }
    // The words under the field, which its input reads by too: the message,
    // and what the input refuses in words when that says more ("Enter a
    // number" and why "1.234,5" is none), each once: the input's reading
    // joins them likewise, and a reader heard the reason the screen left out.
    readonly property string shownError: {
        const m = message.trim()
        if (!invalid || m.length === 0) return inputRefusal
        return inputRefusal.length === 0 || m.indexOf(inputRefusal) >= 0 ? m : KitLogic.sentences([m, inputRefusal])
    }
    default property alias input: holder.data

    function validate() {
        checkedMessage = validator ? (validator(value) || "") : ""
        return checkedMessage.length === 0
    }
    function reset() { checkedMessage = "" }
    onValueChanged: if (checkedMessage.length > 0) Qt.callLater(field.recheck)
    function recheck() { if (checkedMessage.length > 0) validate() }

    spacing: 8
    width: 320

    // The label keeps its words whole; a hint that does not fit beside it
    // goes under it rather than squeezing it.
    Flow {
        visible: field.label.length > 0
        width: parent.width
        spacing: 4
        // The label, and after it the required mark in the error colour.
        // (A space's width apart, so that the gap stands between them in
        // either reading direction.)
        Row {
            width: Math.min(implicitWidth, parent.width)
            spacing: requiredMark.visible ? 4 : 0
            PalvoFitText {
                id: labelText
                objectName: "fieldLabel"
                width: Math.min(naturalWidth, field.width - (requiredMark.visible ? requiredMark.implicitWidth + 4 : 0))
                text: field.label
                font: Theme.bodyMedium
                color: field.invalid ? Theme.errorText : Theme.textPrimary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                id: requiredMark
                objectName: "requiredMark"
                visible: field.required
                text: "*"
                font: Theme.bodyMedium
                color: Theme.errorText
                Accessible.ignored: true
            }
        }
        PalvoFitText {
            id: hintText
            objectName: "fieldHint"
            visible: field.hint.length > 0
            width: Math.min(naturalWidth, parent.width)
            // Beside the label, its foot on the label's.
            topPadding: Math.max(0, labelText.font.pixelSize - font.pixelSize)
            text: field.hint
            font: Theme.small; color: Theme.textMuted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
    Item {
        id: holder
        width: parent.width
        implicitHeight: childrenRect.height
        height: implicitHeight
        // The field's label names the input it frames for assistive
        // technology, unless the input was given a name of its own (an
        // input's placeholder, which it goes by when alone, is an example of
        // what to type, not a name); the field's message marks the input's
        // border, whatever kind it is.
        Component.onCompleted: {
            for (let i = 0; i < children.length; ++i) {
                const input = children[i]
                if (input.semanticLabel !== undefined
                        && (input.semanticLabel.length === 0 || input.semanticLabel === input.placeholder))
                    input.semanticLabel = Qt.binding(() => field.label)
                if (input.framedInvalid !== undefined)
                    input.framedInvalid = Qt.binding(() => field.invalid)
            }
        }
    }
    DashFieldError {
        objectName: "fieldMessage"
        // Empty, a Text is still one line high: the reserved room. A blank
        // error marks the field without a line of its own.
        visible: text.trim().length > 0 || field.reserveMessage
        width: parent.width
        // The input it frames carries the message too, as its description,
        // so a reader hears it on the field.
        error: field.shownError
        note: field.invalid ? "" : field.description
        notice: field.invalid ? "" : field.notice
        field: holder
        fieldName: field.label
        // What the input itself refuses comes from leaving it: the keyboard,
        // gone on to a button, stays there. A refused press's error leads.
        leads: field.invalid
        font: Theme.body
    }
}
