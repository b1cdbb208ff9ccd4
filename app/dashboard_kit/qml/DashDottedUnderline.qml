import QtQuick
import QtQuick.Shapes

// A dotted line under a shortened figure.
Shape {
    id: line
    property color color
    height: 2
    ShapePath {
        strokeColor: line.color
        strokeWidth: 1
        strokeStyle: ShapePath.DashLine
        dashPattern: [1, 2]
        startX: 0; startY: 1
        PathLine { x: line.width; y: 1 }
    }
}
