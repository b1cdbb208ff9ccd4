import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// An unknown location, inside the frame.
Rectangle {
    id: page
    objectName: "notFoundPage"
    required property ShellModel shell
    color: Theme.background
    DashEmptyState {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 640)
        icon: "compass"
        title: Tr.lang.t("notFound.title")
        message: Tr.lang.t("notFound.body")
        DashButton {
            objectName: "notFound-home"
            variant: Kit.Outline
            icon.name: "house"
            text: Tr.lang.t("notFound.home")
            onClicked: page.shell.navigate("/")
            onIntent: ShellServices.prefetchRoute("/")
        }
    }
}
