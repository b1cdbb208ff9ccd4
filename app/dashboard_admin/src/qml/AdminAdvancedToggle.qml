import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The bar that shows or hides the advanced capabilities: its words, their
// count in parentheses in the secondary colour, and a chevron that turns
// half a turn while open. Pressing it asks to flip (`flip`).
DashPressable {
    id: bar
    property int count: 0
    property bool open: false
    signal flip()
    readonly property string words: Tr.lang.t("access.advanced")
    readonly property string counted: "(" + Kit.lang.number(count) + ")"
    implicitHeight: 40
    semanticLabel: words + " " + counted
    expandable: true
    expanded: open
    focusRingRadius: 10
    onActivated: bar.flip()
    background: Rectangle { radius: 10; color: bar.hot ? Theme.primaryShade2 : Theme.surfaceSunken }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 6
            Text { anchors.verticalCenter: parent.verticalCenter; text: bar.words; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text { objectName: "advanced-count"; anchors.verticalCenter: parent.verticalCenter; text: bar.counted; font: Theme.bodyMedium; color: Theme.textSecondary; textFormat: Text.PlainText }
            DashIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-down"
                size: 16
                color: Theme.textSecondary
                rotation: bar.open ? 180 : 0
                Behavior on rotation { NumberAnimation { duration: Theme.motion(160) } }
            }
        }
    }
}
