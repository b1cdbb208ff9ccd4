import QtQuick

// Opens a sheet that another area owns, by its QML address, over the window,
// so the user stays on the screen they were on. One sheet at a time: opening
// another closes the one shown first. Each sheet is made afresh with
// `properties`, shown with its show(id), and let go once it has closed.
QtObject {
    id: opener
    // The sheet's QML address; empty when no area provides it.
    property string source
    // An item of the screen that opens the sheet (it finds the window).
    property Item host: null
    property var properties: ({})
    property var shown: null
    readonly property bool available: source.length > 0 && host !== null

    function open(id) {
        if (!available) return false
        const before = shown
        shown = null
        if (before) before.close()
        const made = Qt.createComponent(source)
        if (made.status !== Component.Ready) return false
        // Made on the window, not on the host: a sheet that opens another and
        // closes itself must not take the new one with it.
        const root = host.Window.window ? host.Window.window.contentItem : host
        const sheet = made.createObject(root, properties)
        if (!sheet) return false
        sheet.closed.connect(() => {
            if (opener && opener.shown === sheet) opener.shown = null
            sheet.destroy()
        })
        shown = sheet
        sheet.show(id)
        return true
    }
}
