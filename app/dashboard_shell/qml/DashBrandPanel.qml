import QtQuick
import Palvo.Design
import Palvo.Scaffold
import Palvo.Shell

// The start side of the wide sign-in page: the brand, the tagline, and the
// copyright line, on the chrome colour.
Rectangle {
    id: panel
    objectName: "brandPanel"
    color: Theme.chromeBackground
    readonly property real pad: Window.width >= 1280 ? 64 : 48
    Rectangle { anchors { top: parent.top; bottom: parent.bottom; right: parent.right } width: 1; color: Theme.alpha(Theme.chromeText, 0.08) }
    Column {
        anchors { fill: parent; margins: panel.pad }
        spacing: 12
        Row {
            spacing: 12
            Rectangle {
                width: 44; height: 44; radius: 12
                color: Theme.chromeRaised
                border.color: Theme.alpha(Theme.chromeText, 0.08)
                KelmoSymbol { anchors.centerIn: parent; size: 32 }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text { text: Tr.lang.t("app.name", "Palvo"); font: Theme.sectionTitle; color: Theme.chromeText }
                Text { text: Tr.lang.t("app.tagline", "Coffee Shop Management"); font: Theme.body; color: Theme.chromeMuted }
            }
        }
    }
    AnimatedBrandMark {
        anchors.centerIn: parent
        size: Math.min(parent.width - 2 * panel.pad, parent.height / 2, 448) * 0.3
        Accessible.ignored: true
    }
    Text {
        anchors { left: parent.left; bottom: parent.bottom; margins: panel.pad }
        text: ShellServices.copyrightLine
        font: Theme.small
        color: Theme.chromeMuted
    }
}
