import QtQuick

// Cells side by side, each as wide as the others and as tall as the tallest,
// `gap` apart, the first at the reading start; `stacked` puts them one under
// the other at the full width (a narrow window).
Item {
    id: row
    property real gap: 16
    property bool stacked: false
    readonly property var cells: {
        const out = []
        // A Repeater's cells are the row's children; the Repeater itself is no cell.
        for (let i = 0; i < children.length; ++i) {
            const c = children[i]
            if (c.visible && String(c).indexOf("QQuickRepeater") !== 0) out.push(c)
        }
        return out
    }
    readonly property var heights: cells.map(c => c.implicitHeight)
    readonly property real tallest: heights.reduce((a, b) => Math.max(a, b), 0)
    implicitHeight: stacked ? heights.reduce((a, b) => a + b, 0) + Math.max(0, cells.length - 1) * gap : tallest

    function place() {
        const n = cells.length
        if (n === 0) return
        if (stacked) {
            let y = 0
            for (const c of cells) {
                c.x = 0; c.y = y; c.width = width; c.height = c.implicitHeight
                y += c.implicitHeight + gap
            }
            return
        }
        const w = (width - gap * (n - 1)) / n
        const rtl = row.LayoutMirroring.enabled
        // Read from the cells themselves: when a cell grows, this runs before
        // `tallest` has taken the new height.
        const tall = cells.reduce((m, c) => Math.max(m, c.implicitHeight), 0)
        for (let i = 0; i < n; ++i) {
            const c = cells[i]
            c.y = 0; c.width = w; c.height = tall
            c.x = rtl ? width - (i + 1) * w - i * gap : i * (w + gap)
        }
    }
    onWidthChanged: place()
    onCellsChanged: place()
    onHeightsChanged: place()
    onStackedChanged: place()
    LayoutMirroring.onEnabledChanged: place()
    Component.onCompleted: place()
}
