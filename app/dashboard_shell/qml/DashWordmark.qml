import QtQuick
import Palvo.Design
import Palvo.Scaffold

// The product's name mark. In English it is the wordmark artwork; in Arabic
// the symbol and the name written out, since the artwork spells the Latin
// name. An animated mark (the sidebar's) is the turning brand mark and the
// name written out: the artwork would show the symbol a second time.
// One image for assistive technology.
Row {
    id: mark
    property bool onDark: Theme.dark
    property bool animated: false
    property real markHeight: 36
    readonly property bool arabic: Tr.rightToLeft
    readonly property color ink: onDark ? Theme.chromeText : Theme.textPrimary
    spacing: markHeight / 4
    height: markHeight
    Accessible.role: Accessible.Graphic
    Accessible.name: Tr.lang.t("app.name")

    AnimatedBrandMark {
        visible: mark.animated
        size: mark.markHeight
        color: mark.ink
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }
    PalvoSymbol {
        visible: !mark.animated && mark.arabic
        size: mark.markHeight
        reversed: mark.onDark
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }
    Text {
        visible: mark.arabic || mark.animated
        anchors.verticalCenter: parent.verticalCenter
        text: Tr.lang.t("app.name")
        font.family: Theme.pageTitle.family
        font.weight: Font.Bold
        font.pixelSize: Math.round(0.82 * mark.markHeight)
        lineHeight: 1.0
        color: mark.ink
        Accessible.ignored: true
    }
    PalvoWordmark {
        visible: !mark.arabic && !mark.animated
        width: mark.markHeight * 800 / 243
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }
}
