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
        Item {
            width: 464
            height: Math.max(heading.implicitHeight, closeButton.height)
            Column {
                id: heading
                anchors.left: parent.left
                width: parent.width - closeButton.width - 8
                spacing: 4
                Text { width: parent.width; text: Tr.lang.t(form.supplierId.length > 0 ? "inventory.suppliers.editTitle" : "inventory.suppliers.newTitle"); font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                Text { width: parent.width; text: Tr.lang.t("inventory.purchasing.suppliers"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
            }
            DashIconButton { id: closeButton; anchors.right: parent.right; icon.name: "x"; label: Kit.lang.text("common.close"); onClicked: dialog.close() }
        }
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
                label: Tr.lang.t("inventory.suppliers.email")
                DashTextInput { objectName: "supplier-email"; width: 226; textDirection: Kit.LeftToRight; inputMethodHints: Qt.ImhEmailCharactersOnly; value: form.email; onEdited: (text) => form.email = text }
            }
            DashFormField {
                width: 226
                label: Tr.lang.t("inventory.suppliers.phone")
                DashTextInput { objectName: "supplier-phone"; width: 226; textDirection: Kit.LeftToRight; inputMethodHints: Qt.ImhDialableCharactersOnly; value: form.phone; onEdited: (text) => form.phone = text }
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
            DashButton { variant: Kit.Outline; text: Kit.lang.text("common.cancel"); onClicked: dialog.close() }
        }
    }
}
