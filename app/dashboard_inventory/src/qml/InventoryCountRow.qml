import QtQuick
import Palvo.Design
import Palvo.Kit

// One body row of a count table: at least 56 high, its cells side by side as
// wide as their columns, a bottom border unless it is the table's last row.
Item {
    id: row
    required property Item table
    property color tint: "transparent"
    property bool last: false
    default property alias cells: cellRow.data
    width: table ? table.tableWidth : 0
    height: table ? table.rowHeightFor(cellRow.height) : 56

    // The last row's fill keeps inside the table's curved lower corners.
    readonly property bool roundedEnd: row.last && row.table.footer === null
    Rectangle { anchors.fill: parent; color: row.tint; visible: row.tint.a > 0; radius: row.roundedEnd ? 11 : 0 }
    Rectangle { visible: row.tint.a > 0 && row.roundedEnd; width: parent.width; height: parent.height - 12; color: row.tint }
    Row {
        id: cellRow
        anchors.verticalCenter: parent.verticalCenter
    }
    Rectangle {
        visible: !row.last || row.table.footer !== null
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.divider
    }
}
