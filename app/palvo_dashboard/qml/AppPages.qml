import QtQuick
import Palvo.Scaffold

// The pages of the application's root (AppRootItem, "appRoot", its parent):
// the page loader shows the booted application, or the crash panel when that
// page fails to build. The crash panel (and the controls it is made of) is
// only compiled when a page fails. The layout mirrors with the language in force.
Item {
    id: pages
    objectName: "appPages"
    anchors.fill: parent
    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true
    readonly property Item root: parent

    Loader {
        id: page
        objectName: "appPage"
        anchors.fill: parent
        source: pages.root ? pages.root.pageSource : ""
    }
    Loader {
        id: crash
        objectName: "appCrash"
        anchors.fill: parent
        active: page.status === Loader.Error
        source: active ? "DashCrashPanel.qml" : ""
        onLoaded: {
            const root = pages.root
            item.details = Qt.binding(() => "The page " + root.pageSource + " could not be built.")
            item.translated = Qt.binding(() => root.crashTranslated)
            item.title = Qt.binding(() => root.crashTitle)
            item.description = Qt.binding(() => root.crashDescription)
            item.retryLabel = Qt.binding(() => root.crashRetryLabel)
            item.retryRequested.connect(() => { const s = root.pageSource; root.pageSource = ""; root.pageSource = s })
        }
    }
}
