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
        title: Tr.lang.t("shell.pendingTitle")
        message: Tr.lang.t("shell.pendingBody")
    }
}
