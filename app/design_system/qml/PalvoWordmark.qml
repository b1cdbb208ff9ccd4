import QtQuick
import Palvo.Design

// The wordmark (800 by 243): the symbol and the product name, in the brand
// teal, or paper white where the theme in force is dark.
Item {
    id: wordmark
    readonly property color ink: Theme.dark ? Theme.brandPaper : Theme.brandPrimary
    implicitWidth: 160
    height: width * 243 / 800
    // Artwork: never mirrored.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    Accessible.role: Accessible.Graphic
    Accessible.name: "Palvo"

    PalvoSymbol {
        id: symbol
        size: wordmark.height
        color: wordmark.ink
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        anchors.left: symbol.right
        anchors.leftMargin: wordmark.height * 0.18
        anchors.verticalCenter: parent.verticalCenter
        text: "palvo"
        textFormat: Text.PlainText
        font: Theme.font("display", wordmark.height * 0.82, 700)
        color: wordmark.ink
    }
}
