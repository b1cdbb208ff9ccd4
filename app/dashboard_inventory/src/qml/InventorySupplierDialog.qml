import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Creates a supplier, or edits one (with its active switch).
DashDialog {
    id: dialog
    objectName: "inventorySupplierDialog"
    property alias supplierId: form.supplierId
    maxWidth: 512

    SupplierDialogModel {
        id: form
        onSaved: dialog.close()
    }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 12
        Text { width: 464; text: Tr.lang.t(form.supplierId.length > 0 ? "inventory.suppliers.editTitle" : "inventory.suppliers.newTitle"); font: Theme.paneTitle; color: Theme.textPrimary }
        DashFormField {
            width: 464
            label: Tr.lang.t("inventory.suppliers.name")
            DashTextInput { objectName: "supplier-name"; width: 464; value: form.name; onEdited: (text) => form.name = text }
        }
        DashFormField {
            width: 464
            label: Tr.lang.t("inventory.suppliers.contact")
            DashTextInput { objectName: "supplier-contact"; width: 464; value: form.contact; onEdited: (text) => form.contact = text }
        }
        Row {
            spacing: 12
            DashFormField {
                width: 226
                label: Tr.lang.t("inventory.suppliers.phone")
                DashTextInput { objectName: "supplier-phone"; width: 226; value: form.phone; onEdited: (text) => form.phone = text }
            }
            DashFormField {
                width: 226
                label: Tr.lang.t("inventory.suppliers.email")
                DashTextInput { objectName: "supplier-email"; width: 226; value: form.email; onEdited: (text) => form.email = text }
            }
        }
        DashSwitchField {
            objectName: "supplier-active"
            visible: form.supplierId.length > 0
            width: 464
            title: Tr.lang.t("inventory.suppliers.active")
            value: form.active
            onChanged: (on) => form.active = on
        }
        Row {
            width: 464
            layoutDirection: Tr.rightToLeft ? Qt.LeftToRight : Qt.RightToLeft
            spacing: 8
            DashButton { objectName: "supplier-save"; enabled: form.canSave; loading: form.busy; text: Tr.lang.t("inventory.suppliers.save"); onClicked: form.save() }
            DashButton { variant: Kit.Ghost; text: Tr.lang.t("inventory.waste.cancel"); onClicked: dialog.close() }
        }
    }
}
