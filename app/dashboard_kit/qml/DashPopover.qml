import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// The kit's one anchored overlay: a panel in the window's overlay layer next
// to `anchor`, below it or above it by the room on screen, aligned to its
// start, centre or end in the reading direction, kept 16 px inside the
// window; closed by Escape or a press outside (which the page under it does
// not receive). Focus returns where it was when it closes.
T.Popup {
    id: popover
    // Next to the item it is declared in unless told otherwise: its own
    // parent is the window's overlay, which would place it off the trigger
    // (and, as tall as the window, with no room to show).
    property Item anchor: KitLogic.declaringItem(popover) ?? parent
    property real panelWidth: 288
    property bool atLeastAnchorWidth: false
    property int align: 0                 // 0 start, 1 centre, 2 end
    property real maxHeight: 0            // 0: no limit of its own
    property bool autofocus: true
    // Whether the panel gives the keyboard to its content's first control
    // as it opens (a panel that places it itself says no).
    property bool focusFirstControl: true
    readonly property var place: placed >= 0 ? placeNow() : ({})
    // What closeThen() runs once the panel is closed (the last one asked).
    property var afterClose: null
    // What a screen reader meets the panel as: by default a dialog named by
    // what opened it ("Last 30 days", "Account"); a menu says it is one.
    property int readerRole: Accessible.Dialog
    property string readerName
    // The name the panel reads with as it shows.
    property string shownName
    function nameFrame() {
        const frame = background ? background.parent : null
        if (!frame) return
        shownName = readerName.length > 0 ? readerName : KitLogic.readerName(anchor)
        frame.Accessible.name = shownName
    }
    // Whether the panel is open as a person meets it: from the moment it is
    // asked to open (it shows, and the keyboard goes into it, as it starts to
    // fade in) until it is asked to close. `opened` waits for the fade-in to
    // end, which on a busy machine comes long after: meanwhile what opened
    // it read as shut to a reader already in the panel.
    property bool showing: false
    onAboutToHide: showing = false
    // What it opens from says so, shut or open as the panel is.
    onAnchorChanged: KitLogic.followOpener(popover, anchor)
    Component.onCompleted: KitLogic.followOpener(popover, anchor)

    // Closes the panel and then runs `done`: a pick or a commit reaches the
    // owner only after the key or press that made it and the panel's exit
    // have finished, so an owner that makes its rows again on the change (and
    // with them the field that holds this panel) never takes the panel away
    // in the middle of its exit. A panel already shut runs `done` at once.
    function closeThen(done) {
        if (!visible) { done(); return }
        afterClose = done
        close()
    }
    function runAfterClose() {
        const done = afterClose
        afterClose = null
        if (done) done()
    }
    onClosed: runAfterClose()

    function placeNow() {
        if (!anchor || !anchor.Window.window) return { x: 0, y: 0, width: panelWidth, heightLimit: 120 }
        const w = anchor.Window.window
        const p = anchor.mapToItem(null, 0, 0)
        return KitLogic.placePopover(p.x, p.y, anchor.width, anchor.height, w.width, w.height, panelWidth,
                                     atLeastAnchorWidth, align, Kit.rightToLeft, maxHeight,
                                     contentItem ? contentItem.implicitHeight + topPadding + bottomPadding : 0)
    }

    parent: T.Overlay.overlay
    // Modal: presses outside close the panel and reach nothing under it (not
    // even the trigger's own toggle).
    modal: true
    // Its veil is clear: it only casts the panel's shadows, from under the
    // panel (which clips what it holds), and is no part of what a screen
    // reader reads.
    dim: true
    T.Overlay.modal: Item {
        DashShadow {
            readonly property Item box: popover.background ? popover.background.parent : null
            kind: DashShadow.Popover
            radius: 12
            x: box ? box.x : 0
            y: box ? box.y : 0
            width: box ? box.width : 0
            height: box ? box.height : 0
            opacity: box ? box.opacity : 0
        }
    }
    focus: autofocus
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    x: placed >= 0 && (opened || visible) ? placeNow().x : 0
    y: placed >= 0 && (opened || visible) ? placeNow().y : 0
    // The anchor's place in the window when the panel was last placed: a
    // frame that finds it moved (the page scrolled under an open panel)
    // places the panel again, so it stays at its trigger.
    property int placed: 0
    property point anchorAt
    // Held in a property of its own: anything declared in a popup goes to
    // its content, which counts it in the content's size.
    readonly property Connections follower: Connections {
        target: popover.visible && popover.anchor ? popover.anchor.Window.window : null
        function onAfterAnimating() {
            const p = popover.anchor.mapToItem(null, 0, 0)
            if (p.x === popover.anchorAt.x && p.y === popover.anchorAt.y) return
            popover.anchorAt = p
            popover.placed++
        }
    }
    width: place.width
    height: Math.min(implicitHeight, place.heightLimit)
    implicitHeight: contentItem ? contentItem.implicitHeight + topPadding + bottomPadding : 0
    padding: 0
    clip: true
    // The content's first control takes the focus (the content itself when
    // it has none) unless a part of it marked to hold it (a calendar, a
    // search box) has it already: left on the bare content, a screen reader
    // met no control of the panel but read the page under it. It is placed
    // as soon as the panel shows, not once it has faded in: meanwhile the
    // panel's bare frame held it, which a screen reader read out (as a
    // panel, with the page's texts) before the control.
    function placeFocus() {
        if (!visible || !autofocus || !contentItem) return
        // A panel that places the keyboard itself (a menu, on its first row) keeps what it placed.
        if (!focusFirstControl) {
            if (!holdsFocus(true)) contentItem.forceActiveFocus()
            return
        }
        if (!holdsFocus() && !Kit.focusFirstStop(contentItem)) contentItem.forceActiveFocus()
    }
    // The panel's own timer, which goes with it (a call put off on the panel
    // could outlive a panel taken down in its opening turn).
    readonly property Timer focusSoon: Timer { interval: 0; onTriggered: popover.placeFocus() }
    onOpened: placeFocus()
    // The window gives the focus back to the trigger once the panel closes.
    // Opened again while its fade-out ran, it never closed: what the last
    // closing was to run runs now, before the new opening.
    onAboutToShow: {
        showing = true
        runAfterClose()
        DashOverlays.keepFocus(anchor)
        nameFrame()
        focusSoon.restart()
    }
    // A control of the content has it (or a part of one, a calendar's day):
    // not a bare part the scope kept from the last opening, whose control
    // went as the panel closed. With `anyPart`, any part of the content.
    function holdsFocus(anyPart) {
        let control = anyPart === true
        for (let i = contentItem ? contentItem.Window.activeFocusItem : null; i; i = i.parent) {
            if (i === contentItem) return control
            control = control || i.activeFocusOnTab
        }
        return false
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.motion(160) } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.motion(120) } }
    background: Rectangle {
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.divider
    }
}
