import QtQuick
import Palvo.Design
import Palvo.Kit

// A cell of a count table's row: as wide as its column, padded, its content
// at the start, or at the end in a numeric column.
Item {
    id: cell
    required property Item table
    required property int column
    default property alias content: holder.data
    readonly property bool numeric: table.numericAt(column)
    readonly property real inner: width - 24
    width: table.widthOf(column)
    // A cell whose content centres itself gives its own height.
    height: holder.childrenRect.height
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    Item {
        id: holder
        x: 12
        width: cell.inner
        height: cell.height
    }
}
