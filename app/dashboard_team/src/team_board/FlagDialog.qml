import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Deals with one open attendance flag: by its kind and the user's rights it
// excuses the time away (paid or unpaid), deducts an amount, confirms or
// rejects a cover, revokes a new phone, or ignores it. A flag about the
// user's own record offers nothing.
TeamDialogFrame {
    id: dialog
    objectName: "flagDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    maxWidth: 512

    function openFor(flag) {
        if (!flag || !flag.json) return
        fd.openFor(flag)
        open()
    }

    FlagDialogModel { id: fd; onDone: dialog.close() }

    contentItem: Column {
        id: content
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 12
        readonly property real inner: width - 48
        readonly property bool leftMid: fd.kind === "left_mid_shift"
        readonly property bool cover: fd.kind === "cover"

        Text { id: dialogTitle; width: content.inner - 32; wrapMode: Text.Wrap; text: fd.title; font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
        Text { width: content.inner; wrapMode: Text.Wrap; text: fd.hint; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; Accessible.role: Accessible.StaticText; Accessible.name: text }

        Text {
            objectName: "flag-own"
            visible: fd.own
            width: content.inner
            wrapMode: Text.Wrap
            text: Tr.lang.t("kelmo.ownFlag")
            font: Theme.body
            color: Theme.textSecondary
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Row {
            visible: !fd.own && content.leftMid
            width: content.inner
            spacing: 8
            DashButton {
                objectName: "flag-excuse-paid"
                width: (parent.width - 8) / 2
                variant: Kit.Outline
                enabled: !fd.sending
                text: Tr.lang.t("kelmo.excusePaid")
                onClicked: fd.send("excuse_paid")
            }
            DashButton {
                objectName: "flag-excuse-unpaid"
                visible: fd.mayDeduct
                width: (parent.width - 8) / 2
                variant: Kit.Outline
                enabled: !fd.sending
                text: Tr.lang.t("kelmo.excuseUnpaid")
                onClicked: fd.send("excuse_unpaid")
            }
        }
        Column {
            visible: !fd.own && content.leftMid && fd.mayDeduct
            width: content.inner
            spacing: 12
            DashTextField {
                objectName: "flag-amount"
                width: parent.width
                label: Tr.lang.t("kelmo.deductAmount")
                placeholder: fd.suggested
                value: fd.amount
                errorText: fd.amountProblem
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                reader: Kit.ReadPounds
                onChanged: (t) => fd.setAmount(t)
            }
            Text { width: parent.width; wrapMode: Text.Wrap; text: fd.suggested; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
            DashTextField {
                objectName: "flag-reason"
                width: parent.width
                label: Tr.lang.t("kelmo.deductReason")
                value: fd.reason
                onChanged: (t) => fd.setReason(t)
            }
            DashButton {
                objectName: "flag-deduct"
                variant: Kit.Destructive
                enabled: !fd.sending
                text: Tr.lang.t("kelmo.deduct")
                onClicked: fd.deduct()
            }
        }
        Text {
            visible: !fd.own && content.leftMid && !fd.mayDeduct
            width: content.inner
            wrapMode: Text.Wrap
            text: Tr.lang.t("kelmo.deductNeedsRight")
            font: Theme.small
            color: Theme.textSecondary
            textFormat: Text.PlainText
        }
        Text {
            objectName: "flag-cover-needs-right"
            visible: !fd.own && content.cover && !fd.mayConfirm
            width: content.inner
            wrapMode: Text.Wrap
            text: Tr.lang.t("kelmo.coverNeedsRight")
            font: Theme.small
            color: Theme.textSecondary
            textFormat: Text.PlainText
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 24
            spacing: 8
            visible: !fd.own
            DashButton {
                objectName: "flag-revoke"
                visible: fd.kind === "new_phone" && fd.mayRevoke
                variant: Kit.Destructive
                enabled: !fd.sending
                text: Tr.lang.t("kelmo.revokePhone")
                onClicked: fd.send("revoke")
            }
            DashButton {
                objectName: "flag-reject"
                visible: content.cover && fd.mayConfirm
                variant: Kit.Outline
                enabled: !fd.sending
                text: Tr.lang.t("kelmo.rejectCover")
                onClicked: fd.send("reject")
            }
            DashButton {
                objectName: "flag-confirm"
                visible: content.cover && fd.mayConfirm
                enabled: !fd.sending
                text: Tr.lang.t("kelmo.confirmCover")
                onClicked: fd.send("confirm")
            }
            DashButton {
                objectName: "flag-ignore"
                visible: !content.cover
                variant: Kit.Ghost
                enabled: !fd.sending
                text: Tr.lang.t("kelmo.ignore")
                onClicked: fd.send("ignore")
            }
        }
    }
}
