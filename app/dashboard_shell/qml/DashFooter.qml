import QtQuick
import Palvo.Design
import Palvo.Shell

// The band under pages: the copyright line and the legal links.
Rectangle {
    objectName: "dashFooter"
    height: 44
    color: Theme.background
    Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: Theme.divider }
    Text {
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        text: ShellServices.copyrightLine
        font: Theme.small
        color: Theme.textMuted
    }
    DashLegalLinks { anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter } }
}
