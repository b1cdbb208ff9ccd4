import QtQuick
import Palvo.Design
import Palvo.Kit

// One option of a modifier group as a pill: picked options are filled with a
// check; a price suffix is read with the name. Without a handler (`tappable`
// false) it reacts to nothing.
DashPressable {
    id: chip
    // Its face draws its own focus look.
    focusRing: false
    property string label
    property string suffix
    property bool tappable: true
    selected: false
    interactive: enabled && tappable
    text: label
    semanticLabel: suffix.length > 0 ? label + " " + suffix : label
    announceChecked: true
    implicitHeight: 44
    implicitWidth: pill.width
    readonly property bool lit: hot || focusShown
    contentItem: Item {}
    background: Item {
        Rectangle {
            id: pill
            anchors.verticalCenter: parent.verticalCenter
            width: row.implicitWidth + 20
            height: row.implicitHeight + 4
            radius: height / 2
            color: chip.selected ? Theme.surfaceSunken : Theme.transparent
            border.width: 1
            border.color: chip.selected || chip.lit ? Theme.divider : Theme.alpha(Theme.divider, Theme.divider.a * 0.7)
            Row {
                id: row
                anchors.centerIn: parent
                spacing: 4
                DashIcon { visible: chip.selected; anchors.verticalCenter: parent.verticalCenter; name: "check"; size: 12; color: Theme.textPrimary }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.label
                    font: Theme.smallMedium
                    color: chip.selected || chip.lit ? Theme.textPrimary : Theme.textSecondary
                    textFormat: Text.PlainText
                }
                Text {
                    visible: chip.suffix.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.suffix
                    font: Theme.small
                    color: Theme.textSecondary
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
