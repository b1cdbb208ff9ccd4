import QtQuick
import Palvo.Design
import Palvo.Kit

// A checkbox with a title and description; the whole row toggles on a tap,
// Enter or Space. It takes its natural width and draws no press look.
DashPressable {
    id: row
    property bool value: false
    property string title
    property string description
    property bool invalid: false
    signal changed(bool value)

    semanticLabel: title
    announceAsButton: false
    announceChecked: true
    checked: value
    checkable: false
    onActivated: row.changed(!row.value)

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight
    background: null
    contentItem: Row {
        id: content
        Item {
            width: 28
            height: 44
            // The face alone: the row takes the input, the box draws it.
            DashCheckboxFace {
                objectName: "checkboxFace"
                x: row.mirrored ? parent.width - width : 0
                anchors.verticalCenter: parent.verticalCenter
                on: row.value
                active: row.enabled
                invalid: row.invalid
                hovered: false
                focusShown: false
            }
        }
        Column {
            topPadding: 10
            spacing: 2
            // Both lines at the start edge beside the box (the right one in Arabic),
            // whichever is the longer.
            Text { objectName: "checkboxTitle"; anchors.left: parent.left; text: row.title; font: Theme.bodyMedium; color: row.enabled ? Theme.textPrimary : Theme.textMuted; textFormat: Text.PlainText }
            Text { visible: row.description.length > 0; anchors.left: parent.left; text: row.description; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
        }
    }
}
