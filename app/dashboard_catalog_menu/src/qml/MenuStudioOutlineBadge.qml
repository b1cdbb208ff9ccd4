import QtQuick
import Palvo.Design

// A quiet fact beside a control (a recipe out of step with its source, an
// option's state): a bordered pill with no fill.
Rectangle {
    id: badge
    property string label
    implicitWidth: text.implicitWidth + 16
    implicitHeight: text.implicitHeight + 4
    radius: height / 2
    color: Theme.transparent
    border.width: 1
    border.color: Theme.divider
    Accessible.role: Accessible.StaticText
    Accessible.name: label
    Text {
        id: text
        anchors.centerIn: parent
        text: badge.label
        textFormat: Text.PlainText
        font: Theme.smallMedium
        color: Theme.textSecondary
        Accessible.ignored: true
    }
}
