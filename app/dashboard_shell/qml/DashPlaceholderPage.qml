import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// What a route shows while its feature area has no screen yet.
Item {
    id: placeholder
    objectName: "placeholderPage"
    property string title
    DashEmptyState {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        icon: "sparkles"
        title: Tr.lang.t("shell.pendingTitle", "This page is on its way")
        message: Tr.lang.t("shell.pendingBody", "It hasn't reached the app yet. Until it does, open it on the web dashboard.")
    }
}
