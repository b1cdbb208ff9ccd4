import QtQuick
import Palvo.Design

// A tinted note box. (Qt 6.4 has no live-region flag for screen readers: the
// box is a group whose texts are read as they stand.)
Rectangle {
    id: note
    default property alias content: stack.data
    implicitHeight: stack.implicitHeight + 24
    radius: 10
    color: Theme.alpha(Theme.surfaceSunken, 0.4)
    border.width: 1
    border.color: Theme.border
    Accessible.role: Accessible.Grouping
    Column {
        id: stack
        x: 12; y: 12
        width: note.width - 24
        spacing: 8
    }
}
