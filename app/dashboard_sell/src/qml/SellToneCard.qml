import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// A tinted notice: an icon, a strong title, a short body and, when given, a
// note that reads in the direction of its own first strong letter.
Rectangle {
    id: card
    property int tone: Theme.Warning
    property string icon: "info"
    property string title
    property string body
    property string note
    // 1 right to left, -1 left to right, 0 the page's direction.
    property int direction: 0
    readonly property color toneColor: tone === Theme.Danger || tone === Theme.Warning ? Theme.colors.toneStrong(tone) : Theme.colors.toneStrong(Theme.Info)
    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: Theme.colors.toneSoft(tone === Theme.Danger || tone === Theme.Warning ? tone : Theme.Info)
    border.width: 1
    border.color: Theme.alpha(toneColor, 0.35)
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ". " + body + (note.length > 0 ? " " + note : "")

    DashIcon { id: glyph; x: 12; y: 12; name: card.icon; color: card.toneColor }
    Column {
        id: content
        x: 12 + glyph.width + 10; y: 12
        width: card.width - x - 12
        spacing: 2
        Text { width: parent.width; wrapMode: Text.Wrap; text: card.title; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
        Text { width: parent.width; wrapMode: Text.Wrap; text: card.body; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
        Text {
            visible: card.note.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: card.note
            font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText
            // The note follows its own words, not the page.
            LayoutMirroring.enabled: false
            horizontalAlignment: card.direction > 0 ? Text.AlignRight : card.direction < 0 ? Text.AlignLeft
                                 : (Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft)
        }
    }
}
