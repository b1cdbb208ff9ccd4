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
        // A drawing is drawn at the picture's size, crisp; a photo keeps its own.
        sourceSize: /^data:image\/svg|\.svg$/i.test(holder.source) ? Qt.size(width * 2, height * 2) : undefined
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
