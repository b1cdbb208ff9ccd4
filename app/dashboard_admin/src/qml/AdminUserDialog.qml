import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// Creates or edits an account.
DashDialog {
    id: dialog
    objectName: "adminUserDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property var subject: ({})

    maxWidth: 560
    onAboutToShow: form.start(dialog.subject)

    UserDialogModel { id: form; onSaved: dialog.close() }
    // What a field says while its value is one someone else saved after the
    // dialog opened.
    function changedHere(key) { return form.changedHere.indexOf(key) >= 0 ? Tr.lang.t("forms.changedHere") : "" }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 14
        readonly property real inner: width - 48
        // Fields stand two to a row from a 640-wide window; narrower, each on its own.
        readonly property bool paired: (Window.window ? Window.window.width : 640) >= 640
        readonly property real half: paired ? (inner - 12) / 2 : inner
        Column {
            width: parent.inner
            spacing: 4
            Text { id: dialogTitle; width: parent.width; text: form.editing ? Tr.lang.t("users.editTitle") : Tr.lang.t("users.newTitle"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text { width: parent.width; text: Tr.lang.t("users.subtitle"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        }
        DashFormField {
            width: parent.inner
            label: Tr.lang.t("users.fullName")
            error: form.errors["name"] || ""
            notice: dialog.changedHere("name")
            DashTextInput { objectName: "user-name"; width: parent.width; value: form.name; onEdited: (t) => form.name = t; onSubmitted: form.save() }
        }
        Flow {
            width: parent.inner
            spacing: 12
            DashFormField {
                width: dialog.contentItem.half
                label: Tr.lang.t("users.role")
                error: form.errors["role"] || ""
                notice: dialog.changedHere("role")
                DashSelect { objectName: "user-role"; width: parent.width; options: form.roleOptions; value: form.role; onChanged: (v) => form.role = v }
            }
            // The platform creating an account picks its organisation beside the role.
            DashFormField {
                visible: form.orgChoice
                width: dialog.contentItem.half
                label: Tr.lang.t("users.org")
                error: form.errors["org"] || ""
                DashSelect { objectName: "user-org"; width: parent.width; options: form.orgOptions; value: form.chosenOrg; onChanged: (v) => form.chosenOrg = v }
            }
            DashFormField {
                visible: !form.orgChoice
                width: dialog.contentItem.half
                label: Tr.lang.t("users.phone")
                error: form.errors["phone"] || ""
                notice: dialog.changedHere("phone")
                DashTextInput { objectName: "user-phone"; width: parent.width; value: form.phone; textDirection: Kit.LeftToRight; onEdited: (t) => form.phone = t; onSubmitted: form.save() }
            }
        }
        DashFormField {
            visible: form.orgChoice
            width: parent.inner
            label: Tr.lang.t("users.phone")
            error: form.errors["phone"] || ""
            notice: dialog.changedHere("phone")
            DashTextInput { objectName: "user-phone-own"; width: parent.width; value: form.phone; textDirection: Kit.LeftToRight; onEdited: (t) => form.phone = t; onSubmitted: form.save() }
        }
        DashFormField {
            width: parent.inner
            label: form.tillRole ? Tr.lang.t("users.pin6") : Tr.lang.t("users.pinOptional")
            error: form.errors["pin"] || ""
            Row {
                width: parent.width
                spacing: 8
                DashTextInput {
                    objectName: "user-pin"
                    width: parent.width - generate.width - 8
                    // The field frames the box and its button: the box is named here.
                    semanticLabel: form.tillRole ? Tr.lang.t("users.pin6") : Tr.lang.t("users.pinOptional")
                    value: form.pin
                    maxLength: 6
                    mono: true
                    textDirection: Kit.LeftToRight
                    placeholder: form.editing ? "••••••" : ""
                    inputMethodHints: Qt.ImhDigitsOnly
                    // Kept as typed: the form says at the field what is no PIN.
                    onEdited: (t) => form.pin = t
                    onSubmitted: form.save()
                }
                DashButton { id: generate; objectName: "user-generate-pin"; variant: Kit.Outline; text: Tr.lang.t("users.generatePin"); loading: form.suggesting; onClicked: form.suggestPin() }
            }
        }
        Flow {
            width: parent.inner
            spacing: 12
            DashFormField {
                width: dialog.contentItem.half
                label: form.tillRole ? Tr.lang.t("users.emailOptional") : Tr.lang.t("auth.email")
                error: form.errors["email"] || ""
                notice: dialog.changedHere("email")
                DashTextInput { objectName: "user-email"; width: parent.width; value: form.email; textDirection: Kit.LeftToRight; inputMethodHints: Qt.ImhEmailCharactersOnly; onEdited: (t) => form.email = t; onSubmitted: form.save() }
            }
            DashFormField {
                width: dialog.contentItem.half
                label: form.tillRole ? Tr.lang.t("users.passwordOptional") : Tr.lang.t("auth.password")
                error: form.errors["password"] || ""
                DashTextInput { objectName: "user-password"; width: parent.width; value: form.password; obscure: true; textDirection: Kit.LeftToRight; placeholder: form.editing ? Tr.lang.t("users.leaveBlank") : ""; onEdited: (t) => form.password = t; onSubmitted: form.save() }
            }
        }
        Text {
            width: parent.inner
            text: form.tillRole ? Tr.lang.t("users.posCredHint2") : Tr.lang.t("users.dashCredHint2")
            font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
        DashFormField {
            visible: form.editing
            width: parent.inner
            notice: dialog.changedHere("active")
            Row {
                spacing: 8
                DashSwitch { objectName: "user-active"; value: form.active; label: Tr.lang.t("users.activeAccount"); onChanged: (on) => form.active = on }
                Column {
                    Text { text: Tr.lang.t("users.activeAccount"); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                    Text { text: Tr.lang.t("users.activeHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                }
            }
        }
        // Saved elsewhere since the dialog was filled: said before anything
        // is overwritten, the keyboard left on Save for the next press.
        DashFieldError {
            objectName: "user-changed-elsewhere"
            width: parent.inner
            leads: false
            error: form.changedElsewhere
        }
        // At the reading end, as in every other dialog.
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 24
            spacing: 8
            DashButton { objectName: "user-cancel"; variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
            DashButton { objectName: "user-submit"; text: form.editing ? Tr.lang.t("common.saveChanges") : Tr.lang.t("common.create"); loading: form.saving; onClicked: form.save() }
        }
    }
}
