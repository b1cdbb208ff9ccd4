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
    // Where tabs lie beyond an edge, that edge fades out under a chevron, so a
    // cut label reads as a row that goes on (a sign only: the presses reach
    // the tab under it, and the keyboard reaches every tab anyway).
    // What the strip stands on, which the cut edge fades into.
    property color fadeColor: Theme.background
    readonly property color fadeClear: Theme.alpha(fadeColor, 0)
    readonly property bool moreLeft: strip.overflow > 0 && view.contentX > 0.5
    readonly property bool moreRight: strip.overflow > 0 && view.contentX < strip.overflow - 0.5
    Repeater {
        model: [{ left: true }, { left: false }]
        Item {
            id: fade
            required property var modelData
            objectName: modelData.left ? "tabStripMoreLeft" : "tabStripMoreRight"
            visible: modelData.left ? strip.moreLeft : strip.moreRight
            width: 48
            height: strip.height - 1
            x: modelData.left ? 0 : strip.width - width
            // The strip is laid out in the scene's own sides here, whatever the direction.
            LayoutMirroring.enabled: false
            // Its fade and chevron are made the first time the tabs overflow
            // that side, once the strip is laid out: while it is being made,
            // its tabs overflow a view not yet given its width.
            property bool shownOnce: false
            onVisibleChanged: if (visible) Qt.callLater(fade.markShown)
            function markShown() { if (fade.visible) fade.shownOnce = true }
            Loader {
                anchors.fill: parent
                active: fade.shownOnce
                sourceComponent: Item {
                    Rectangle {
                        anchors.fill: parent
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            // Solid under the chevron, then fading towards the tabs.
                            GradientStop { position: 0; color: fade.modelData.left ? strip.fadeColor : strip.fadeClear }
                            GradientStop { position: 0.5; color: strip.fadeColor }
                            GradientStop { position: 1; color: fade.modelData.left ? strip.fadeClear : strip.fadeColor }
                        }
                    }
                    DashIcon {
                        name: fade.modelData.left ? "chevron-left" : "chevron-right"
                        size: 14
                        rightToLeft: false
                        color: Theme.textSecondary
                        anchors.verticalCenter: parent.verticalCenter
                        x: fade.modelData.left ? 2 : fade.width - width - 2
                    }
                }
            }
        }
    }
    PalvoHairline {
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        subtle: true
    }
}
