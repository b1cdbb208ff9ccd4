import QtQuick
import QtQuick.Shapes
import Palvo.Design

// A quiet note inside a dashed frame: why a dialog will not save as it is.
Item {
    id: note
    property string text
    implicitHeight: label.implicitHeight + 24

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: Theme.divider
            strokeWidth: 1
            strokeStyle: ShapePath.DashLine
            dashPattern: [4, 3]
            fillColor: Theme.transparent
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
        wrapMode: Text.Wrap
        text: note.text
        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
    }
}
