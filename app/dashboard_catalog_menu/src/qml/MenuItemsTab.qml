import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The items tab: filters, search and export above a grid of item cards, one
// page of 24 at a time.
Column {
    id: tab
    objectName: "menu-grid-items"
    required property ItemsTabModel model
    spacing: 16

    Flow {
        width: tab.width
        spacing: 8
        DashSearchInput {
            objectName: "itemsSearch"
            width: 240
            debounce: 300
            placeholder: Tr.lang.t("common.search")
            value: tab.model.search
            onSearched: (text) => tab.model.search = text
        }
        DashFilterSelect {
            objectName: "filter-category"
            implicitWidth: 144
            label: Tr.lang.t("common.category")
            allLabel: Tr.lang.t("menu.allCategories")
            filterOptions: tab.model.categoryOptions
            filterValue: tab.model.category.length > 0 ? tab.model.category : undefined
            onFilterChanged: (value) => tab.model.category = value === undefined ? "" : value
            onFilterIntent: (value) => tab.model.warmCategory(value === undefined ? "" : value)
        }
        DashFilterSelect {
            objectName: "filter-recipe"
            visible: tab.model.caps.canReadRecipes
            implicitWidth: 144
            label: Tr.lang.t("menu.recipeFilter")
            allLabel: Tr.lang.t("menu.recipeAll")
            filterOptions: [
                { value: "missing", label: Tr.lang.t("menu.recipeMissing") },
                { value: "has", label: Tr.lang.t("menu.recipeHas") }
            ]
            filterValue: tab.model.recipe === "all" || tab.model.recipe.length === 0 ? undefined : tab.model.recipe
            onFilterChanged: (value) => tab.model.recipe = value === undefined ? "all" : value
            onFilterIntent: (value) => tab.model.warmRecipe(value === undefined ? "" : value)
        }
        DashButton {
            objectName: "menuExport"
            variant: Kit.Outline
            icon.name: "download"
            text: Tr.lang.t("common.export")
            loading: tab.model.exporting
            onClicked: tab.model.exportMenu()
        }
        DashButton {
            objectName: "menuPasteRows"
            visible: tab.model.caps.canCreateItems
            variant: Kit.Outline
            icon.name: "clipboard-paste"
            text: Kit.lang.text("grid.pasteRows")
            onHoveredChanged: if (hovered) tab.model.warmDialog()
            onClicked: tab.openPaste()
        }
        DashButton {
            objectName: "menuNewItem"
            visible: tab.model.caps.canCreateItems
            icon.name: "plus"
            text: Tr.lang.t("menu.newItem")
            onHoveredChanged: if (hovered) tab.model.warmDialog()
            onPressed: tab.model.warmDialog()
            onClicked: { dialog.active = true; dialog.item.open() }
        }
    }

    DashErrorState {
        visible: tab.model.status === ViewModel.Error
        width: tab.width
        message: tab.model.errorText
        canRetry: true
        onRetry: tab.model.retry()
    }
    DashEmptyState {
        objectName: "itemsEmpty"
        visible: tab.model.status === ViewModel.Ready && tab.model.empty
        width: tab.width
        icon: "utensils-crossed"
        title: Tr.lang.t("menu.noItems")
    }
    Grid {
        id: grid
        visible: tab.model.status !== ViewModel.Error
        width: tab.width
        columns: Math.max(1, Math.floor((tab.width + 12) / 292))
        spacing: 12
        Repeater {
            model: tab.model.status === ViewModel.Loading ? 6 : 0
            delegate: skeleton
        }
        Repeater {
            objectName: "itemCards"
            model: tab.model.rows
            delegate: card
        }
    }
    DashPagination {
        visible: !tab.model.loading && tab.model.pageCount > 1
        page: tab.model.page
        totalPages: tab.model.pageCount
        onPageRequested: (index) => tab.model.page = index
        onPageIntent: (index) => tab.model.warmPage(index)
    }

    Component {
        id: skeleton
        DashSkeleton { width: (grid.width - (grid.columns - 1) * 12) / grid.columns; height: 132 }
    }
    Component {
        id: card
        MenuItemCard {
            width: (grid.width - (grid.columns - 1) * 12) / grid.columns
            tabModel: tab.model
            onDeleteRequested: (id, name) => { confirm.itemId = id; confirm.itemName = name; confirm.open() }
        }
    }

    // Rows pasted from a spreadsheet: each checked against the categories, the
    // valid ones created; the dialog closes once the run has finished.
    function openPaste() {
        const d = pasteDialog.createObject(tab.Window.window ? tab.Window.window.contentItem : tab)
        d.closedWith.connect(() => d.destroy())
        d.open()
    }
    Component {
        id: pasteDialog
        DashPasteDialog {
            id: paste
            objectName: "menuPasteDialog"
            columns: [
                { key: "name", label: Tr.lang.t("common.name") },
                { key: "base_price", label: Tr.lang.t("common.price") + " (" + Kit.lang.currencyLabel() + ")" },
                { key: "category", label: Tr.lang.t("common.category") },
                { key: "description", label: Tr.lang.t("common.description") }
            ]
            validateRow: (row) => tab.model.pasteRowProblem(row)
            onCreateRequested: (rows) => tab.model.createFromPaste(rows)
            Connections {
                target: tab.model
                function onPasteFinished() { paste.createFinished(true) }
            }
        }
    }
    // The export's progress toast, from the workbook's making until its outcome shows.
    property int exportToast: -1
    Connections {
        target: tab.model
        function onExportGenerating() {
            if (tab.exportToast < 0) tab.exportToast = Toasts.loading(Tr.lang.t("excel.generating"))
        }
        function onExportingChanged() {
            if (tab.model.exporting || tab.exportToast < 0) return
            Toasts.dismiss(tab.exportToast)
            tab.exportToast = -1
        }
    }
    Connections {
        target: tab.model
        function onPasteFailed(text) {
            Toasts.show(text, Toasts.Error, "", 0, Tr.lang.t("menu.grid.retryFailed"), () => tab.model.retryFailedPaste())
        }
    }

    // Made when first asked for, so the tab's first frame does not wait for the form.
    Loader {
        id: dialog
        active: false
        visible: false
        sourceComponent: MenuItemDialog { categoryId: tab.model.category }
    }
    MenuConfirm {
        id: confirm
        property string itemId
        property string itemName
        heading: Tr.lang.t("common.confirmDelete", "", { name: confirm.itemName })
        message: Tr.lang.t("menu.deleteItemConsequence")
        confirmLabel: Tr.lang.t("common.delete")
        onAnswered: (confirmed) => { if (confirmed) tab.model.remove(confirm.itemId) }
    }
}
