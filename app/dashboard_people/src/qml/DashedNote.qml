import QtQuick
import Palvo.Design
import Palvo.Kit

// A muted note inside a dashed outline: what a section says when it has nothing to list.
Item {
    id: note
    property string text
    implicitHeight: label.implicitHeight + 24
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    DashDashedFrame {
        anchors.fill: parent
        color: Theme.border
    }
    Text {
        id: label
        x: 12; y: 12
        width: note.width - 24
        text: note.text
        font: Theme.body
        color: Theme.textMuted
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
}
