import QtQuick
import Palvo.Design
import Palvo.Kit

// A dashed box that adds one more of what stands above it. Without a handler
// (`tappable` false) it is drawn but reacts to nothing.
DashPressable {
    id: add
    // Its face draws its own focus look.
    focusRing: false
    property string label
    property bool tappable: true
    interactive: enabled && tappable
    text: label
    implicitHeight: 44
    implicitWidth: face.implicitWidth + 24
    readonly property bool lit: hot || focusShown
    contentItem: Item {
        Row {
            id: face
            anchors.centerIn: parent
            width: Math.min(implicitWidth, add.width - 24)
            spacing: 8
            DashIcon { anchors.verticalCenter: parent.verticalCenter; name: "plus"; size: 16; color: add.lit ? Theme.textPrimary : Theme.textSecondary }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, add.width - 24 - 24)
                text: add.label
                elide: Text.ElideRight
                font: Theme.body
                color: add.lit ? Theme.textPrimary : Theme.textSecondary
                textFormat: Text.PlainText
            }
        }
    }
    background: DashedOutline {
        color: add.lit ? Theme.textSecondary : Theme.divider
        radius: 12; stroke: 1; dash: 4; period: 7
    }
}
