import QtQuick
import Palvo.Design
import Palvo.Scaffold

// The pinned name cell of a grid row: opaque, with a border at its end side.
Rectangle {
    color: Theme.surface
    Rectangle {
        x: Tr.rightToLeft ? 0 : parent.width - 1
        width: 1
        height: parent.height
        color: Theme.border
    }
}
