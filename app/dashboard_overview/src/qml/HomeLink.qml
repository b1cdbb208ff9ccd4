import QtQuick
import Palvo.Design
import Palvo.Kit

// A pressable text link, underlined while hovered or focused, with an
// optional forward arrow that follows the reading direction. `intent` fires
// when the user shows the intent to follow it (the page warms its target).
DashPressable {
    id: link
    property string label
    property font textFont: Theme.bodyMedium
    property color textColor: Theme.textPrimary
    property bool arrow: false
    // What a reader is told it opens, when the words shown lean on their card ("View all").
    property string readerLabel: label
    signal tapped()
    semanticLabel: readerLabel
    implicitHeight: 44
    implicitWidth: row.implicitWidth
    onActivated: link.tapped()
    background: Item {}
    contentItem: Item {
        Row {
            id: row
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                text: link.label
                font.family: link.textFont.family
                font.pixelSize: link.textFont.pixelSize
                font.weight: link.textFont.weight
                font.underline: link.hovered || link.visualFocus
                color: link.textColor
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
            }
            DashIcon {
                visible: link.arrow
                // Forward in the reading direction.
                name: Kit.rightToLeft ? "arrow-left" : "arrow-right"
                size: 14
                color: link.textColor
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
