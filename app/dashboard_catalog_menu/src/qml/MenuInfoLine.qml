import QtQuick
import Palvo.Design
import Palvo.Kit

// A note introduced by the "info" glyph: what a choice means, in small muted text.
Row {
    id: line
    property string text
    spacing: 6
    DashIcon { id: glyph; name: "info"; size: 14; color: Theme.textMuted; y: 2 }
    Text {
        width: line.width - glyph.width - line.spacing
        text: line.text
        font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
    }
}
