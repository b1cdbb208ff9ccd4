import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// At which branches an account may work: each switch is written at once.
DashDialog {
    id: dialog
    objectName: "adminBranchAccessDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property var subject: ({})

    maxWidth: 480
    onAboutToShow: { access.userOrg = dialog.subject.orgId || ""; access.userId = dialog.subject.id || "" }

    BranchAccessModel { id: access }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 12
        readonly property real inner: width - 48
        Text { id: dialogTitle; width: parent.inner; text: Tr.lang.t("users.branchAccess"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
        Text { width: parent.inner; text: Tr.lang.t("users.branchAccessHint", "", { name: dialog.subject.name || "" }); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        // Two placeholder rows until the branches and the account's assignments are read.
        Repeater {
            model: access.status === ViewModel.Loading ? 2 : 0
            delegate: DashListSkeletonRow { width: parent.inner }
        }
        // The branches or the account's assignments could not be read.
        DashErrorState {
            objectName: "branch-access-error"
            visible: access.status === ViewModel.Error
            width: parent.inner
            message: access.errorText
            canRetry: true
            retryLabel: Tr.lang.t("common.retry")
            onRetry: access.retry()
        }
        // No organisation or no branches.
        Text {
            objectName: "branch-access-none"
            visible: access.status === ViewModel.Ready && access.branches.length === 0
            width: parent.inner
            horizontalAlignment: Text.AlignHCenter
            text: Tr.lang.t("common.noResults"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
        }
        Repeater {
            model: access.status === ViewModel.Ready ? access.branches : []
            delegate: Item {
                width: parent.inner
                height: 48
                Column {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - toggle.width - 16
                    Text { width: parent.width; text: modelData.name; elide: Text.ElideRight; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                    Text { visible: modelData.address.length > 0; width: parent.width; text: modelData.address; elide: Text.ElideRight; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                }
                DashSwitch {
                    id: toggle
                    objectName: "branch-access-" + modelData.id
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    value: modelData.assigned
                    changeable: !modelData.busy
                    label: modelData.name
                    onChanged: access.toggle(modelData.id)
                }
            }
        }
        // At the reading end, as the other dialogs' actions.
        DashButton { objectName: "branch-access-done"; anchors.right: parent.right; anchors.rightMargin: 24; text: Tr.lang.t("common.done"); onClicked: dialog.close() }
    }
}
