import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The team's modal surface: centred over a scrim in the window's overlay
// layer, closed by Escape or a press outside, mirrored in Arabic.
T.Popup {
    id: frame
    property real maxWidth: 448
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
    // However it closes, the forms it holds discard what was entered.
    onClosed: Kit.discardForms(frame)
}
