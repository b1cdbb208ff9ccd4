import QtQuick
import Palvo.Design
import Palvo.Kit

// Rows of stat cards; the cards per row follow the window's width. `items`
// hold {id, label, value, text, format, icon, tone, delta, hint, loading,
// refused (its read was refused for lack of a right: no figure), failed (its
// read failed: no figure, the card says it could not be read),
// trailing (a component for the card's top end corner)}.
// Cards of a row keep a footer line when any of them has a delta or a hint,
// and enter one after another (50 ms apart).
Column {
    id: strip
    property var items: []
    property var compact: null
    property real windowWidth: Window.window ? Window.window.width : width
    readonly property bool isCompact: compact === null || compact === undefined ? items.length >= 5 : compact
    readonly property int columns: Kit.ledgerColumns(items.length, windowWidth)
    readonly property real gap: windowWidth >= 640 ? 16 : 12
    // Each reads the count of columns afresh rather than through `columns`:
    // a binding is told of a change before those made ahead of it, so with new
    // items the rows would be counted (and made) on the columns of the old
    // ones, then all made again.
    readonly property int rowCount: Math.ceil(items.length / Kit.ledgerColumns(items.length, windowWidth))
    spacing: gap

    Repeater {
        model: strip.rowCount
        delegate: Row {
            id: row
            required property int index
            readonly property int columns: Kit.ledgerColumns(strip.items.length, strip.windowWidth)
            readonly property var rowItems: strip.items.slice(index * columns, (index + 1) * columns)
            readonly property bool footer: rowItems.some(i => (i.delta !== undefined && i.delta !== null) || (i.hint || "").length > 0)
            spacing: strip.gap
            // By count: new figures for the same cards update them in place
            // (a card, and whatever it holds, is not made anew with each report).
            Repeater {
                model: row.rowItems.length
                delegate: DashEntrance {
                    id: cell
                    required property int index
                    readonly property var modelData: row.rowItems[index] || ({})
                    width: (strip.width - (row.columns - 1) * strip.gap) / row.columns
                    height: statCard.implicitHeight
                    delay: 50 * (row.index * row.columns + index)
                    offset: 6
                    DashStatCard {
                        id: statCard
                        objectName: "ledger:" + (cell.modelData.id || "")
                        width: cell.width
                        label: cell.modelData.label || ""
                        value: cell.modelData.value === undefined ? null : cell.modelData.value
                        text: cell.modelData.text || ""
                        format: cell.modelData.format === undefined ? Kit.Number : cell.modelData.format
                        icon: cell.modelData.icon || ""
                        tone: cell.modelData.tone === undefined ? Theme.Neutral : cell.modelData.tone
                        delta: cell.modelData.delta === undefined ? null : cell.modelData.delta
                        hint: cell.modelData.hint || ""
                        trailing: cell.modelData.trailing || null
                        loading: cell.modelData.loading === true
                        refused: cell.modelData.refused === true
                        failed: cell.modelData.failed === true
                        compact: strip.isCompact
                        reserveFooter: row.footer
                    }
                }
            }
        }
    }
}
