import QtQuick
import Palvo.Design

// One short line explaining the control above or beside it.
Text {
    font: Theme.small
    color: Theme.textMuted
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
}
