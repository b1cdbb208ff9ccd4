import QtQuick
import Palvo.Design
import Palvo.Kit

// A labelled whole-number box (a group's least and most picks). Only digits
// go in; the owner gets the whole text at every edit and converts it itself.
Row {
    id: field
    property string label
    property string value
    property string placeholder
    signal changed(string text)
    spacing: 8
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: field.label
        font: Theme.smallMedium
        color: Theme.textSecondary
        textFormat: Text.PlainText
    }
    DashTextInput {
        id: input
        objectName: field.objectName.length > 0 ? field.objectName + "-input" : ""
        anchors.verticalCenter: parent.verticalCenter
        width: 80
        value: field.value
        placeholder: field.placeholder
        semanticLabel: field.label
        mono: true
        inputMethodHints: Qt.ImhDigitsOnly
        textDirection: Kit.LeftToRight
        // Anything typed that is not 0-9 is taken out again at once, so "1a2"
        // arrives as "12"; putting the cleaned text back reports it as the edit.
        onEdited: (t) => {
            const clean = t.replace(/[^0-9]/g, "")
            if (clean === t) { field.changed(t); return }
            const caret = Math.max(0, input.input.cursorPosition - (t.length - clean.length))
            input.input.text = clean
            input.input.cursorPosition = Math.min(caret, clean.length)
        }
    }
}
