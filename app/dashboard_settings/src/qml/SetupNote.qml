import QtQuick
import Palvo.Design

// An information note of the settings pages.
Rectangle {
    id: note
    property string text
    implicitHeight: label.implicitHeight + 24
    radius: 12
    color: Theme.alpha(Theme.surfaceSunken, 0.6)
    Text {
        id: label
        x: 12; y: 12
        width: note.width - 24
        text: note.text
        font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
    }
}
