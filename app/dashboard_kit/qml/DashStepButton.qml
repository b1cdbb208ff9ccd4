import QtQuick
import Palvo.Design
import Palvo.Kit

// The minus and plus buttons of the number input: 28 × 28, faded when unusable.
DashPressable {
    id: stepButton
    property string glyph
    property string label
    property bool usable: true
    interactive: usable
    tactile: true
    semanticLabel: label
    focusPolicy: Qt.NoFocus
    width: 28; height: 28
    background: Rectangle { radius: 4; color: stepButton.usable && stepButton.hot ? Theme.primaryShade2 : Theme.transparent }
    contentItem: Item {
        DashIcon { anchors.centerIn: parent; name: stepButton.glyph; size: 14; opacity: stepButton.usable ? 1 : 0.4 }
    }
}
