import QtQuick
import Palvo.Design
import Palvo.Kit

// One percent field of the margin target form: its label above the input.
// The figure reads left to right in either language.
Column {
    id: field
    property string label
    property string key
    property string value
    property string placeholder
    property bool invalid: false
    // Why what was typed is no target ("" when it is one).
    property string error
    signal edited(string text)
    spacing: 6

    Text {
        width: parent.width
        text: field.label
        font: Theme.bodyMedium; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
    }
    DashTextInput {
        id: box
        objectName: field.key
        width: parent.width
        value: field.value
        placeholder: field.placeholder
        semanticLabel: field.label
        invalid: field.invalid
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        // Read whole, as the form reads a target: "1e1" is 10.
        reader: Kit.JsNumber
        textDirection: Kit.LeftToRight
        horizontalAlignment: Text.AlignLeft
        // Kept as typed: the form reads it and says below what it cannot be.
        onEdited: (text) => field.edited(text)
    }
    DashFieldError {
        objectName: field.key + "-error"
        width: parent.width
        error: field.error
    }
}
