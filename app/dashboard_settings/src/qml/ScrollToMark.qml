import QtQuick
import Palvo.Design

// After a refused save, the first field marked in error, in the order the
// view lays them out, is brought to the middle of the view (at once when the
// user asked for less motion).
NumberAnimation {
    id: motion
    // A Flickable (a page scaffold or a dialog's scrolling body).
    property Item view: null
    target: view
    property: "contentY"
    duration: 220
    easing.type: Easing.OutCubic

    function firstInvalid(item) {
        if (!item || !item.visible) return null
        if (item.invalid === true) return item
        for (let i = 0; i < item.children.length; ++i) {
            const hit = motion.firstInvalid(item.children[i])
            if (hit) return hit
        }
        return null
    }
    // True when a marked field was found.
    function bring() {
        if (!view) return false
        const hit = motion.firstInvalid(view.contentItem)
        if (!hit) return false
        const middle = hit.mapToItem(view.contentItem, 0, 0).y + hit.height / 2 - view.height / 2
        const to = Math.max(0, Math.min(middle, view.contentHeight - view.height))
        motion.stop()
        if (Theme.reducedMotion) {
            view.contentY = to
        } else {
            motion.to = to
            motion.start()
        }
        return true
    }
}
