import QtQuick
import Palvo.Design
import Palvo.Kit

// One row of the loyalty forms: the label (and its hint) at the start, a
// switch at the end. The whole row is the control: a press anywhere, Enter or
// Space flips the value once. Without an owner taking changes it is disabled.
DashPressable {
    id: row
    property string label
    property string hint
    property bool value: false
    property bool small: false
    property bool changeable: true
    signal changed(bool newValue)

    enabled: changeable
    semanticLabel: label
    announceAsButton: false
    announceChecked: true
    checked: value
    implicitHeight: Math.max(texts.implicitHeight, toggle.implicitHeight)
    onActivated: row.changed(!row.value)

    contentItem: Item {
        Column {
            id: texts
            anchors.left: parent.left
            anchors.right: toggle.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: row.label
                font: row.small ? Theme.small : Theme.bodyStrong
                color: row.small ? Theme.textMuted : Theme.textPrimary
                wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            Text {
                visible: row.hint.length > 0
                width: parent.width
                text: row.hint
                font: Theme.small; color: Theme.textMuted
                wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
        }
        DashSwitch {
            id: toggle
            objectName: "toggleSwitch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            // The row takes the presses and is what is announced; the switch
            // only shows the value.
            interactive: false
            Accessible.ignored: true
            enabled: row.enabled
            value: row.value
        }
    }
}
