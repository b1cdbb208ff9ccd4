import QtQuick
import Palvo.Design
import Palvo.Kit

// A labelled whole-number box (a group's least and most picks). Only digits
// go in (another key is refused at the box); the owner gets the whole text at
// every edit and converts it itself.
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
        // Anything typed that is not 0-9 is refused where it was typed, and the
        // box says so: "1a2" is never taken for 12 without a word.
        allowedCharacters: /[0-9]/
        onEdited: (t) => field.changed(t)
    }
}
