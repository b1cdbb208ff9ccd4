import QtQuick

// A dotted line under a shortened figure: dots of one pixel, two apart.
// Plain rectangles rather than a Shape, whose path the scene graph copies on
// every sync (a Shape crashed Qt 6.4 when its page was built and torn down quickly).
Item {
    id: line
    property color color
    height: 2
    Row {
        y: 1
        spacing: 2
        Repeater {
            model: Math.max(0, Math.floor((line.width + 2) / 3))
            delegate: Rectangle { width: 1; height: 1; color: line.color }
        }
    }
}
