import QtQuick
import Palvo.Design
import Palvo.Kit

// A rounded card stacking its rows with a divider between each two.
Rectangle {
    id: card
    default property alias rows: column.data
    color: Theme.surface
    radius: 16
    border.width: 1
    border.color: Theme.divider
    clip: true
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 2
    Column {
        id: column
        y: 1
        width: parent.width
        // Rows stretch to the card; dividers sit under every shown row but the last.
        onChildrenChanged: Qt.callLater(card.layoutRows)
        Component.onCompleted: card.layoutRows()
    }
    // The rows the column lays out. Like the column itself this passes over
    // children that are hidden or have no height: a Repeater among the rows
    // (before its own rows once its model arrives) or an empty Loader would
    // otherwise take a divider of its own, doubling the card's top or bottom border.
    readonly property var shownRows: Array.prototype.filter.call(column.children, row => row.visible && row.height > 0)
    // The dividers' count follows the shown rows once per pass: a count
    // changed with every row a repeater adds made every divider again per row.
    property int dividerCount: 0
    // Counted a turn later by a timer of the card's own, which goes with it: a
    // call left queued for a card whose page went would run without its context.
    onShownRowsChanged: dividersLater.restart()
    Timer { id: dividersLater; interval: 0; onTriggered: card.countDividers() }
    Component.onCompleted: countDividers()
    function countDividers() { dividerCount = Math.max(0, shownRows.length - 1) }
    Repeater {
        id: dividers
        model: card.dividerCount
        Rectangle {
            required property int index
            readonly property Item above: card.shownRows[index] ?? null
            width: card.width; height: 1
            color: Theme.divider
            y: above ? column.y + above.y + above.height : 0
        }
    }
    function layoutRows() { for (let i = 0; i < column.children.length; ++i) column.children[i].width = Qt.binding(() => card.width) }
}
