import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The recipe of one add-on in the recipe editor (one size), saved whole.
MenuDialogFrame {
    id: dialog
    objectName: "menuAddonRecipeDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property string addonId
    maxWidth: 672

    onAboutToShow: {
        recipe.addonId = dialog.addonId
        editor.model.restart()
    }

    AddonRecipeDialogModel {
        id: recipe
        onSaveFinished: (ok) => editor.model.finishSave(ok)
        onSaved: dialog.done(true)
    }

    contentItem: Flickable {
        // The overlay is outside the page: the dialog mirrors itself in Arabic.
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        implicitHeight: Math.min(content.implicitHeight, 640)
        contentHeight: content.implicitHeight
        clip: true
        Column {
            id: content
            width: parent.width
            padding: 24
            spacing: 16
            Column {
                spacing: 4
                width: content.width - 48
                Text { id: dialogTitle; width: parent.width; text: Tr.lang.t("menu.addonRecipe.title"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text {
                    width: parent.width
                    text: recipe.addonName + " — " + Tr.lang.t("menu.addonRecipe.desc")
                    font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
            }
            Item {
                visible: recipe.status === ViewModel.Loading
                width: content.width - 48; height: 84
                DashSkeleton { anchors.centerIn: parent; width: 20; height: 20 }
            }
            DashErrorState {
                objectName: "addon-recipe-failed"
                visible: recipe.status === ViewModel.Error
                width: content.width - 48
                message: recipe.errorText
                canRetry: true
                retrying: recipe.retrying
                onRetry: recipe.retry()
            }
            MenuRecipeBuilder {
                id: editor
                visible: recipe.status === ViewModel.Ready
                width: content.width - 48
                sizes: ["one_size"]
                initialRows: recipe.initialRows
                prices: recipe.prices
                live: false
                // Saving is an add-on write: without it the recipe is shown, not edited.
                showFooter: recipe.caps.canEditAddons
                canCreateIngredient: recipe.caps.canEditAddons
                Connections {
                    target: editor.model
                    function onSaveRequested(rows, removed) { recipe.save(rows) }
                }
            }
        }
    }
}
