import QtQuick
import Palvo.Design
import Palvo.Kit

// A status in a soft tone-coloured pill with a tone icon. `wrap` lets a long
// label take several lines; otherwise it is cut with an ellipsis.
Rectangle {
    id: pill
    property string label
    property int tone: Theme.Neutral
    property string icon
    property bool compact: false
    property bool wrap: false
    readonly property var defaultIcons: ["circle-dot", "circle-dashed", "check-circle-2", "alert-triangle", "x-circle", "info"]
    readonly property color foreground: Theme.colors.toneForeground(tone)
    readonly property real startInset: compact ? 6 : 8
    readonly property real endInset: compact ? 8 : 10
    readonly property real baseHeight: compact ? 20 : 24

    implicitWidth: startInset + glyph.width + 4 + text.implicitWidth + endInset
    implicitHeight: wrap ? Math.max(baseHeight, text.implicitHeight + 4) : baseHeight
    radius: baseHeight / 2
    color: Theme.colors.toneSoft(tone)

    DashIcon {
        id: glyph
        x: pill.startInset
        anchors.verticalCenter: parent.verticalCenter
        name: pill.icon.length > 0 ? pill.icon : pill.defaultIcons[pill.tone]
        size: pill.compact ? 12 : 14
        color: pill.foreground
    }
    PalvoClippedText {
        id: text
        x: glyph.x + glyph.width + 4
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, pill.width - x - pill.endInset)
        text: pill.label
        font: pill.compact ? Theme.font("labelSm") : Theme.smallStrong
        color: pill.foreground
        maximumLineCount: pill.wrap ? 100 : 1
        wrapMode: pill.wrap ? Text.Wrap : Text.NoWrap
    }
}
