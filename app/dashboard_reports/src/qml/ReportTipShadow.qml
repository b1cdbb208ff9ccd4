import QtQuick
import Palvo.Design

// The popover shadow under a chart's tooltip card: soft layers drawn behind
// the card (a child with a negative z paints under its parent).
Item {
    id: shadow
    property real radius: 8
    anchors.fill: parent
    z: -1
    Repeater {
        model: Theme.popoverShadows()
        Rectangle {
            required property var modelData
            x: -modelData.spread - modelData.blur / 4
            y: modelData.dy - modelData.spread - modelData.blur / 4
            width: shadow.width + 2 * modelData.spread + modelData.blur / 2
            height: shadow.height + 2 * modelData.spread + modelData.blur / 2
            radius: shadow.radius + modelData.blur / 4
            color: Theme.alpha(modelData.color, modelData.color.a * 0.4)
        }
    }
}
