import QtQuick
import Palvo.Design
import Palvo.Kit

// The warning that leads to fixing a cost that cannot be computed.
DashPressable {
    id: link
    signal fix()
    tactile: true
    semanticLabel: Kit.lang.text("menu.costMissingFix")
    holdHint: semanticLabel
    implicitWidth: 24
    implicitHeight: 24
    onActivated: link.fix()
    background: Item {}
    contentItem: Item {
        DashIcon {
            anchors.centerIn: parent
            name: "alert-triangle"
            size: 14
            color: Theme.colors.toneForeground(Theme.Warning)
            Accessible.ignored: true
        }
    }
}
