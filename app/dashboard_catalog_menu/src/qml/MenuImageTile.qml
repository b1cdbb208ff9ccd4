import QtQuick
import Palvo.Design
import Palvo.Kit

// The square picture of an item or category; the icon stands in when there
// is no picture or it cannot be loaded.
Rectangle {
    id: tile
    property string url
    property string icon: "cup-soda"
    property real size: 44
    width: size; height: size; radius: 12
    color: Theme.surfaceSunken
    clip: true
    Image {
        id: picture
        anchors.fill: parent
        visible: tile.url.length > 0 && status === Image.Ready
        source: tile.url
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
    DashIcon {
        anchors.centerIn: parent
        visible: !picture.visible
        name: tile.icon
        size: 18
        color: Theme.textMuted
    }
}
