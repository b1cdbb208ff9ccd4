import QtQuick
import Palvo.Design

// A notice in a tone's soft colour with a tone-coloured border and text.
Rectangle {
    id: banner
    property string message
    property int tone: Theme.Warning
    property string icon
    readonly property color toneColor: Theme.colors.toneStrong(tone)
    implicitHeight: row.implicitHeight + 24
    radius: 10
    color: Theme.colors.toneSoft(tone)
    border.width: 1
    border.color: Theme.alpha(toneColor, 0.25)

    Row {
        id: row
        x: 14; y: 12
        width: banner.width - 28
        spacing: 10
        PalvoIcon { id: glyph; name: banner.icon; size: 18; color: banner.toneColor; rightToLeft: banner.LayoutMirroring.enabled; anchors.verticalCenter: parent.verticalCenter }
        Text {
            width: row.width - glyph.width - row.spacing
            text: banner.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.font("bodySm", -1, 600)
            color: banner.toneColor
        }
    }
}
