import QtQuick
import Palvo.Design

// The brand symbol from its artwork: the mark at rest, in the brand teal, or
// reversed (paper white) for dark backgrounds. Drawn from the drawing at the
// size it stands, so it stays sharp at every size.
Item {
    id: symbol
    property real size: 48
    property bool reversed: false
    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    Accessible.name: "Palvo"

    Image {
        objectName: "symbolArtwork"
        anchors.fill: parent
        source: "qrc:/qt/qml/Palvo/Design/assets/brand/symbol_" + (symbol.reversed ? "reversed" : "primary") + ".svg"
        sourceSize.width: Math.ceil(symbol.size * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(symbol.size * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
