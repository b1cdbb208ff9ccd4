import QtQuick
import Palvo.Design
import Palvo.Kit

// The kit's numeric field. Reads Latin and Arabic-Indic digits and both
// decimal marks exactly, rounds to `decimals` (the places of `step` when
// unset), reports every keystroke's value through `edited(value)` (NaN when
// unreadable or required and empty, undefined when empty and allowed), and
// shows its message once the box loses focus or is submitted. Arrow keys and
// the optional step buttons move by `step` inside [min, max].
Column {
    id: root
    property var value                 // a number, or undefined for none
    property real min: 0
    property var max                   // a number, or undefined for no bound
    property real step: 1
    property int decimals: -1
    property int minDecimals: 0
    property string prefix
    property string suffix
    property bool steppers: false
    property var presets: []
    // Texts of the preset chips by position; a preset without one shows its figure.
    property var presetLabels: []
    property bool allowEmpty: false
    property string placeholder
    property string hint
    property string unit
    property bool invalid: false
    // Set by the form field framing it while it shows an error.
    property bool framedInvalid: false
    property bool centered: false
    property string semanticLabel
    property alias input: box

    readonly property int places: decimals >= 0 ? decimals : KitLogic.decimalsOf(step)
    readonly property bool hasMax: max !== undefined && max !== null && isFinite(max)
    readonly property bool has: value !== undefined && value !== null && isFinite(value)
    property var typed: null           // the text being typed, or null
    property string error              // the box's own message
    property var emitted: value
    // The last number the box itself reported (or was given): what its
    // owner's form holds for it while a draft reads as no number.
    property var lastNumber: value

    signal edited(var value)
    signal submitted(var value)

    spacing: 6
    width: 240

    // The box's own text has no grouping commas: one left in it and edited
    // ("1,234" made "1,23") would read as a decimal mark.
    function figure(v, minD, maxD) { return KitLogic.editFigure(v, maxD, minD) }
    function message(text) { return KitLogic.numberWords(text, min, hasMax, hasMax ? max : 0, places, allowEmpty, unit, Kit.language) }
    function read(text) { return KitLogic.readNumber(text, min, hasMax, hasMax ? max : 0, places, allowEmpty) }
    function aNumber(v) { return v !== undefined && v !== null && isFinite(v) }
    function valueOf(r) { return r.kind === "empty" ? undefined : r.value }
    function emit_(v) {
        emitted = v
        if (aNumber(v)) lastNumber = v
        const same = (v === value) || (typeof v === "number" && typeof value === "number" && isNaN(v) && isNaN(value))
        if (!same) edited(v)
    }
    function accept(v) { typed = null; error = ""; emit_(v) }
    // A figure being typed and its message go: the box shows its value again.
    function discardDraft() { typed = null; error = ""; emitted = value }
    function settle() {
        if (typed === null) return
        const r = read(typed)
        if (r.message.length === 0) accept(valueOf(r))
        else { error = message(typed); emit_(valueOf(r)) }
    }
    function bump(direction) {
        accept(KitLogic.stepValue(value, step, direction, min, hasMax, hasMax ? max : 0, places))
    }
    onValueChanged: {
        const same = (value === emitted) || (typeof value === "number" && typeof emitted === "number" && isNaN(value) && isNaN(emitted))
        if (same) return
        // What was typed reads as no number, and the owner holds none: its
        // form came back (another field changed), not a value for this box.
        // The draft and its words stay until a value comes or it is dropped.
        if (typed !== null && !aNumber(value) && !aNumber(emitted)) return
        if (box.focused && typed !== null) {
            // Read from the value itself: `has` may not have followed it yet,
            // and a typed letter would then wipe the box.
            if (value === undefined || value === null || !isFinite(value)) return
            const r = read(typed)
            if (r.kind === "value" && r.value === value) return
            // What is being typed reads as no number, and the form hands back
            // the number the box last reported: the form's own copy coming
            // back (another field changed), not a new value. Taking it would
            // wipe the draft, and "4a2" would show, and save, as 4 or 42.
            if (!aNumber(valueOf(r)) && value === lastNumber) return
        }
        emitted = value; typed = null; error = ""
        if (aNumber(value)) lastNumber = value
    }

    DashTextInput {
        id: box
        objectName: "numberBox"
        width: parent.width
        value: root.typed !== null ? root.typed : (root.has ? root.figure(root.value, Math.min(root.minDecimals, root.places), root.places) : "")
        placeholder: root.placeholder
        semanticLabel: root.semanticLabel
        enabled: root.enabled
        invalid: root.invalid || root.framedInvalid || root.error.length > 0
        selectAllOnFocus: true
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        // What a number is written with: Latin and Arabic-Indic digits, both
        // decimal and grouping marks, spaces and either minus. Anything else
        // (a letter for a zero) stays where it was typed and marks the box;
        // the reader finds no number in it and the box says so once left.
        allowedCharacters: /[0-9\u0660-\u0669\u06F0-\u06F9.,\u066B\u066C\s\u2212-]/
        marksOthers: true
        horizontalAlignment: root.centered ? Text.AlignHCenter : (Kit.rightToLeft ? Text.AlignRight : Text.AlignLeft)
        leadingItem: root.steppers || root.prefix.length > 0 ? startPart : null
        trailingItem: root.steppers || root.suffix.length > 0 ? endPart : null
        onEdited: (t) => { root.typed = t; root.error = ""; root.emit_(root.valueOf(root.read(t))) }
        onSubmitted: { root.settle(); root.submitted(root.emitted) }
        onFocusShown: (f) => { if (!f) root.settle() }
        Keys.onUpPressed: root.bump(1)
        Keys.onDownPressed: root.bump(-1)
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
    }
    Component {
        id: startPart
        Row {
            spacing: 4
            // The step buttons are made only for an input that shows them.
            Loader { active: root.steppers; visible: active
                sourceComponent: DashStepButton { objectName: "minusButton"; glyph: "minus"; label: Kit.lang.text("inputs.less"); usable: root.enabled && (!root.has || root.value > root.min); onActivated: root.bump(-1) } }
            Text { visible: root.prefix.length > 0; text: root.prefix; font: Theme.body; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
        }
    }
    Component {
        id: endPart
        Row {
            spacing: 4
            Text { visible: root.suffix.length > 0; text: root.suffix; font: Theme.small; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
            Loader { active: root.steppers; visible: active
                sourceComponent: DashStepButton { objectName: "plusButton"; glyph: "plus"; label: Kit.lang.text("inputs.more"); usable: root.enabled && !(root.hasMax && root.has && root.value >= root.max); onActivated: root.bump(1) } }
        }
    }
    Flow {
        width: parent.width
        spacing: 4
        visible: root.presets.length > 0
        Repeater {
            model: root.presets
            DashChoiceChip {
                required property var modelData
                required property int index
                text: root.presetLabels[index] !== undefined ? root.presetLabels[index] : Kit.lang.figure(modelData, 2, 0)
                isSelected: root.value === modelData
                enabled: root.enabled
                onChosen: root.accept(modelData)
            }
        }
    }
    // Its own error comes from leaving the box or submitting it: said, and
    // the keyboard stays where it went.
    DashFieldError {
        objectName: "numberMessage"
        width: parent.width
        error: root.error.length > 0 && !root.invalid ? root.error : ""
        note: root.hint
        field: box
        leads: false
    }
}
