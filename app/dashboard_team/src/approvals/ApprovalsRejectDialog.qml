import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Rejects an item with its reason: required for money (at most 500
// characters), optional for a request (a note of at most 500 once trimmed).
// The person sees it. The dialog waits for the answer of its model and stays
// open with what was typed when the rejection is refused.
TeamDialogFrame {
    id: dialog
    objectName: "approvalsRejectDialog"
    maxWidth: 448
    // The page's model: its reject(key, note) is sent, its rejectAnswered(key, ok) awaited.
    property var source: null
    property var item: ({})
    // The title when the page names the rejection its own way ("" for the queue's).
    property string titleText
    property string note
    property bool tried: false
    property bool busy: false
    readonly property bool optional: !item.needsReason
    readonly property string problem: {
        const t = note.trim()
        if (optional) return KitLogic.charCount(t) > 500 ? Tr.lang.t("staff.noteTooLong") : ""
        return t.length === 0 ? Tr.lang.t("kelmo.reasonRequired") : ""
    }

    function ask(it) { item = it; note = ""; tried = false; busy = false; open() }
    function save() {
        tried = true
        if (busy || problem.length > 0 || !source) return
        busy = true
        source.reject(item.key, note.trim())
    }
    Connections {
        target: dialog.source
        ignoreUnknownSignals: true
        function onRejectAnswered(key, ok) {
            if (!dialog.busy || key !== dialog.item.key) return
            dialog.busy = false
            if (ok) dialog.close()
        }
    }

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
            Text {
                id: dialogTitle
                width: parent.inner - 32; wrapMode: Text.Wrap; font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                text: dialog.titleText.length > 0 ? dialog.titleText
                      : Tr.lang.t("kelmo.rejectTitle", "", { name: dialog.item.who || "", kind: dialog.item.kindLabel || "" })
            }
            // The dialog is named by this heading for a screen reader.
            Binding { target: dialog; property: "title"; value: dialogTitle.text }
            Text { width: parent.inner; wrapMode: Text.Wrap; text: dialog.item.type === "request" ? Tr.lang.t("staff.rejectRequestHint") : Tr.lang.t("kelmo.rejectWhyHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
            DashTextField {
                objectName: "reject-note"
                width: parent.inner
                label: dialog.optional ? Tr.lang.t("kelmoOps.reasonOptional") : Tr.lang.t("staff.reason")
                description: Tr.lang.t("kelmoOps.reasonSeen")
                // A required reason is held to what the service keeps; an optional note is checked once trimmed.
                maxLength: dialog.optional ? 32767 : 500
                value: dialog.note
                errorText: dialog.tried ? dialog.problem : ""
                onChanged: (t) => dialog.note = t
                onSubmitted: dialog.save()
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
                    loading: dialog.busy
                    enabled: !dialog.busy
                    onClicked: dialog.save()
                }
            }
        }
    }
}
