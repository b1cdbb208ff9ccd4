import QtQuick
import Palvo.Design

// A figure text that slides a new value up into place (from a quarter of its
// height below, fading in) while the old one fades out; 220 ms, or at once
// under reduced motion.
Item {
    id: switcher
    property string text
    property font font: Theme.mono
    property color color: Theme.textPrimary
    implicitWidth: Math.max(a.implicitWidth, b.implicitWidth)
    implicitHeight: a.implicitHeight
    clip: true
    property bool showA: true

    Text {
        id: a
        anchors.verticalCenter: parent.verticalCenter
        font: switcher.font; color: switcher.color; textFormat: Text.PlainText
        opacity: switcher.showA ? 1 : 0
    }
    Text {
        id: b
        anchors.verticalCenter: parent.verticalCenter
        font: switcher.font; color: switcher.color; textFormat: Text.PlainText
        opacity: switcher.showA ? 0 : 1
    }
    Component.onCompleted: a.text = text
    onTextChanged: {
        const incoming = showA ? b : a
        incoming.text = text
        showA = !showA
        if (Theme.reducedMotion) return
        slide.target = incoming
        slide.from = incoming.implicitHeight / 4
        slide.restart()
    }
    NumberAnimation {
        id: slide
        property: "anchors.verticalCenterOffset"
        to: 0
        duration: 220
        easing.type: Easing.OutCubic
    }
}
