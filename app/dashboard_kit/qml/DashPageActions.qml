import QtQuick

// A page's header actions as one wrapping line: in a single line, 8 apart,
// while they fit `room` (the page's content width, `bodyWidth` of its
// scaffold), else wrapping among themselves, 8 apart in both directions, so
// that none stands outside the page.
//
//   actions: Component { DashPageActions { room: page.bodyWidth; DashButton { … } DashButton { … } } }
Flow {
    id: line
    property real room: 0
    spacing: 8
    // What one line takes: the shown actions and the gaps between them.
    readonly property real oneLineWidth: {
        let sum = 0, shown = 0
        for (let i = 0; i < children.length; ++i) {
            const c = children[i]
            if (!c.visible) continue
            sum += c.width
            ++shown
        }
        return sum + Math.max(0, shown - 1) * spacing
    }
    width: room > 0 ? Math.min(oneLineWidth, room) : oneLineWidth
}
