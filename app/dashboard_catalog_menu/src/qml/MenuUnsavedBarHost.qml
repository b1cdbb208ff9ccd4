import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Menu

// A page with its unsaved-changes bar floating over it: the page fills the
// area; the bar, when given, stands centred 16 above the bottom and at least
// 12 from each side.
Item {
    id: host
    property Item page: null
    property Item bar: null
    // The bar placed last, hidden again when the bar is taken away.
    property Item shownBar: null

    function place() {
        if (host.page) {
            host.page.parent = host
            host.page.anchors.fill = host
        }
        if (host.shownBar && host.shownBar !== host.bar) host.shownBar.visible = false
        host.shownBar = host.bar
        const b = host.bar
        if (b) {
            b.parent = host
            b.visible = true
            b.z = 1
            b.width = Qt.binding(() => Math.min(b.implicitWidth, host.width - 24))
            b.x = Qt.binding(() => (host.width - b.width) / 2)
            b.y = Qt.binding(() => host.height - 16 - b.height)
        }
    }
    onPageChanged: place()
    onBarChanged: place()
    Component.onCompleted: place()
}
