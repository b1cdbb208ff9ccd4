import QtQuick
import Palvo.Design
import Palvo.Kit

// A selectable pill; tapping it reports `chosen` even when already selected
// (the owner decides whether that deselects).
DashPressable {
    id: chip
    // Its face draws its own focus look.
    focusRing: false
    property bool isSelected: false
    signal chosen()
    tactile: true
    selected: isSelected
    announceChecked: true
    checked: isSelected
    opacity: enabled ? 1 : 0.5
    implicitHeight: 44
    implicitWidth: face.width
    onActivated: chip.chosen()

    background: Item {}
    contentItem: Item {
        implicitWidth: face.width
        Rectangle {
            id: face
            anchors.verticalCenter: parent.verticalCenter
            height: 32
            width: row.implicitWidth + 20
            radius: 16
            color: chip.isSelected ? Theme.alpha(Theme.primary, 0.08) : chip.hovered ? Theme.primaryShade2 : Theme.surface
            border.width: 1
            border.color: chip.isSelected ? Theme.primary : Theme.divider
            Row {
                id: row
                anchors.centerIn: parent
                spacing: 4
                DashIcon { visible: chip.isSelected; name: "check"; size: 12; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: chip.text
                    textFormat: Text.PlainText
                    font: chip.isSelected ? Theme.smallMedium : Theme.small
                    color: chip.isSelected ? Theme.textPrimary : Theme.textSecondary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            DashFocusRing { shown: chip.focusShown; cornerRadius: 16 }
        }
    }
}
