import QtQuick
import Palvo.Design
import Palvo.Kit

// A titled row with a switch at its end; only the switch reacts.
Row {
    id: row
    property bool value: false
    property string title
    property string description
    signal changed(bool value)

    spacing: 12
    width: 320

    Column {
        width: row.width - toggle.width - row.spacing
        spacing: 2
        anchors.verticalCenter: parent.verticalCenter
        Text { width: parent.width; text: row.title; font: Theme.bodyMedium; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        Text { visible: row.description.length > 0; width: parent.width; text: row.description; font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
    }
    DashSwitch {
        id: toggle
        objectName: "fieldSwitch"
        anchors.verticalCenter: parent.verticalCenter
        value: row.value
        label: row.title
        Accessible.description: row.description
        enabled: row.enabled
        onChanged: (v) => row.changed(v)
    }
}
