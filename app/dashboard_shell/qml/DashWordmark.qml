import QtQuick
import Palvo.Design
import Palvo.Scaffold

// The product's name mark: the symbol and the name, one image for
// assistive technology.
Row {
    id: mark
    property bool onDark: Theme.dark
    property real markHeight: 36
    spacing: markHeight / 4
    height: markHeight
    Accessible.role: Accessible.Graphic
    Accessible.name: Tr.lang.t("app.name", "Palvo")
    KelmoSymbol { size: mark.markHeight; anchors.verticalCenter: parent.verticalCenter }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: Tr.lang.t("app.name", "Palvo")
        font.family: Theme.pageTitle.family
        font.weight: Font.Bold
        font.pixelSize: Math.round(0.82 * mark.markHeight)
        color: mark.onDark ? Theme.chromeText : Theme.textPrimary
        Accessible.ignored: true
    }
}
