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
    maxWidth: 512
    signal made(string id, string name, string unit)

    onAboutToShow: form.reset()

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
        Text { width: content.bodyWidth; text: Tr.lang.t("recipes.newIngredient"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
        DashFormField {
            width: content.bodyWidth
            label: Tr.lang.t("common.name")
            DashTextInput {
                objectName: "ingredientName"
                width: parent.width
                value: form.name
                onEdited: (text) => form.name = text
                onSubmitted: form.save()
            }
        }
        Row {
            width: content.bodyWidth
            spacing: 12
            DashFormField {
                width: (parent.width - 12) / 2
                label: Tr.lang.t("common.category")
                DashSelect {
                    width: parent.width
                    options: form.categoryOptions
                    value: form.categoryId
                    onChanged: (value) => form.categoryId = value
                }
            }
            DashFormField {
                width: (parent.width - 12) / 2
                label: Tr.lang.t("recipes.unit")
                DashSelect {
                    width: parent.width
                    options: form.units.map((u) => ({ value: u, label: Tr.lang.t("units." + u, u) }))
                    value: form.unit
                    onChanged: (value) => form.unit = value
                }
            }
        }
        DashFormField {
            width: content.bodyWidth
            label: Tr.lang.t("recipes.costPerUnit") + " (" + Kit.lang.currencyLabel() + ")"
            MenuPriceInput {
                width: parent.width
                price: form.costText
                onPriceEdited: (text) => form.costText = text
                onSubmitted: form.save()
            }
        }
        Row {
            spacing: 8
            layoutDirection: Qt.RightToLeft
            width: content.bodyWidth
            DashButton {
                objectName: "ingredientSave"
                text: Tr.lang.t("common.save")
                loading: form.saving
                enabled: form.canSave
                onClicked: form.save()
            }
            DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
        }
    }
}
