import QtQuick
import Palvo.Design
import Palvo.Kit

// Label and value pairs two to a line, in reading order: each cell the label
// small and secondary, the value 2 below it.
Grid {
    id: grid
    // [{ label, value (text), mono, muted, component (optional, shown instead of the text) }]
    property var pairs: []
    columns: 2
    columnSpacing: 16
    rowSpacing: 8
    readonly property real cellWidth: Math.max(0, (width - 16) / 2)
    Repeater {
        model: grid.pairs
        delegate: Column {
            required property var modelData
            width: grid.cellWidth
            spacing: 2
            Text { width: parent.width; text: modelData.label; font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText }
            Loader {
                width: parent.width
                sourceComponent: modelData.component ? modelData.component : plain
                property var pair: modelData
                Component {
                    id: plain
                    Text {
                        text: pair.value === undefined ? "" : pair.value
                        font: pair.mono ? Theme.mono : Theme.body
                        color: pair.muted ? Theme.textMuted : Theme.textPrimary
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
