import QtQuick
import Palvo.Design
import Palvo.Kit

// A row of text tabs over a hairline, the selected one underlined; scrolls
// sideways when the tabs do not fit. `tabs` holds {value, label} entries, with
// an optional `icon` (a glyph name) drawn before the label; a `selected` value
// that no tab has selects nothing; a tab with `enabled: false` is shown muted
// and takes no press.
Item {
    id: strip
    property var tabs: []
    property var selected
    signal select(var value)
    signal intent(var value)

    implicitHeight: 45
    implicitWidth: row.implicitWidth
    Accessible.role: Accessible.PageTabList

    Flickable {
        anchors.fill: parent
        contentWidth: row.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        DashTabRow {
            id: row
            // Right to left, the first tab stands at the strip's right edge.
            x: strip.LayoutMirroring.enabled ? Math.max(0, strip.width - implicitWidth) : 0
            tabs: strip.tabs
            selected: strip.selected
            onSelect: (value) => strip.select(value)
            onIntent: (value) => strip.intent(value)
        }
    }
    PalvoHairline {
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        subtle: true
    }
}
