import QtQuick
import Palvo.Design
import Palvo.Kit

// A read-only value set apart: its content 12 across and 8 down inside a
// dashed outline on a faint muted fill.
Item {
    id: frame
    default property alias content: holder.data
    implicitHeight: holder.childrenRect.height + 16
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.alpha(Theme.surfaceSunken, 0.5)
    }
    DashedOutline {
        anchors.fill: parent
        color: Theme.border
        radius: 8; stroke: 1; dash: 4; period: 7
    }
    Item {
        id: holder
        x: 12; y: 8
        width: frame.width - 24
        height: childrenRect.height
    }
}
