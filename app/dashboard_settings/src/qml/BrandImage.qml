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
        // Decoded at twice the size it is shown (a sharp screen): a drawing is
        // drawn crisp at that size, and a photo of thousands of pixels a side
        // is scaled down as it is read, never held whole.
        sourceSize: Qt.size(width * 2, height * 2)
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
