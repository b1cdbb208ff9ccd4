import QtQuick
import Palvo.Design
import Palvo.Kit

// An icon-only choice of one option for narrow windows; each segment still
// announces its option's label.
Rectangle {
    id: segments
    property var options: []
    property var value
    property string semanticLabel
    signal changed(var value)
    implicitWidth: row.implicitWidth + 6
    implicitHeight: 44
    radius: 10
    color: Theme.surfaceSunken
    Accessible.role: Accessible.Grouping
    Accessible.name: semanticLabel
    Row {
        id: row
        x: 3; y: 3
        Repeater {
            model: segments.options
            delegate: DashPressable {
                id: seg
                // Its face draws its own focus look.
                focusRing: false
                required property var modelData
                readonly property bool current: modelData.value === segments.value
                width: 40; height: 38
                semanticLabel: modelData.label
                selected: current
                onClicked: segments.changed(modelData.value)
                background: Rectangle {
                    radius: 8
                    color: seg.current ? Theme.primary : seg.hot ? Theme.primaryShade2 : Theme.transparent
                    border.width: seg.focusShown ? 2 : 0
                    border.color: Theme.ring
                }
                contentItem: Item {
                    DashIcon {
                        anchors.centerIn: parent
                        name: seg.modelData.icon
                        size: 16
                        color: seg.current ? Theme.onPrimary : Theme.textSecondary
                    }
                }
            }
        }
    }
}
