import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Records that a quantity of one ingredient was thrown away at the branch in
// scope: it shows what is on hand and refuses more than that.
DashDialog {
    id: dialog
    objectName: "inventoryRecordWasteDialog"
    property alias presetIngredientId: form.ingredientId
    maxWidth: 512

    RecordWasteModel {
        id: form
        onSaved: dialog.close()
    }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 12
        Text { width: 464; text: Tr.lang.t("inventory.waste.recordTitle"); font: Theme.paneTitle; color: Theme.textPrimary }
        DashFormField {
            width: 464
            label: Tr.lang.t("inventory.waste.ingredient")
            DashSelect {
                objectName: "waste-ingredient"
                width: 464
                searchable: true
                options: form.ingredients
                value: form.ingredientId
                placeholder: Tr.lang.t("inventory.waste.chooseIngredient")
                onChanged: (value) => form.ingredientId = value
            }
        }
        Text { visible: form.onHandText.length > 0; text: form.onHandText; font: Theme.small; color: Theme.textMuted }
        DashFormField {
            width: 464
            label: Tr.lang.t("inventory.waste.quantity")
            error: form.invalidQuantity ? Tr.lang.t("inventory.stocktakes.invalid")
                   : form.exceeds ? Tr.lang.t("inventory.waste.exceeds") : ""
            DashTextInput {
                objectName: "waste-quantity"
                width: 464
                value: form.quantity
                mono: true
                onEdited: (text) => form.quantity = text
            }
        }
        DashFormField {
            width: 464
            label: Tr.lang.t("inventory.waste.reason")
            DashSelect {
                objectName: "waste-reason"
                width: 464
                options: form.reasons
                value: form.reason
                onChanged: (value) => form.reason = value
            }
        }
        DashFormField {
            width: 464
            label: Tr.lang.t("inventory.waste.note")
            DashTextInput { objectName: "waste-note"; width: 464; value: form.note; onEdited: (text) => form.note = text }
        }
        Row {
            width: 464
            layoutDirection: Tr.rightToLeft ? Qt.LeftToRight : Qt.RightToLeft
            spacing: 8
            DashButton {
                objectName: "waste-save"
                enabled: form.ready
                loading: form.busy
                text: Tr.lang.t("inventory.waste.record")
                onClicked: form.save()
            }
            DashButton { variant: Kit.Secondary; text: Tr.lang.t("inventory.waste.cancel"); onClicked: dialog.close() }
        }
    }
}
