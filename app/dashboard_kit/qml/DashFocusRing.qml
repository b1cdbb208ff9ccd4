import QtQuick
import Palvo.Design

// The keyboard focus ring: 3 pixels in the ring colour, drawn outside the
// element's outline with the element's corner radius. On the dark chrome
// the ring colour of a light page would not show: there the chrome's own
// colour is given (`ringColor`, `ringWidth`).
Rectangle {
    property bool shown: false
    property real cornerRadius: 10
    property color ringColor: Theme.ring
    property real ringWidth: 3
    // Inside the element's edges, for one that stands in a clipped box.
    property bool inside: false
    anchors.fill: parent
    anchors.margins: inside ? 0 : -ringWidth
    radius: inside ? cornerRadius : cornerRadius + ringWidth
    color: Theme.transparent
    border.width: ringWidth
    border.color: ringColor
    visible: shown
    z: 10
}
