import QtQuick
import Palvo.Kit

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
        // Made on the window and not in this opener's own context: a sheet
        // that opens another and then closes and goes must neither take the
        // new one with it nor leave it without a context to answer in.
        const sheet = DashOverlays.makeSheet(source, host, properties)
        if (!sheet) return false
        sheet.closed.connect(() => { if (opener && opener.shown === sheet) opener.shown = null })
        shown = sheet
        sheet.show(id)
        return true
    }
}
