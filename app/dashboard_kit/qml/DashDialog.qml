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
// Every dialog and side panel carries its close mark at the end of its header
// line (20 px from the top, 16 in a panel, 8 from the end edge): a content that
// draws its own header leaves that corner free. A DashSurface inside keeps the
// room for it and lets it run the surface's own close.
T.Dialog {
    id: dialog
    property real maxWidth: 512
    property bool barrierDismissible: true
    property var outcome
    property bool reported: false
    // Read by a DashSurface inside to lay itself out for this opener.
    property string surfaceScopeMode: "dialog"
    signal closedWith(var outcome)
    // Off only for a surface whose own answer closes it (the yes/no question).
    property bool showClose: true
    // What the close mark does; by default the dialog closes, after the close
    // action of a DashSurface inside when it has one (a leave guard).
    property var closeAction: null
    // Off while the content may not be left (an export being written).
    property bool closeEnabled: true
    property Item closingSurface: null
    readonly property real closeMarkTop: surfaceScopeMode === "panel" ? 16 : 20

    function finish(value) { outcome = value; close() }
    function requestClose() {
        if (closeAction) closeAction()
        else if (closingSurface) closingSurface.close()
        else close()
    }

    // Stands over the content, first in the Tab order (before the content, as
    // it would in a header line), and takes no height of its own.
    header: Item {
        id: markLine
        objectName: "dialogMarkLine"
        z: 100
        implicitHeight: 0
        height: 0
        visible: dialog.showClose
        DashIconButton {
            id: closeMark
            objectName: "dialogClose"
            icon.name: "x"
            label: Kit.lang.text("common.close")
            iconSize: 16
            color: Theme.textSecondary
            x: Kit.rightToLeft ? 8 : markLine.width - 8 - width
            y: dialog.closeMarkTop
            enabled: dialog.closeEnabled
            onActivated: dialog.requestClose()
        }
    }
    function markFirst() { if (contentItem && markLine.parent === contentItem.parent) Kit.stackAfter(contentItem, markLine) }
    Component.onCompleted: markFirst()
    onContentItemChanged: markFirst()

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
    // No exit transition: a close is over as it is asked, however it is asked,
    // so its outcome is reported and its forms discarded before anything else
    // can happen. A dialog opened again while a fade-out ran would never get
    // its close: it kept the last opening's entries and lost its outcome.
    background: Rectangle { radius: 12; color: Theme.background; border.width: 1; border.color: Theme.divider }
    onClosed: {
        if (!reported) { reported = true; closedWith(outcome) }
        Kit.discardForms(dialog)
    }
    // The window gives the focus back to what opened the dialog once it closes.
    onAboutToShow: { reported = false; outcome = undefined; DashOverlays.keepFocus(parent) }
}
