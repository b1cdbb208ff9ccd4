import QtQuick
import Palvo.Design

// A notice over a modelling list (what the last apply changed): a title and a
// message in a tinted box, read out by screen readers as soon as it appears.
Rectangle {
    id: alert
    property string title
    property string message
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Theme.surfaceSunken
    border.width: 1
    border.color: Theme.divider
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title
    Accessible.description: message
    Column {
        id: column
        x: 16; y: 12
        width: alert.width - 32
        spacing: 2
        Text { width: parent.width; text: alert.title; font: Theme.bodyMedium; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
        Text { width: parent.width; text: alert.message; font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
    }
}
