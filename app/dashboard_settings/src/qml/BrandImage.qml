import QtQuick
import Palvo.Design
import Palvo.Kit

// A brand picture from an address or a data: URI; the "image" icon when it
// cannot be shown.
Item {
    id: holder
    property string source
    property bool contain: false
    clip: true
    Image {
        id: picture
        anchors.fill: parent
        source: holder.source
        fillMode: holder.contain ? Image.PreserveAspectFit : Image.PreserveAspectCrop
        asynchronous: true
    }
    DashIcon {
        anchors.centerIn: parent
        visible: holder.source.length > 0 && picture.status === Image.Error
        name: "image"
        size: 20
        color: Theme.textMuted
    }
}
