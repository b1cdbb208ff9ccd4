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
        textDirection: Kit.LeftToRight
        horizontalAlignment: Text.AlignLeft
        onEdited: (text) => {
            // Only what a number can be written with gets through; anything else typed is dropped.
            const kept = text.replace(/[^0-9.eE+\-]/g, "")
            if (kept !== text) {
                const at = Math.max(0, box.input.cursorPosition - (text.length - kept.length))
                box.input.text = kept
                box.input.cursorPosition = Math.min(at, kept.length)
                return
            }
            field.edited(text)
        }
    }
}
