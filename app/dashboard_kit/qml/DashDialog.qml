import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// A centred modal surface over the scrim in the window's overlay layer, at
// most `maxWidth` wide, 16 px from the window's edges; a press on the scrim
// closes it when `barrierDismissible`. `closedWith(outcome)` reports what the
// content passed to `finish(outcome)`, or undefined when dismissed. Once
// closed, the forms it holds discard what was entered: every opening starts
// from its record or its defaults.
T.Dialog {
    id: dialog
    property real maxWidth: 512
    property bool barrierDismissible: true
    property var outcome
    property bool reported: false
    // Read by a DashSurface inside to lay itself out for this opener.
    property string surfaceScopeMode: "dialog"
    signal closedWith(var outcome)

    function finish(value) { outcome = value; close() }

    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: barrierDismissible ? T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside : T.Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(maxWidth, (parent ? parent.width : maxWidth) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
    implicitHeight: contentItem ? contentItem.implicitHeight + topPadding + bottomPadding : 0
    padding: 0
    clip: true
    T.Overlay.modal: Rectangle { color: Theme.scrim }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.motion(220); easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1] }
        NumberAnimation { property: "scale"; from: 0.95; to: 1; duration: Theme.motion(220); easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1] }
    }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.motion(160) } }
    background: Rectangle { radius: 12; color: Theme.background; border.width: 1; border.color: Theme.divider }
    onClosed: {
        if (!reported) { reported = true; closedWith(outcome) }
        Kit.discardForms(dialog)
    }
    // The window gives the focus back to what opened the dialog once it closes.
    onAboutToShow: { reported = false; outcome = undefined; DashOverlays.keepFocus(parent) }
}
