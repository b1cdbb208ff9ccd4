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
        source: holder.source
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
