import QtQuick
import Palvo.Design
import Palvo.Kit

// One way cash can move, as a selectable tile: solid in its tone while
// selected, a bordered surface otherwise. A tap reports `activated`; the
// tile does not select itself. The ways are one choice among them: each
// reads as a radio button, checked while selected.
DashPressable {
    id: tile
    property string label
    property string glyph
    property int tone: Theme.Neutral
    readonly property color solid: tone === Theme.Success ? Theme.success : tone === Theme.Danger ? Theme.danger : Theme.primary
    implicitHeight: 44
    semanticLabel: label
    announceChecked: true
    readerRole: Accessible.RadioButton
    checked: selected
    background: Rectangle {
        radius: 8
        color: tile.selected ? tile.solid : (tile.hot || tile.activeFocus ? Theme.primaryShade2 : Theme.surface)
        border.width: tile.selected ? 0 : 1
        border.color: Theme.border
        Behavior on color { enabled: !Theme.reducedMotion; ColorAnimation { duration: Theme.motion(160) } }
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, tile.width - 32)
            spacing: 8
            DashIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: tile.glyph
                size: 16
                color: tile.selected ? Theme.onPrimary : Theme.textPrimary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, tile.width - 56)
                text: tile.label
                elide: Text.ElideRight
                font: Theme.bodyMedium
                color: tile.selected ? Theme.onPrimary : Theme.textPrimary
                textFormat: Text.PlainText
            }
        }
    }
}
