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
        if (host.bar) {
            host.bar.parent = host
            host.bar.visible = true
            host.bar.z = 1
            host.bar.width = Qt.binding(() => Math.min(host.bar.implicitWidth, host.width - 24))
            host.bar.x = Qt.binding(() => (host.width - host.bar.width) / 2)
            host.bar.y = Qt.binding(() => host.height - 16 - host.bar.height)
        }
    }
    onPageChanged: place()
    onBarChanged: place()
    Component.onCompleted: place()
}
