import QtQuick
import Palvo.Design

// The mark of a radio row (the row handles the input and passes `focused`).
Rectangle {
    property bool selected: false
    property bool dotEnabled: true
    property bool focused: false
    width: 16; height: 16; radius: 8
    color: Theme.surface
    border.width: 1
    border.color: selected && dotEnabled ? Theme.primary : Theme.border
    Rectangle {
        visible: parent.selected
        anchors.centerIn: parent
        width: 8; height: 8; radius: 4
        color: parent.dotEnabled ? Theme.primary : Theme.textMuted
    }
    Rectangle {
        visible: parent.focused
        anchors.fill: parent
        anchors.margins: -3
        radius: 11
        color: Theme.transparent
        border.width: 3
        border.color: Theme.ring
    }
}
