import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Punches a colleague in or out when their own phone cannot, always with a
// reason. The service decides the direction from their state; the words
// follow the row as it was when the dialog opened.
TeamDialogFrame {
    id: dialog
    objectName: "punchDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    maxWidth: 448

    function openFor(row) {
        if (!row || !row.json) return
        pd.openFor(row)
        open()
        reasonField.control.forceActiveFocus()
    }

    PunchDialogModel { id: pd; onDone: dialog.close() }

    contentItem: Column {
        id: content
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 12
        readonly property real inner: width - 48

        Text { id: dialogTitle; width: content.inner - 32; wrapMode: Text.Wrap; text: pd.title; font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
        Text { width: content.inner; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.punchHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
        Column {
            width: content.inner
            spacing: 8
            DashTextField {
                id: reasonField
                objectName: "punch-reason"
                width: parent.width
                label: Tr.lang.t("staff.reason")
                placeholder: Tr.lang.t("kelmo.punchReasonPlaceholder")
                value: pd.reason
                errorText: pd.problem
                onChanged: (t) => pd.setReason(t)
                onSubmitted: pd.save()
            }
            Text {
                visible: pd.reason.trim().length === 0 && pd.problem.length === 0
                width: parent.width
                wrapMode: Text.Wrap
                text: Tr.lang.t("kelmo.punchReasonNeeded")
                font: Theme.small
                color: Theme.textSecondary
                textFormat: Text.PlainText
            }
            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: ["kelmo.reasonPhoneDied", "kelmo.reasonNoSignal", "kelmo.reasonForgotPhone"]
                    delegate: DashButton {
                        required property string modelData
                        objectName: "punch-quick-" + modelData
                        variant: Kit.Outline
                        size: Kit.Compact
                        text: Tr.lang.t(modelData)
                        onClicked: pd.quick(modelData)
                    }
                }
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 24
            spacing: 8
            DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
            DashButton {
                objectName: "punch-save"
                enabled: pd.canSave
                loading: pd.sending
                text: pd.onShift ? Tr.lang.t("kelmo.punchOut") : Tr.lang.t("kelmo.punchIn")
                onClicked: pd.save()
            }
        }
    }
}
