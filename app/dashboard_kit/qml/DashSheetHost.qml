import QtQuick
import Palvo.Kit

// Shows, over the current screen, the sheets that areas ask for through the
// application's openers (an order or a customer opened from a report or a
// settings pane), so the user stays where they were. Placed once in the
// window's root; `shell` is handed to every sheet it makes, and a sheet
// belongs to the page it was opened over: another page closes it.
Item {
    id: host
    property var shell: null
    readonly property string path: shell && shell.path !== undefined ? shell.path : ""
    onPathChanged: if (opener.shown) opener.shown.close()
    DashSheetRequests {
        id: requests
        onRequested: (view, id, properties) => {
            opener.source = view
            opener.properties = Object.assign({ shell: host.shell }, properties)
            opener.open(id)
        }
    }
    DashSheetOpener {
        id: opener
        host: host
    }
}
