import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// The menu's modal surface: centred over a scrim in the window's overlay
// layer, closed by Escape or a press outside; `finished(reply)` reports what
// the content passed to `done(reply)`, or undefined when dismissed.
T.Popup {
    id: frame
    property real maxWidth: 512
    property var reply
    property bool reported: false
    signal finished(var reply)

    function done(value) { reply = value; close() }

    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(maxWidth, (parent ? parent.width : maxWidth) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
    implicitHeight: contentItem ? contentItem.implicitHeight + topPadding + bottomPadding : 0
    padding: 0
    clip: true
    T.Overlay.modal: Rectangle { color: Theme.scrim }
    background: Rectangle { radius: 12; color: Theme.background; border.width: 1; border.color: Theme.divider }
    onClosed: {
        if (!reported) { reported = true; finished(reply) }
        Kit.discardForms(frame)
    }
    onAboutToShow: { reported = false; reply = undefined }
}
