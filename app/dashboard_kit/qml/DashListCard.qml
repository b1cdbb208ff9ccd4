import QtQuick
import Palvo.Design
import Palvo.Kit

// A rounded card stacking its rows with a divider between each two.
Rectangle {
    id: card
    default property alias rows: column.data
    color: Theme.surface
    radius: 16
    border.width: 1
    border.color: Theme.divider
    clip: true
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 2
    Column {
        id: column
        y: 1
        width: parent.width
        // Rows stretch to the card; dividers sit under every row but the last.
        onChildrenChanged: Qt.callLater(card.layoutRows)
        Component.onCompleted: card.layoutRows()
    }
    Repeater {
        id: dividers
        model: Math.max(0, column.children.length - 1)
        Rectangle {
            required property int index
            width: card.width; height: 1
            color: Theme.divider
            y: column.children[index] ? column.y + column.children[index].y + column.children[index].height : 0
        }
    }
    function layoutRows() { for (let i = 0; i < column.children.length; ++i) column.children[i].width = Qt.binding(() => card.width) }
}
