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
    // Centred, but never up in the band where the window's toasts stand: a
    // refused save's toast would cover the title and the close mark.
    readonly property real toastBand: 88
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.max(toastBand, Math.round((parent.height - height) / 2)) : 0
    width: Math.min(maxWidth, (parent ? parent.width : maxWidth) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - toastBand - 16)
    implicitHeight: contentItem ? contentItem.implicitHeight + topPadding + bottomPadding : 0
    padding: 0
    clip: true
    T.Overlay.modal: Rectangle { color: Theme.scrim }
    background: Rectangle { radius: 12; color: Theme.background; border.width: 1; border.color: Theme.divider }
    // However it closes, the forms it holds discard what was entered.
    onClosed: Kit.discardForms(frame)
    // Every opening starts at the top of its form, not where the last one was left.
    onAboutToShow: toTop(contentItem, 3)
    function toTop(item, depth) {
        if (!item || depth < 0) return
        if (item instanceof Flickable) item.contentY = item.originY
        for (let i = 0; i < item.children.length; ++i) toTop(item.children[i], depth - 1)
    }
}
