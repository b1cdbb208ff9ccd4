import QtQuick
import Palvo.Design

// The wordmark from its artwork (800 by 243): the symbol and the product
// name, in the brand teal, or in paper white alone where the theme in force
// is dark. Never mirrored.
Item {
    id: wordmark
    implicitWidth: 160
    height: width * 243 / 800
    Accessible.role: Accessible.Graphic
    Accessible.name: "Palvo"

    Image {
        objectName: "wordmarkArtwork"
        anchors.fill: parent
        source: "qrc:/qt/qml/Palvo/Design/assets/brand/wordmark_" + (Theme.dark ? "mono_paper" : "primary") + ".svg"
        sourceSize.width: Math.ceil(wordmark.width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(wordmark.height * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
