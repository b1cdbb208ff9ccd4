import QtQuick
import Palvo.Design

// The placeholder of an empty cell or value.
Text {
    text: "\u2014"
    font: Theme.body
    color: Theme.textMuted
    textFormat: Text.PlainText
}
