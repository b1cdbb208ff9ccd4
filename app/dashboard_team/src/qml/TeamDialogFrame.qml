import QtQuick
import Palvo.Kit

// The team's modal surface: the kit's dialog (centred over a scrim, closed by
// Escape, a press outside or its close mark, mirrored in Arabic), 448 wide.
DashDialog {
    id: frame
    maxWidth: 448
    // Centred, but never up in the band where the window's toasts stand: a
    // refused save's toast would cover the title and the close mark.
    readonly property real toastBand: 88
    anchors.centerIn: undefined
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.max(toastBand, Math.round((parent.height - height) / 2)) : 0
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - toastBand - 16)
    // Every opening starts at the top of its form, not where the last one was left.
    onAboutToShow: toTop(contentItem, 3)
    function toTop(item, depth) {
        if (!item || depth < 0) return
        if (item instanceof Flickable) item.contentY = item.originY
        for (let i = 0; i < item.children.length; ++i) toTop(item.children[i], depth - 1)
    }
}
