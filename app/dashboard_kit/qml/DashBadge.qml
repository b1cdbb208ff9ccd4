import QtQuick
import Palvo.Design
import Palvo.Kit

// A count or label badge; a `figure` keeps its digits left to right inside
// Arabic text and uses the monospaced face.
Rectangle {
    id: badge
    property string label
    property int tone: Theme.Neutral
    property bool figure: false
    property bool outlined: false
    implicitWidth: text.implicitWidth + 16
    implicitHeight: text.implicitHeight + 4
    radius: height / 2
    color: outlined ? Theme.transparent : Theme.colors.toneSoft(tone)
    border.width: outlined ? 1 : 0
    border.color: Theme.divider
    Text {
        id: text
        anchors.centerIn: parent
        text: badge.figure ? Kit.lang.dashFigure(badge.label) : badge.label
        textFormat: Text.PlainText
        font: badge.figure ? Theme.font("monoMedium", 12) : Theme.smallMedium
        color: badge.outlined && badge.tone === Theme.Neutral ? Theme.textPrimary : Theme.colors.toneForeground(badge.tone)
    }
}
