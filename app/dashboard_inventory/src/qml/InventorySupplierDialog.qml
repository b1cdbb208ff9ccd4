import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Creates a supplier, or edits one (with its active switch).
DashDialog {
    id: dialog
    objectName: "inventorySupplierDialog"
    property bool made: false
    property alias supplierId: form.supplierId
    maxWidth: 512

    // The name is what a new supplier needs first, so typing starts there.
    // Given as the dialog starts to open, not once its entrance has ended: on a
    // slow machine the entrance ends after typing in another field has begun,
    // and the focus taken then would carry the next keys to the name.
    onAboutToShow: { made = true; contentItem.item.nameField.input.forceActiveFocus() }

    SupplierDialogModel {
        id: form
        onSaved: dialog.close()
    }
    // What a field says while its value is one someone else saved after the
    // dialog opened.
    function changedHere(key) { return form.changedHere.indexOf(key) >= 0 ? Tr.lang.t("forms.changedHere") : "" }

    // Made on the first opening and kept: a closed dialog costs its page
    // nothing when the page is built.
    contentItem: Loader {
        active: dialog.made
        sourceComponent: Column {
            property alias nameField: nameInput
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 12
            Item {
                width: 464
                height: Math.max(heading.implicitHeight, closeButton.height)
                Column {
                    id: heading
                    anchors.left: parent.left
                    width: parent.width - closeButton.width - 8
                    spacing: 4
                    Text { id: dialogTitle; width: parent.width; text: Tr.lang.t(form.supplierId.length > 0 ? "inventory.purchasing.editSupplier" : "inventory.purchasing.newSupplier"); font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    // The dialog is named by this heading for a screen reader.
                    Binding { target: dialog; property: "title"; value: dialogTitle.text }
                    Text { width: parent.width; text: Tr.lang.t("inventory.purchasing.suppliers"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                }
                Item { id: closeButton; anchors.right: parent.right; width: 32; height: 32 }  // the dialog frame's close mark stands here
            }
            DashFormField {
                width: 464
                label: Tr.lang.t("inventory.purchasing.supplier")
                notice: dialog.changedHere("name")
                DashTextInput { id: nameInput; objectName: "supplier-name"; width: 464; value: form.name; onEdited: (text) => form.name = text }
            }
            DashFormField {
                width: 464
                label: Tr.lang.t("inventory.purchasing.contactName")
                notice: dialog.changedHere("contact")
                DashTextInput { objectName: "supplier-contact"; width: 464; value: form.contact; onEdited: (text) => form.contact = text }
            }
            // The e-mail and the phone are stored as typed, so their boxes
            // take plain text: a box of addresses or numbers would mark what
            // the dialog then saves.
            Row {
                spacing: 12
                DashFormField {
                    width: 226
                    label: Tr.lang.t("inventory.purchasing.email")
                    notice: dialog.changedHere("email")
                    DashTextInput { objectName: "supplier-email"; width: 226; textDirection: Kit.LeftToRight; value: form.email; onEdited: (text) => form.email = text }
                }
                DashFormField {
                    width: 226
                    label: Tr.lang.t("inventory.purchasing.phone")
                    notice: dialog.changedHere("phone")
                    DashTextInput { objectName: "supplier-phone"; width: 226; textDirection: Kit.LeftToRight; value: form.phone; onEdited: (text) => form.phone = text }
                }
            }
            // Editing only: the switch stands in its own bordered box.
            Rectangle {
                objectName: "supplier-active-box"
                visible: form.supplierId.length > 0
                width: 464
                height: activeField.implicitHeight + 24
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: Theme.divider
                DashFormField {
                    id: activeField
                    x: 12
                    y: 12
                    width: parent.width - 24
                    notice: dialog.changedHere("active")
                    DashSwitchField {
                        id: activeSwitch
                        objectName: "supplier-active"
                        width: parent.width
                        title: Tr.lang.t("inventory.purchasing.supplierActive")
                        value: form.active
                        onChanged: (on) => form.active = on
                    }
                }
            }
            // Saved elsewhere since the dialog was filled: said before anything
            // is overwritten, the keyboard left on Save for the next press.
            DashFieldError {
                objectName: "supplier-changed-elsewhere"
                width: 464
                leads: false
                error: form.changedElsewhere
            }
            Row {
                width: 464
                // From the end, the confirming button first: the dialog mirrors this in Arabic.
                layoutDirection: Qt.RightToLeft
                spacing: 8
                DashButton { objectName: "supplier-save"; enabled: form.canSave; loading: form.busy; text: Kit.lang.text("common.save"); onClicked: form.save() }
                DashButton { variant: Kit.Outline; text: Kit.lang.text("common.cancel"); onClicked: dialog.close() }
            }
        }
    }
}
