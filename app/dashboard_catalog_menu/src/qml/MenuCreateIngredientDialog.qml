import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// A new ingredient for the organisation's catalogue, made from the recipe
// editor: `made(id, name, unit)` after it was saved.
MenuDialogFrame {
    id: dialog
    objectName: "menuCreateIngredientDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    maxWidth: 512
    signal made(string id, string name, string unit)

    // The name takes the first keys, given as the dialog starts to open: its
    // entrance can end after typing elsewhere in it has begun.
    onAboutToShow: { form.reset(); nameInput.input.forceActiveFocus() }

    CreateIngredientModel {
        id: form
        onCreated: (id, name, unit) => { dialog.made(id, name, unit); dialog.done(true) }
    }

    contentItem: Column {
        // The overlay is outside the page: the dialog mirrors itself in Arabic.
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        id: content
        padding: 24
        spacing: 16
        readonly property real bodyWidth: width - 48
        Column {
            width: content.bodyWidth
            spacing: 4
            Text { id: dialogTitle; width: parent.width; text: Tr.lang.t("recipes.createIngredient"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text { width: parent.width; text: Tr.lang.t("recipes.subtitle"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        }
        DashFormField {
            width: content.bodyWidth
            label: Tr.lang.t("inventory.catalog.name")
            required: true
            DashTextInput {
                id: nameInput
                objectName: "ingredientName"
                width: parent.width
                value: form.name
                semanticLabel: Tr.lang.t("inventory.catalog.name")
                onEdited: (text) => form.name = text
                onSubmitted: form.save()
            }
        }
        Row {
            width: content.bodyWidth
            spacing: 12
            DashFormField {
                width: (parent.width - 12) / 2
                label: Tr.lang.t("inventory.catalog.category")
                DashSelect {
                    objectName: "ingredientCategory"
                    width: parent.width
                    options: form.categoryOptions
                    value: form.categoryId.length > 0 ? form.categoryId : undefined
                    placeholder: form.categoryPlaceholder
                    semanticLabel: Tr.lang.t("inventory.catalog.category")
                    enabled: form.categoryOptions.length > 0
                    onChanged: (value) => form.categoryId = value
                }
            }
            DashFormField {
                width: (parent.width - 12) / 2
                label: Tr.lang.t("inventory.catalog.unit")
                DashSelect {
                    objectName: "ingredientUnit"
                    width: parent.width
                    options: form.units.map((u) => ({ value: u, label: Tr.lang.t("units." + u, u) }))
                    value: form.unit
                    semanticLabel: Tr.lang.t("inventory.catalog.unit")
                    onChanged: (value) => form.unit = value
                }
            }
        }
        MenuRecipeLoadError {
            objectName: "ingredientCategoriesFailed"
            visible: form.categoriesFailed
            width: content.bodyWidth
            title: Tr.lang.t("inventory.settings.categoriesFailed")
            message: form.categoriesError
            retrying: form.categoriesRetrying
            onRetry: form.retryCategories()
        }
        DashFormField {
            width: content.bodyWidth
            label: Tr.lang.t("inventory.catalog.costPerUnit")
            error: form.costError
            DashTextInput {
                objectName: "ingredientCost"
                width: parent.width
                value: form.costText
                placeholder: "\u2014"
                semanticLabel: Tr.lang.t("inventory.catalog.costPerUnit")
                textDirection: Kit.LeftToRight
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                // Cleaned as it is typed ("12.5 EGP" stands as 12.5), as the dialog keeps it.
                reader: Kit.CleanDecimal
                onEdited: (text) => form.costText = text
                onSubmitted: form.save()
            }
        }
        // Why Save is not offered yet, beside it.
        Text {
            objectName: "ingredientSaveBlocked"
            visible: text.length > 0
            width: content.bodyWidth
            text: form.saveBlockedReason
            font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
        DashActionRow {
            width: content.bodyWidth
            DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
            DashButton {
                objectName: "ingredientSave"
                text: Tr.lang.t("common.save")
                loading: form.saving
                enabled: form.canSave
                Accessible.description: enabled ? "" : form.saveBlockedReason
                onClicked: form.save()
            }
        }
    }
}
