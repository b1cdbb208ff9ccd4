import QtQuick
import Palvo.Design
import Palvo.Kit

// A QR picture from a data: URI, PNG or SVG (drawn crisp at any size); the
// "qr-code" glyph when it cannot be shown.
Item {
    id: holder
    property string source
    property string label
    implicitWidth: 224
    implicitHeight: width
    Accessible.role: Accessible.Graphic
    Accessible.name: label
    Image {
        id: picture
        anchors.fill: parent
        // Only a picture carried in the text itself: an address is never fetched.
        source: holder.source.startsWith("data:") ? holder.source : ""
        sourceSize.width: holder.width * 2
        sourceSize.height: holder.height * 2
        fillMode: Image.PreserveAspectFit
        smooth: false
    }
    DashIcon {
        anchors.centerIn: parent
        visible: picture.status === Image.Error || holder.source.length === 0
        name: "qr-code"
        size: 32
        color: Theme.textMuted
    }
}
