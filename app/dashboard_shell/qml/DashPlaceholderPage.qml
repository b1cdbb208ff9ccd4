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
        title: placeholder.title
        message: Tr.lang.t("shell.comingSoon", "This page is coming soon.")
    }
}
