import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// Shown instead of a gated page when the permissions failed to load; never
// the page itself.
Item {
    id: view
    objectName: "authzLoadError"
    required property ShellModel shell
    DashEmptyState {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        icon: "alert-triangle"
        title: Tr.lang.t("shell.accessLoadError")
        message: view.shell.gateErrorText
        DashButton {
            objectName: "authz-retry"
            variant: Kit.Outline
            text: Tr.lang.t("common.retry")
            onClicked: view.shell.retryPermissions()
        }
    }
}
