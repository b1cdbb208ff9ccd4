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
    height: Math.max(56, cellRow.height + 16)

    Rectangle { anchors.fill: parent; color: row.tint; visible: row.tint.a > 0 }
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
