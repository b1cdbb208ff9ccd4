import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// Switches between Arabic and English; shows the language it switches to.
DashPressable {
    id: toggle
    objectName: "language-toggle"
    property color textColor: Theme.textMuted
    property color hoverColor: Theme.surfaceSunken
    // The page's ring colour, or the chrome's where the toggle stands on it.
    property color ringColor: Theme.ring
    focusRingColor: ringColor
    focusRingRadius: 10
    implicitWidth: 44; implicitHeight: 44
    holdHint: Tr.lang.t("language.switch")
    semanticLabel: holdHint
    background: Rectangle {
        radius: 10
        color: toggle.hovered || toggle.pressed ? toggle.hoverColor : Theme.transparent
    }
    contentItem: Text {
        text: Tr.rightToLeft ? "EN" : "ع"
        font: Theme.smallStrong
        color: toggle.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    onClicked: ShellServices.toggleLanguage()
}
