import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// Adds a customer or edits one: name, phone and notes. A phone another
// customer has is refused on the phone field, which takes the focus.
DashDialog {
    id: dialog
    objectName: "customerDialog"
    maxWidth: 512
    // Told the saved customer's id, also when the dialog was closed meanwhile.
    signal saved(string customerId)

    function show(id) {
        form.start(id)
        open()
    }
    // What a field says while its value is one someone else saved after the
    // dialog opened.
    function changedHere(key) { return form.changedHere.indexOf(key) >= 0 ? Tr.lang.t("forms.changedHere") : "" }

    CustomerDialogModel {
        id: form
        onSaved: (id) => {
            // Shown covers the dialog's entrance too: a save answered while it
            // still comes in closes it as any other does.
            if (dialog.visible) dialog.finish(id)
            dialog.saved(id)
        }
    }

    readonly property real inner: Math.min(dialog.maxWidth, (Window.width || 1280) - 32) - 48

    // The form is made the first time the dialog opens, and kept.
    onAboutToShow: body.active = true
    contentItem: Loader {
        id: body
        active: false
        sourceComponent: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 16
            // A phone another customer has takes the focus to its field.
            Connections {
                target: form
                function onPhoneTaken() { phoneField.control.forceActiveFocus() }
            }
            Text {
                id: dialogTitle
                wrapMode: Text.Wrap
                width: dialog.inner - 32
                text: form.editing ? Tr.lang.t("customers.editTitle") : Tr.lang.t("customers.addTitle")
                font: Theme.paneTitle; color: Theme.textPrimary
            }
            // The dialog is named by this heading for a screen reader.
            Binding { target: dialog; property: "title"; value: dialogTitle.text }
            Text {
                width: dialog.inner
                wrapMode: Text.Wrap
                text: Tr.lang.t("customers.formHint")
                font: Theme.small; color: Theme.textMuted
            }
            DashTextField {
                objectName: "customer-name"
                width: dialog.inner
                label: Tr.lang.t("customers.name")
                value: form.name
                maxLength: 120
                notice: dialog.changedHere("name")
                errorText: form.nameError
                onChanged: (text) => form.name = text
                onSubmitted: form.submit()
            }
            DashTextField {
                id: phoneField
                objectName: "customer-phone"
                width: dialog.inner
                label: Tr.lang.t("customers.phone") + " " + Tr.lang.t("common.optional")
                value: form.phone
                mono: true
                textDirection: Kit.LeftToRight
                inputMethodHints: Qt.ImhDialableCharactersOnly
                errorText: form.phoneError
                notice: dialog.changedHere("phone")
                onChanged: (text) => form.phone = text
                onSubmitted: form.submit()
            }
            DashTextAreaField {
                objectName: "customer-notes"
                width: dialog.inner
                label: Tr.lang.t("customers.notes") + " " + Tr.lang.t("common.optional")
                value: form.notes
                minLines: 3
                maxLines: 6
                maxLength: 2000
                // Saved trimmed, so counted trimmed: blanks around a full note cost none of it.
                limitsTrimmed: true
                errorText: form.notesError
                notice: dialog.changedHere("notes")
                onChanged: (text) => form.notes = text
            }
            // Saved elsewhere since the dialog was filled: said before anything
            // is overwritten, the keyboard left on Save for the next press.
            DashFieldError {
                objectName: "customer-changed-elsewhere"
                width: dialog.inner
                leads: false
                error: form.changedElsewhere
            }
            // At the end, cancel then save: Tab reaches them as they read.
            Item {
                width: dialog.inner
                height: customerActions.height
                Row {
                    id: customerActions
                    spacing: 8
                    anchors.right: parent.right
                    DashButton {
                        objectName: "customer-cancel"
                        variant: Kit.Outline
                        text: Tr.lang.t("common.cancel")
                        onClicked: dialog.close()
                    }
                    DashButton {
                        objectName: "customer-save"
                        text: form.editing ? Tr.lang.t("common.save") : Tr.lang.t("customers.add")
                        loading: form.busy
                        enabled: form.allowed
                        onClicked: form.submit()
                    }
                }
            }
        }
    }
}
