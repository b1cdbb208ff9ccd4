import QtQuick
import Palvo.Design
import Palvo.Kit

// The frame of a section's empty state: its content 16 in from a dashed outline.
Item {
    id: box
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width + 32
    implicitHeight: holder.childrenRect.height + 32
    Item {
        id: holder
        x: 16; y: 16
        width: box.width - 32
        height: childrenRect.height
    }
    DashedOutline {
        anchors.fill: parent
        color: Theme.divider
        radius: 12; stroke: 1; dash: 4; period: 7
    }
}
