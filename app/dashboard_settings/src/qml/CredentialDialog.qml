import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// Issues an analytics API credential for one branch: a label, the branch,
// and the user name made from the label and a random suffix. The password
// is not shown here: the hand-off takes it over.
DashDialog {
    id: dialog
    objectName: "credentialDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    maxWidth: 480
    barrierDismissible: !form.busy
    // The label takes the focus, except on a phone, where a keyboard would
    // cover the form; given as the dialog starts to open, not once its
    // entrance has ended, when typing elsewhere in it may have begun.
    onAboutToShow: {
        form.start()
        if (!Theme.isPhone(Window.window ? Window.window.width : 1024)) labelField.control.forceActiveFocus()
    }

    CredentialDialogModel {
        id: form
        onSaved: dialog.finish(true)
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
            Text { id: dialogTitle; wrapMode: Text.Wrap; width: parent.width - 32; text: Tr.lang.t("integrations.newTitle"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText; Accessible.role: Accessible.Heading; Accessible.name: text }
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("integrations.newHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; Accessible.role: Accessible.StaticText; Accessible.name: text }
        }
        DashTextField {
            id: labelField
            objectName: "credentialLabel"
            width: parent.inner
            label: Tr.lang.t("integrations.label")
            description: Tr.lang.t("integrations.labelHint")
            placeholder: Tr.lang.t("integrations.labelPlaceholder")
            value: form.label
            errorText: form.errors["label"] || ""
            onChanged: (text) => form.label = text
            onSubmitted: form.save()
        }
        DashSelectField {
            objectName: "credentialBranch"
            width: parent.inner
            label: Tr.lang.t("integrations.branch")
            description: Tr.lang.t("integrations.branchHint")
            placeholder: Tr.lang.t("integrations.branchPlaceholder")
            errorText: form.errors["branch"] || ""
            value: form.branch
            options: form.branches
            onChanged: (v) => form.branch = v
        }
        DashFormField {
            width: parent.inner
            label: Tr.lang.t("integrations.username")
            description: Tr.lang.t("integrations.usernameHint")
            Row {
                width: parent.width
                spacing: 8
                Rectangle {
                    width: parent.width - regenerate.width - 8
                    height: 40
                    radius: 8
                    color: Theme.surfaceSunken
                    border.width: 1; border.color: Theme.border
                    TextEdit {
                        objectName: "credentialUsername"
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12; width: parent.width - 24
                        readOnly: true; selectByMouse: true
                        LayoutMirroring.enabled: false
                        horizontalAlignment: Text.AlignLeft
                        text: form.username
                        font.family: Theme.mono.family; font.pixelSize: Theme.small.pixelSize
                        color: Theme.textPrimary
                        textFormat: TextEdit.PlainText
                        // Read as the box it is, named by its field's label.
                        Accessible.role: Accessible.EditableText
                        Accessible.name: Tr.lang.t("integrations.username")
                        Accessible.readOnly: true
                    }
                }
                DashIconButton {
                    id: regenerate
                    anchors.verticalCenter: parent.verticalCenter
                    icon.name: "refresh-cw"
                    label: Tr.lang.t("integrations.regenerate")
                    onClicked: form.regenerate()
                }
            }
        }
        DashActionRow {
            width: parent.inner
            DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); enabled: !form.busy; onClicked: dialog.finish(false) }
            DashButton { objectName: "credentialIssue"; text: Tr.lang.t("integrations.issue"); enabled: !form.busy; loading: form.busy; onClicked: form.save() }
        }
    }
}
