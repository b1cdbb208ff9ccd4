import QtQuick
import Palvo.Scaffold

// The application's root inside the host's window. The page loader shows the
// booted application, or the crash panel when that page fails to build. The
// layout mirrors with the language in force.
Item {
    id: root
    objectName: "appRoot"
    anchors.fill: parent
    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true
    property url pageSource
    property string crashTitle
    property string crashDescription
    property string crashRetryLabel
    property bool crashTranslated: false

    Loader {
        id: page
        objectName: "appPage"
        anchors.fill: parent
        source: root.pageSource
    }
    Loader {
        objectName: "appCrash"
        anchors.fill: parent
        active: page.status === Loader.Error
        sourceComponent: DashCrashPanel {
            details: "The page " + root.pageSource + " could not be built."
            translated: root.crashTranslated
            title: root.crashTitle
            description: root.crashDescription
            retryLabel: root.crashRetryLabel
            onRetryRequested: { const s = root.pageSource; root.pageSource = ""; root.pageSource = s }
        }
    }
}
