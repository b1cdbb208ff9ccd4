import QtQuick
import Palvo.Kit

// Figures in rows of equal cells: four to a row from a 640-wide window, else
// two; the last row is filled up with empty cells and every cell of a row is
// as tall as its tallest. `cells` holds {label, value} maps shown as StatBoxes.
// A reader is told each row as one line, every figure after its label: a
// reader that says what a sheet holds as it opens passes over words as short
// as one figure ("Orders: 3") said alone.
Column {
    id: grid
    property var cells: []
    property real windowWidth: Window.window ? Window.window.width : width
    readonly property int perRow: windowWidth >= 640 ? 4 : 2
    readonly property int rowCount: Math.ceil(cells.length / perRow)
    spacing: 8
    Repeater {
        model: grid.rowCount
        Row {
            id: statRow
            required property int index
            width: grid.width
            spacing: 8
            readonly property real cellWidth: (grid.width - (grid.perRow - 1) * 8) / grid.perRow
            Accessible.role: Accessible.StaticText
            Accessible.name: grid.cells.slice(statRow.index * grid.perRow, (statRow.index + 1) * grid.perRow)
                                 .map(cell => Kit.lang.text("common.captioned", { label: cell.label, value: cell.value }))
                                 .join(Kit.lang.text("common.listSeparator"))
            readonly property real tallest: {
                let h = 0
                for (let i = 0; i < children.length; ++i)
                    if (children[i].implicitHeight !== undefined) h = Math.max(h, children[i].implicitHeight)
                return h
            }
            Repeater {
                model: grid.perRow
                Item {
                    required property int index
                    readonly property int at: statRow.index * grid.perRow + index
                    readonly property bool filled: at < grid.cells.length
                    width: statRow.cellWidth
                    height: statRow.tallest
                    implicitHeight: filled ? box.implicitHeight : 0
                    StatBox {
                        id: box
                        visible: parent.filled
                        width: parent.width
                        height: parent.height
                        label: parent.filled ? grid.cells[parent.at].label : ""
                        value: parent.filled ? grid.cells[parent.at].value : ""
                    }
                }
            }
        }
    }
}
