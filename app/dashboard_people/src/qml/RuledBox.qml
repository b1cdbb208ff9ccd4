import QtQuick
import Palvo.Design

// A bordered box of stacked rows with a rule between each two (none before
// the first or after the last). Hidden rows take no rule.
Rectangle {
    id: box
    default property alias content: rows.data
    implicitHeight: rows.implicitHeight
    height: implicitHeight
    radius: 10
    color: Theme.transparent
    border.width: 1
    border.color: Theme.border
    clip: true
    Column {
        id: rows
        width: box.width
    }
    // The rules, drawn over the rows at each boundary between two shown rows.
    Repeater {
        model: {
            // Re-read whenever a row grows, shrinks, shows or hides.
            const laidOut = rows.implicitHeight
            const out = []
            let seen = false
            for (let i = 0; i < rows.children.length; ++i) {
                const c = rows.children[i]
                if (!c.visible || c.height <= 0) continue
                if (seen) out.push(c.y)
                seen = true
            }
            return out
        }
        Rectangle {
            required property var modelData
            objectName: "ruledBoxRule"
            y: modelData
            width: box.width
            height: 1
            color: Theme.divider
        }
    }
}
