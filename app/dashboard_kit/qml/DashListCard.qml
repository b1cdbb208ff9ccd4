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
        // Rows stretch to the card as they come, not a turn later: a
        // repeater's rows made while the page was still being made stayed at
        // no width when left for later, and a column lays out no row of no
        // width, so the card drew none of them. Dividers sit under every
        // shown row but the last.
        onChildrenChanged: card.layoutRows()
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
    // Binds each row not bound yet (one already as wide as a card that has a
    // width is), so a list made row by row is not bound again whole at every row.
    function layoutRows() {
        for (let i = 0; i < column.children.length; ++i) {
            const row = column.children[i]
            if (row.width !== card.width || card.width <= 0) row.width = Qt.binding(() => card.width)
        }
    }
}
