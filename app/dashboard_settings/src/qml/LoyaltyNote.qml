import QtQuick
import Palvo.Design

// A note of the loyalty panes, plain or, with `warning`, in the warning tone.
Rectangle {
    id: note
    property string text
    property bool warning: false
    implicitHeight: label.implicitHeight + 24
    radius: 12
    color: warning ? Theme.warningSoft : Theme.alpha(Theme.surfaceSunken, 0.4)
    border.width: 1
    border.color: warning ? Theme.alpha(Theme.warning, 0.4) : Theme.alpha(Theme.border, 0.6)
    Text {
        id: label
        x: 12; y: 12
        width: note.width - 24
        text: note.text
        font: Theme.small
        color: note.warning ? Theme.colors.toneForeground(Theme.Warning) : Theme.textMuted
        wrapMode: Text.Wrap; textFormat: Text.PlainText
    }
}
