import QtQuick
import Palvo.Design
import Palvo.Kit

// One row of a modelling list (recipe bases, packaging rules): the title with
// a pill while inactive, a muted line under it, and the edit and delete
// buttons the host offers (`editable`, `deletable`). Resting on edit reports
// `editIntent` so the host can read the editor's data ahead.
Item {
    id: row
    property string title
    property string subtitle
    // The row's words as a screen reader is handed them (its name, its state
    // and its line, without the marks that keep their direction on screen).
    property string spoken: title
    property bool active: true
    property string inactiveLabel
    property bool clipSubtitle: false
    property bool editable: false
    property bool deletable: false
    property string editLabel
    property string deleteLabel
    // What a reader hears the two buttons by: the action and the row's record.
    property string editSpoken: editLabel
    property string deleteSpoken: deleteLabel
    // Names of the two buttons, for the host's tests and tools.
    property string editName
    property string deleteName
    signal edit()
    signal editIntent()
    signal remove()
    implicitHeight: Math.max(56, texts.implicitHeight + 16)
    // An item of its list to a screen reader, whether or not it offers its
    // buttons: one who may not edit the record still hears it.
    Accessible.role: Accessible.ListItem
    Accessible.name: row.spoken
    Column {
        id: texts
        // Anchored, so the start inset follows the reading direction.
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: buttons.left
        anchors.rightMargin: buttons.width > 0 ? 12 : 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Row {
            width: parent.width
            spacing: 8
            Text {
                width: Math.min(implicitWidth, parent.width - (pill.visible ? pill.width + 8 : 0))
                anchors.verticalCenter: parent.verticalCenter
                text: row.title
                elide: Text.ElideRight
                font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
            }
            DashStatusPill {
                id: pill
                visible: !row.active
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                label: row.inactiveLabel
            }
        }
        Text {
            visible: row.subtitle.length > 0
            width: parent.width
            // The line runs in the page's direction, not its first letter's: a rule
            // whose match is a Latin name would otherwise read left to right in
            // Arabic, its arrow pointing back at the match.
            text: (Kit.rightToLeft ? "\u200F" : "\u200E") + row.subtitle
            horizontalAlignment: Text.AlignLeft
            elide: row.clipSubtitle ? Text.ElideRight : Text.ElideNone
            wrapMode: row.clipSubtitle ? Text.NoWrap : Text.Wrap
            font: Theme.meta; color: Theme.textMuted; textFormat: Text.PlainText
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        DashIconButton {
            objectName: row.editName
            visible: row.editable
            icon.name: "pencil"; iconSize: 16
            label: row.editLabel
            semanticLabel: row.editSpoken
            onClicked: row.edit()
            onIntent: row.editIntent()
        }
        DashIconButton {
            objectName: row.deleteName
            visible: row.deletable
            icon.name: "trash-2"; iconSize: 16
            color: Theme.danger
            label: row.deleteLabel
            semanticLabel: row.deleteSpoken
            onClicked: row.remove()
        }
    }
}
