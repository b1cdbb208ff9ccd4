import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Creates an ingredient, or edits one: name, category, unit, standard cost,
// supplier, pack, yield and density. A number that cannot be read is marked
// and keeps the save button off.
DashDialog {
    id: dialog
    objectName: "inventoryIngredientDialog"
    property alias ingredientId: form.ingredientId
    maxWidth: 560

    IngredientDialogModel {
        id: form
        onSaved: (id) => dialog.close()
    }

    function invalidText(field) {
        return form.invalidFields.indexOf(field) >= 0 ? Tr.lang.t("inventory.catalog.notANumber") : ""
    }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 12
        readonly property real full: 512
        readonly property real half: (full - 12) / 2
        Text { width: parent.full; text: form.editing ? Tr.lang.t("inventory.catalog.editTitle") : Tr.lang.t("inventory.catalog.newItem"); font: Theme.paneTitle; color: Theme.textPrimary }
        DashFormField {
            width: parent.full
            label: Tr.lang.t("inventory.catalog.name")
            DashTextInput { objectName: "ingredient-name"; width: parent.width; value: form.name; onEdited: (text) => form.name = text }
        }
        Row {
            spacing: 12
            DashFormField {
                width: parent.parent.half
                label: Tr.lang.t("inventory.catalog.category")
                DashSelect { objectName: "ingredient-category"; width: parent.width; options: form.categories; value: form.categoryId; placeholder: Tr.lang.t("inventory.catalog.category"); onChanged: (value) => form.categoryId = value }
            }
            DashFormField {
                width: parent.parent.half
                label: Tr.lang.t("inventory.catalog.unit")
                DashSelect { objectName: "ingredient-unit"; width: parent.width; enabled: form.units.length > 1; options: form.units; value: form.unit; onChanged: (value) => form.unit = value }
            }
        }
        Text {
            objectName: "ingredient-unit-notice"
            visible: form.unitChanged
            width: parent.full
            wrapMode: Text.Wrap
            text: Tr.lang.t("inventory.catalog.unitChangeNotice")
            font: Theme.small; color: Theme.toneForeground(Theme.Warning)
        }
        Row {
            spacing: 12
            DashFormField {
                width: parent.parent.half
                label: Tr.lang.t("inventory.catalog.standardCost")
                error: dialog.invalidText("cost")
                DashTextInput { objectName: "ingredient-cost"; width: parent.width; mono: true; placeholder: "—"; value: form.cost; onEdited: (text) => form.cost = text }
            }
            DashFormField {
                width: parent.parent.half
                label: Tr.lang.t("inventory.catalog.supplier")
                DashSelect { objectName: "ingredient-supplier"; width: parent.width; searchable: true; options: form.suppliers; value: form.supplierId; placeholder: Tr.lang.t("inventory.catalog.noSupplier"); onChanged: (value) => form.supplierId = value }
            }
        }
        Row {
            spacing: 12
            DashFormField {
                width: parent.parent.half
                label: Tr.lang.t("inventory.catalog.packUnit")
                DashTextInput { objectName: "ingredient-pack-unit"; width: parent.width; value: form.packUnit; onEdited: (text) => form.packUnit = text }
            }
            DashFormField {
                width: parent.parent.half
                label: Tr.lang.t("inventory.catalog.packSize")
                error: dialog.invalidText("packSize")
                DashTextInput { objectName: "ingredient-pack-size"; width: parent.width; mono: true; placeholder: "—"; value: form.packSize; onEdited: (text) => form.packSize = text }
            }
        }
        Row {
            spacing: 12
            DashFormField {
                width: parent.parent.half
                label: Tr.lang.t("inventory.catalog.yieldPct")
                error: dialog.invalidText("yieldPct")
                DashTextInput { objectName: "ingredient-yield"; width: parent.width; mono: true; placeholder: "100"; value: form.yieldPct; onEdited: (text) => form.yieldPct = text }
            }
            DashFormField {
                width: parent.parent.half
                label: Tr.lang.t("inventory.catalog.density")
                error: dialog.invalidText("density")
                DashTextInput { objectName: "ingredient-density"; width: parent.width; mono: true; placeholder: "—"; value: form.density; onEdited: (text) => form.density = text }
            }
        }
        Row {
            width: parent.full
            layoutDirection: Tr.rightToLeft ? Qt.LeftToRight : Qt.RightToLeft
            spacing: 8
            DashButton { objectName: "ingredient-save"; enabled: form.canSave; loading: form.busy; text: Tr.lang.t("inventory.catalog.save"); onClicked: form.save() }
            DashButton { variant: Kit.Secondary; text: Tr.lang.t("inventory.waste.cancel"); onClicked: dialog.close() }
        }
    }
}
