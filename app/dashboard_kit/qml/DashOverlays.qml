pragma Singleton
import QtQuick

// Opens the kit's dialogs in the window's overlay layer, owned by the window
// rather than the page, so a result is still reported after the page that
// asked has gone.
//
//   DashOverlays.confirm(someItem, { title, message, confirmLabel, destructive }, ok => …)
//   DashOverlays.dialog(someItem, contentComponent, { maxWidth }, result => …)
QtObject {
    function windowItem(item) {
        const w = item && item.Window ? item.Window.window : null
        return w ? w.contentItem : item
    }
    function confirm(item, props, onAnswer) {
        const c = Qt.createComponent("DashConfirmDialog.qml")
        const d = c.createObject(windowItem(item), props)
        d.answered.connect(ok => { if (onAnswer) onAnswer(ok); d.destroy() })
        d.open()
        return d
    }
    function dialog(item, content, props, onResult) {
        const c = Qt.createComponent("DashDialog.qml")
        const d = c.createObject(windowItem(item), props || {})
        d.contentItem = content.createObject(d, { dialog: d })
        d.finished.connect(r => { if (onResult) onResult(r); d.destroy() })
        d.open()
        return d
    }
    function sidePanel(item, content, props, onResult) {
        const c = Qt.createComponent("DashSidePanel.qml")
        const d = c.createObject(windowItem(item), props || {})
        d.contentItem = content.createObject(d, { dialog: d })
        d.finished.connect(r => { if (onResult) onResult(r); d.destroy() })
        d.open()
        return d
    }
}
