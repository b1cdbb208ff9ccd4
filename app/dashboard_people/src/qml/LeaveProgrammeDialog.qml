import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// Takes a customer out of the loyalty programme after the user confirms; it
// cannot be closed while the request runs.
DashDialog {
    id: dialog
    objectName: "leaveProgrammeDialog"
    property string customerId
    property string memberName
    readonly property bool allowed: form.allowed
    barrierDismissible: false
    closePolicy: form.busy ? T.Popup.NoAutoClose : T.Popup.CloseOnEscape
    // Nor by its close mark: the member would be gone with no word said.
    closeEnabled: !form.busy
    closeHeldReason: Tr.lang.t("loyalty.leave.closeHeld")

    function show(id, name) {
        customerId = id
        memberName = name
        open()
    }

    LeaveProgrammeModel {
        id: form
        onLeft: dialog.finish(true)
    }

    // The body is made the first time this opens, and kept: the pages that
    // hold it are opened far more often than it is.
    onAboutToShow: bodyLoader.active = true
    contentItem: Loader {
        id: bodyLoader
        active: false
        sourceComponent: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 12
            Text {
                id: dialogTitle
                width: (parent.width - 48) - 32
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: Tr.lang.t("loyalty.leave.title", "", { name: dialog.memberName })
                font: Theme.paneTitle; color: Theme.textPrimary
            }
            // The dialog is named by this heading for a screen reader.
            Binding { target: dialog; property: "title"; value: dialogTitle.text }
            Repeater {
                model: ["stops", "stays", "rejoin"]
                delegate: Text {
                    required property string modelData
                    width: parent.width - 48
                    wrapMode: Text.Wrap
                    text: Tr.lang.t("loyalty.leave." + modelData)
                    textFormat: Text.PlainText
                    font: Theme.body; color: Theme.textSecondary
                }
            }
            DashActionRow {
                width: parent.width - 48
                DashButton {
                    objectName: "leave-cancel"
                    variant: Kit.Outline
                    enabled: !form.busy
                    text: Tr.lang.t("common.cancel")
                    onClicked: dialog.finish(false)
                }
                DashButton {
                    objectName: "leave-confirm"
                    text: Tr.lang.t("loyalty.leave.confirm")
                    loading: form.busy
                    onClicked: form.confirm(dialog.customerId)
                }
            }
        }
    }
}
