import QtQuick
import Palvo.Design

// The frame of the kit's empty and failure blocks: full width, 24 × 48 of
// inner space, surface with a divider border when framed, its column centred.
Rectangle {
    id: frame
    property bool framed: false
    default property alias content: column.data
    implicitHeight: column.implicitHeight + 96
    implicitWidth: column.implicitWidth + 48
    radius: framed ? 16 : 0
    color: framed ? Theme.surface : Theme.transparent
    border.width: framed ? 1 : 0
    border.color: Theme.divider
    Column {
        id: column
        x: 24; y: 48
        width: frame.width - 48
        spacing: 12
    }
}
