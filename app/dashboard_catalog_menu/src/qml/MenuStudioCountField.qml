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
        // Kept as typed: "1a2" stays, marked, for the studio to refuse; it is
        // never taken for 12.
        onEdited: (t) => field.changed(t)
    }
}
