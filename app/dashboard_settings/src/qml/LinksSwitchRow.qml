import QtQuick
import Palvo.Design
import Palvo.Kit

// A title and its description at the start, a switch at the end.
Rectangle {
    id: row
    property string title
    property string description
    property bool value
    property bool framed: false
    signal changed(bool value)
    height: texts.height + (framed ? 24 : 0)
    radius: 8
    color: Theme.transparent
    border.width: framed ? 1 : 0
    border.color: Theme.border
    Column {
        id: texts
        anchors.left: parent.left; anchors.leftMargin: row.framed ? 12 : 0
        anchors.right: toggle.left; anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text { width: parent.width; text: row.title; font: Theme.bodyStrong; color: Theme.textPrimary; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
        Text { width: parent.width; text: row.description; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
    }
    DashSwitch {
        id: toggle
        anchors.right: parent.right; anchors.rightMargin: row.framed ? 12 : 0
        anchors.verticalCenter: parent.verticalCenter
        value: row.value
        enabled: row.enabled
        label: row.title
        onChanged: (v) => row.changed(v)
    }
}
