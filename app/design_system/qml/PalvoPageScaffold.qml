import QtQuick
import Palvo.Design

// A page filling the window in the page background; its body fills it.
Rectangle {
    default property alias body: holder.data
    color: Theme.background
    Item {
        id: holder
        anchors.fill: parent
    }
}
