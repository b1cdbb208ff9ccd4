import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Rejects an item with its reason (required for money) or an optional note
// (at most 500 characters).
TeamDialogFrame {
    id: dialog
    objectName: "approvalsRejectDialog"
    maxWidth: 448
    property var item: ({})
    property string note
    property bool tried: false
    readonly property string problem: {
        const t = note.trim()
        if (item.needsReason && t.length === 0) return Tr.lang.t("staff.reasonRequired")
        if (KitLogic.charCount(t) > 500) return Tr.lang.t("staff.noteTooLong")
        return ""
    }
    signal submitted(string key, string note)

    function ask(it) { item = it; note = ""; tried = false; open() }

    // The form is made the first time the dialog opens, and kept: the page
    // that holds the dialog opens far more often than the dialog does.
    onAboutToShow: body.active = true
    contentItem: Loader {
        id: body
        active: false
        focus: true
        sourceComponent: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 12
            readonly property real inner: width - 48
            Text { width: parent.inner - 32; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.rejectTitle", "", { name: dialog.item.who || "", kind: dialog.item.kindLabel || "" }); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text { width: parent.inner; wrapMode: Text.Wrap; text: dialog.item.type === "request" ? Tr.lang.t("staff.rejectRequestHint") : Tr.lang.t("kelmo.rejectWhyHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
            DashTextAreaField {
                objectName: "reject-note"
                width: parent.inner
                // A note the person may be given; a reason where the item needs one.
                label: dialog.item.needsReason ? Tr.lang.t("staff.reason") : Tr.lang.t("kelmoOps.reasonOptional")
                value: dialog.note
                errorText: dialog.tried ? dialog.problem : ""
                onChanged: (t) => dialog.note = t
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 24
                spacing: 8
                DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                DashButton {
                    objectName: "reject-submit"
                    variant: Kit.Destructive
                    text: Tr.lang.t("common.reject")
                    onClicked: {
                        dialog.tried = true
                        if (dialog.problem.length > 0) return
                        dialog.submitted(dialog.item.key, dialog.note)
                        dialog.close()
                    }
                }
            }
        }
    }
}
