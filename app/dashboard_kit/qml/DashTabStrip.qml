import QtQuick
import Palvo.Design
import Palvo.Kit

// A row of text tabs over a hairline, the selected one underlined; scrolls
// sideways when the tabs do not fit. `tabs` holds {value, label} entries, with
// an optional `icon` (a glyph name) drawn before the label; a `selected` value
// that no tab has selects nothing; a tab with `enabled: false` is shown muted
// and takes no press.
//
// Tabs that do not fit are reached by dragging the row, by the wheel (either
// way it turns) or the touchpad, and the selected tab is kept in view however
// it was chosen (a press, the page's own memory, a narrower window). Right to
// left the row starts at its right edge, the first tab there.
Item {
    id: strip
    property var tabs: []
    property var selected
    signal select(var value)
    signal intent(var value)

    implicitHeight: 45
    implicitWidth: row.implicitWidth
    Accessible.role: Accessible.PageTabList

    readonly property bool mirrored: strip.LayoutMirroring.enabled
    // How far the row can move: its width beyond the strip's.
    readonly property real overflow: Math.max(0, row.width - view.width)

    // Brings the selected tab wholly into view, moving the row as little as
    // it takes; with no tab selected the row keeps its place, or shows its
    // start when it first overflows.
    function reveal() {
        if (strip.overflow <= 0) {
            view.contentX = 0
            strip.startShown = false
            return
        }
        let x = view.contentX
        const r = row.tabRect(strip.selected)
        if (r.width > 0) {
            if (r.x + r.width > x + view.width) x = r.x + r.width - view.width
            if (r.x < x) x = r.x
        } else if (!strip.startShown) {
            x = strip.mirrored ? strip.overflow : 0
        }
        strip.startShown = true
        view.contentX = Math.max(0, Math.min(strip.overflow, x))
    }
    property bool startShown: false

    onSelectedChanged: reveal()
    onMirroredChanged: { startShown = false; reveal() }

    Flickable {
        id: view
        objectName: "tabStripView"
        anchors.fill: parent
        contentWidth: row.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: strip.overflow > 0
        clip: true
        onWidthChanged: strip.reveal()

        // The wheel turned either way moves the row: downwards (or to the
        // right) towards the tabs after the ones in view, which stand to the
        // left right to left. The page scrolls on only where the row does not
        // overflow.
        WheelHandler {
            enabled: strip.overflow > 0
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: (event) => {
                const pixels = event.pixelDelta.x !== 0 || event.pixelDelta.y !== 0
                const dx = pixels ? event.pixelDelta.x : event.angleDelta.x / 120 * 48
                const dy = pixels ? event.pixelDelta.y : event.angleDelta.y / 120 * 48
                // A sideways turn moves the row as it is turned; an upright one
                // moves it towards the later tabs when turned down.
                const along = Math.abs(dx) > Math.abs(dy) ? -dx : (strip.mirrored ? dy : -dy)
                view.contentX = Math.max(0, Math.min(strip.overflow, view.contentX + along))
            }
        }

        DashTabRow {
            id: row
            // Right to left, the first tab stands at the strip's right edge.
            x: strip.mirrored ? Math.max(0, view.width - width) : 0
            tabs: strip.tabs
            selected: strip.selected
            onSelect: (value) => strip.select(value)
            onIntent: (value) => strip.intent(value)
            onWidthChanged: strip.reveal()
        }
    }
    PalvoHairline {
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        subtle: true
    }
}
