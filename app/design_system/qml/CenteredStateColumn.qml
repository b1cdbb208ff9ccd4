import QtQuick
import Palvo.Design

// A column of centred children, at most 520 wide with 24 around, centred in
// its space; it scrolls when taller than the space.
Flickable {
    id: flick
    default property alias content: column.data
    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 48)
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Column {
        id: column
        width: Math.min(flick.width - 48, 520)
        x: (flick.width - width) / 2
        y: Math.max(24, (flick.height - implicitHeight) / 2)
    }
}
