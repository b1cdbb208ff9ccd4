import QtQuick
import Palvo.Design
import Palvo.Kit

// A delivery's channel as a small rounded chip: a shop for the mall's own
// couriers, a bike for any other channel, then its label.
Rectangle {
    id: badge
    property string channel
    property string label
    implicitWidth: row.implicitWidth + 12
    implicitHeight: 20
    radius: height / 2
    color: Theme.surfaceSunken
    Accessible.role: Accessible.StaticText
    Accessible.name: label
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        DashIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.channel === "in_mall" ? "store" : "bike"
            size: 14
            color: Theme.textSecondary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.label
            font: Theme.small
            color: Theme.textSecondary
            textFormat: Text.PlainText
        }
    }
}
