import QtQuick

// Centres a message in a box at least 256 high, so that a card keeps the
// height of its placeholder when its chart gives way to a message.
Item {
    id: box
    default property alias content: holder.data
    implicitHeight: Math.max(256, holder.childrenRect.height)
    Item {
        id: holder
        width: box.width
        height: childrenRect.height
        anchors.verticalCenter: parent.verticalCenter
    }
}
