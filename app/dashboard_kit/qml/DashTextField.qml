import QtQuick
import Palvo.Design
import Palvo.Kit

// A labelled one-line text input: the form frame (label, description or
// error, validator) around a DashTextInput whose border turns red with the
// frame's error. It keeps no state: `changed(text)` on every edit.
DashFormField {
    id: frame
    property string placeholder
    property string errorText
    property bool obscure: false
    property int inputMethodHints: Qt.ImhNone
    property int maxLength: 32767
    property int textDirection: Kit.NoDirection
    property bool mono: false
    property bool autofocus: false
    // The characters the box takes (see DashTextInput); null for any.
    property var allowedCharacters: null
    // A box of money: left, it shows the amount it will save (see DashTextInput).
    property bool money: false
    // How the box reads its number (see DashTextInput): its owner's reader.
    property int reader: Kit.DashParseNumber
    property alias control: box
    signal changed(string text)
    signal submitted(string text)

    value: ""
    error: errorText

    DashTextInput {
        id: box
        width: frame.width
        value: frame.value === undefined || frame.value === null ? "" : frame.value
        placeholder: frame.placeholder
        semanticLabel: frame.label.length > 0 ? frame.label : frame.placeholder
        invalid: frame.invalid
        enabled: frame.enabled
        obscure: frame.obscure
        inputMethodHints: frame.inputMethodHints
        textDirection: frame.textDirection
        maxLines: 1
        maxLength: frame.maxLength
        mono: frame.mono
        autofocus: frame.autofocus
        allowedCharacters: frame.allowedCharacters
        money: frame.money
        reader: frame.reader
        onEdited: (t) => frame.changed(t)
        onSubmitted: (t) => frame.submitted(t)
    }
}
