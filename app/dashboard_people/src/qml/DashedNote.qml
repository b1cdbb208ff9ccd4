import QtQuick
import QtQuick.Shapes
import Palvo.Design

// A muted note inside a dashed outline: what a section says when it has nothing to list.
Item {
    id: note
    property string text
    implicitHeight: label.implicitHeight + 24
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: Theme.border
            strokeWidth: 1
            strokeStyle: ShapePath.DashLine
            dashPattern: [4, 3]
            fillColor: "transparent"
            startX: 0.5; startY: 0.5
            PathLine { x: note.width - 0.5; y: 0.5 }
            PathLine { x: note.width - 0.5; y: note.height - 0.5 }
            PathLine { x: 0.5; y: note.height - 0.5 }
            PathLine { x: 0.5; y: 0.5 }
        }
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
