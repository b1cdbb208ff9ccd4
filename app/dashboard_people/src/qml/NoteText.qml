import QtQuick
import Palvo.Design

// One paragraph inside a StatusNote.
Text {
    width: parent ? parent.width : implicitWidth
    font: Theme.body
    color: Theme.textPrimary
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
