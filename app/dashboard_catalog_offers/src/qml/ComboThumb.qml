import QtQuick
import Palvo.Design
import Palvo.Kit

// A combo's picture in a 40 px rounded box; the dish glyph while there is no
// address or the picture does not load.
Rectangle {
    id: thumb
    property string source
    readonly property bool showsImage: picture.status === Image.Ready
    width: 40
    height: 40
    radius: 12
    color: Theme.surfaceSunken
    clip: true
    Image {
        id: picture
        objectName: "comboThumbImage"
        anchors.fill: parent
        source: thumb.source
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: thumb.showsImage
    }
    DashIcon {
        objectName: "comboThumbPlaceholder"
        anchors.centerIn: parent
        visible: !thumb.showsImage
        name: "utensils-crossed"
        size: 16
        color: Theme.textSecondary
    }
}
