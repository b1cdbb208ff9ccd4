import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// Hands a new or rotated password over: the archive (encrypted with the
// passphrase shown here) is offered for saving at once; archive and
// passphrase travel to the partner by two different channels. Shown by the
// settings frame whenever a password waits, so it reaches the user even when
// the integrations page was left while the request ran.
DashDialog {
    id: dialog
    objectName: "handoffDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    maxWidth: 560
    barrierDismissible: false
    // Every way out goes through requestClose (Done): nothing closes it by accident.
    closePolicy: T.Popup.NoAutoClose

    // The settings frame's: it is there on every settings page, the dialog
    // only once a password waits.
    required property HandoffDialogModel handoff
    Connections {
        target: dialog.handoff
        function onHandoffChanged() { if (dialog.handoff.pending && !dialog.opened) dialog.open() }
    }
    Component.onCompleted: if (dialog.handoff.pending) dialog.open()

    property bool asking: false
    function requestClose() {
        if (asking) return
        if (handoff.saves === 0) {
            asking = true
            closeConfirm.open()
            return
        }
        handoff.close()
        dialog.close()
    }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 16
        readonly property real inner: width - 48
        Column {
            width: parent.inner
            spacing: 4
            Text {
                id: dialogTitle
                width: parent.width - 32
                text: Tr.lang.t(handoff.rotated ? "integrations.handoff.rotatedTitle" : "integrations.handoff.createdTitle", "", { name: handoff.credentialName })
                font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width; wrapMode: Text.Wrap
                text: Tr.lang.t(handoff.rotated ? "integrations.handoff.rotatedHint" : "integrations.handoff.createdHint")
                font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Rectangle {
            objectName: "handoffFailed"
            visible: handoff.status === "failed"
            width: parent.inner
            height: failedBox.implicitHeight + 24
            radius: 8
            color: Theme.colors.toneSoft(Theme.Danger)
            DashIcon { x: Tr.rightToLeft ? parent.width - 28 : 12; y: 14; name: "triangle-alert"; size: 16; color: Theme.colors.toneForeground(Theme.Danger) }
            Column {
                id: failedBox
                x: Tr.rightToLeft ? 12 : 36; y: 12
                width: parent.width - 48
                spacing: 8
                Text { width: parent.width; text: Tr.lang.t("integrations.handoff.failedTitle"); font: Theme.bodyStrong; color: Theme.colors.toneForeground(Theme.Danger); wrapMode: Text.Wrap; textFormat: Text.PlainText
                       Accessible.role: Accessible.StaticText; Accessible.name: text }
                Text { width: parent.width; text: Tr.lang.t("integrations.handoff.failedHint"); font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                       Accessible.role: Accessible.StaticText; Accessible.name: text }
                Text { width: parent.width; text: handoff.failure; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                       Accessible.role: Accessible.StaticText; Accessible.name: text }
                DashButton { objectName: "handoffRetry"; text: Tr.lang.t("integrations.handoff.retry"); onClicked: handoff.build() }
            }
        }
        Column {
            visible: handoff.status !== "failed"
            width: parent.inner
            spacing: 16
            Column {
                width: parent.width
                spacing: 6
                Text {
                    id: passphraseLabel
                    text: Tr.lang.t("integrations.handoff.passphrase")
                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Row {
                    width: parent.width
                    spacing: 8
                    Rectangle {
                        objectName: "handoffPassphrase"
                        width: parent.width - copyButton.width - 8
                        height: 44
                        radius: 8
                        color: Theme.surfaceSunken
                        border.width: 1; border.color: Theme.border
                        TextEdit {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 12
                            width: parent.width - 24
                            readOnly: true
                            selectByMouse: true
                            LayoutMirroring.enabled: false
                            horizontalAlignment: Text.AlignLeft
                            text: handoff.status === "building" ? Tr.lang.t("integrations.handoff.building") : handoff.passphrase
                            font.family: Theme.mono.family
                            font.pixelSize: Theme.body.pixelSize + 2
                            font.letterSpacing: (Theme.body.pixelSize + 2) / 10
                            color: Theme.textPrimary
                            textFormat: TextEdit.PlainText
                            // Read as the box it is, named by its label, its words the passphrase.
                            Accessible.role: Accessible.EditableText
                            Accessible.name: passphraseLabel.text
                            Accessible.readOnly: true
                        }
                    }
                    DashIconButton {
                        id: copyButton
                        objectName: "handoffCopy"
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: handoff.status === "ready"
                        icon.name: handoff.copied ? "check" : "copy"
                        color: handoff.copied ? Theme.colors.toneForeground(Theme.Success) : Theme.textPrimary
                        label: Tr.lang.t("common.copy")
                        onClicked: handoff.copy()
                    }
                }
            }
            Column {
                width: parent.width
                spacing: 6
                Repeater {
                    model: 3
                    Text {
                        required property int index
                        readonly property string step: Tr.lang.t("integrations.handoff.step" + (index + 1))
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "\u2066" + (index + 1) + ".\u2069 " + step
                        font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                        // Its number is read without the marks that keep it left to right.
                        Accessible.role: Accessible.StaticText
                        Accessible.name: (index + 1) + ". " + step
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: warning.implicitHeight + 24
                radius: 8
                color: Theme.colors.toneSoft(Theme.Warning)
                Row {
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 8
                    DashIcon { name: "triangle-alert"; size: 16; color: Theme.colors.toneForeground(Theme.Warning) }
                    Text { id: warning; width: parent.width - 24; text: Tr.lang.t("integrations.handoff.warning"); font: Theme.small; color: Theme.colors.toneForeground(Theme.Warning); wrapMode: Text.Wrap; textFormat: Text.PlainText
                           Accessible.role: Accessible.StaticText; Accessible.name: text }
                }
            }
        }
        DashActionRow {
            width: parent.inner
            DashButton {
                objectName: "handoffDownload"
                variant: Kit.Outline
                icon.name: "download"
                enabled: handoff.status === "ready"
                loading: handoff.status === "building"
                text: Tr.lang.t("integrations.handoff.downloadAgain")
                onClicked: handoff.downloadAgain()
            }
            DashButton { objectName: "handoffDone"; text: Tr.lang.t("common.done"); onClicked: dialog.requestClose() }
        }
    }

    DashConfirmDialog {
        id: closeConfirm
        objectName: "handoffCloseConfirm"
        title: Tr.lang.t("integrations.handoff.closeTitle")
        message: Tr.lang.t("integrations.handoff.closeHint")
        confirmLabel: Tr.lang.t("integrations.handoff.closeAnyway")
        destructive: true
        onAnswered: (yes) => {
            dialog.asking = false
            if (yes) {
                handoff.close()
                dialog.close()
            }
        }
    }
}
