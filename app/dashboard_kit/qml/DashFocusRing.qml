import QtQuick
import Palvo.Design

// The keyboard focus ring: 3 pixels in the ring colour, drawn outside the
// element's outline with the element's corner radius.
Rectangle {
    property bool shown: false
    property real cornerRadius: 10
    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 3
    border.color: Theme.ring
    visible: shown
    z: 10
}
