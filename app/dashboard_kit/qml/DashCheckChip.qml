import QtQuick
import Palvo.Design
import Palvo.Kit

// A checkbox with its label in a bordered chip; always active.
DashPressable {
    id: chip
    // Its face draws its own focus look.
    focusRing: false
    property bool value: false
    signal changed(bool newValue)
    semanticLabel: text
    announceAsButton: false
    announceChecked: true
    checked: value
    implicitHeight: 44
    implicitWidth: row.implicitWidth + 24
    leftPadding: 12
    rightPadding: 12
    onActivated: chip.changed(!chip.value)

    background: Rectangle {
        radius: 10
        color: chip.hovered ? Theme.primaryShade2 : Theme.surface
        border.width: 1
        border.color: Theme.divider
        DashFocusRing { shown: chip.focusShown; cornerRadius: 10 }
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        Row {
            id: row
            spacing: 8
            anchors.verticalCenter: parent.verticalCenter
            DashCheckboxFace {
                anchors.verticalCenter: parent.verticalCenter
                on: chip.value
            }
            Text {
                text: chip.text
                textFormat: Text.PlainText
                font: Theme.body
                color: Theme.textPrimary
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
