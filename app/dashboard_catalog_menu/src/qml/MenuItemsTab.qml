import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The items tab: the kit's editable card grid over one page of 24 items, with
// the category and recipe filters and the export in its toolbar, the paste
// and new-item buttons, each card's name, price, category and active flag,
// its cost footer and (with a branch in scope) its branch switch.
Column {
    id: tab
    objectName: "menu-grid-items"
    required property ItemsTabModel model
    // The page's scrolling view the tab sits in: the cards in sight are made
    // at once, the rest between the frames after.
    property Flickable visibleIn: null
    // The paste dialog while its rows are being created.
    property var pasteDialog: null
    spacing: 16

    DashEditableCardGrid {
        id: grid
        width: tab.width
        items: tab.model.rows
        visibleIn: tab.visibleIn
        names: ({ cards: "itemCards", card: "item-card-", menu: "item-menu-", search: "itemsSearch", add: "menuNewItem",
                  paste: "menuPasteRows", pasteDialog: "menuPasteDialog", pager: "itemsPager" })
        loading: tab.model.status === ViewModel.Loading
        searchHint: Tr.lang.t("common.search")
        searchLabel: Tr.lang.t("menu.searchItems")
        searchQuery: tab.model.search
        onSearched: (text) => tab.model.search = text
        addLabel: Tr.lang.t("menu.newItem")
        // Shown only to whom may add.
        addShown: tab.model.caps.canCreateItems
        onAddRequested: { dialog.active = true; dialog.item.open() }
        onAddIntent: tab.model.warmDialog()
        canPasteRows: tab.model.caps.canCreateItems
        pasteColumns: [
            { key: "name", label: Tr.lang.t("common.name") },
            { key: "base_price", label: Tr.lang.t("common.price") + " (" + Kit.lang.currencyLabel() + ")" },
            { key: "category", label: Tr.lang.t("common.category") },
            { key: "description", label: Tr.lang.t("common.description") }
        ]
        validatePasteRow: (row) => tab.model.pasteRowProblem(row)
        onPasteRowsRequested: (rows, dialog) => { tab.pasteDialog = dialog; tab.model.createFromPaste(rows) }
        page: tab.model.page
        pageCount: tab.model.pageCount
        onPageRequested: (index) => tab.model.page = index
        onPageIntent: (index) => tab.model.warmPage(index)
        titleField: ({ key: "name", role: "name", shownRole: "shownName", name: "item-name-",
                       label: Tr.lang.t("common.name"), type: "text", editable: tab.model.caps.canEditItems })
        fields: [
            { key: "base_price", role: "basePrice", name: "item-price-", label: Tr.lang.t("common.price"),
              type: "money", editable: false },
            { key: "category_id", role: "categoryId", name: "item-category-", label: Tr.lang.t("common.category"),
              type: "select", options: tab.model.categoryOptions, editable: tab.model.caps.canEditItems },
            { key: "is_active", role: "isActive", name: "active-switch-", label: Tr.lang.t("common.active"),
              type: "boolean", editable: tab.model.caps.canEditItems }
        ]
        onCommitted: (record, change) => {
            const key = Object.keys(change)[0]
            tab.model.commit(record.id, key, change[key])
        }
        onWarm: (record) => tab.model.warmEditor(record.id)
        leading: Component { MenuImageTile { url: record.imageUrl; icon: "cup-soda"; size: 44 } }
        footer: Component {
            Column {
                width: parent ? parent.width : 0
                spacing: 8
                // What each size costs to make; a missing cost links to the item's recipe.
                DashItemCostCell {
                    objectName: "item-cost-" + record.id
                    width: parent.width
                    skus: record.skus
                    onFix: tab.model.openCostFix(record.id)
                }
                // Made only while a branch is in scope: most cards never need it.
                Loader {
                    active: tab.model.showsBranchSwitch
                    visible: active
                    width: parent.width
                    sourceComponent: Item {
                        height: 28
                        Text {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: Tr.lang.t("menu.overrides.available")
                            font: Theme.small; color: Theme.textMuted
                        }
                        DashSwitch {
                            objectName: "branch-switch-" + record.id
                            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                            value: record.available
                            label: Tr.lang.t("named.of", "", { label: Tr.lang.t("menu.overrides.available"), name: record.shownName })
                            enabled: !record.switchBusy
                            changeable: tab.model.caps.canEditItems
                            onChanged: (on) => tab.model.setAvailable(record.id, on)
                        }
                    }
                }
            }
        }
        // The row menu: the editor, a copy (items only) and the delete.
        menuItems: (record) => tab.rowActions(record)
        onMenuTriggered: (record, i) => tab.act(record, tab.rowActions(record)[i].key)
        // The editor is read ahead while its entry is about to be chosen.
        onMenuIntended: (record, i) => { if (tab.rowActions(record)[i].key === "editor") tab.model.warmEditor(record.id) }
        toolbar: Component {
            Flow {
                spacing: 8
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
            }
        }
        // The failure block when the first read failed, else the empty state.
        empty: Component {
            Loader {
                sourceComponent: tab.model.status === ViewModel.Error ? failed
                               : tab.model.status === ViewModel.Ready ? nothing : null
                Component {
                    id: failed
                    DashErrorState {
                        objectName: "itemsFailed"
                        width: tab.width
                        message: tab.model.errorText
                        canRetry: true
                        onRetry: tab.model.retry()
                    }
                }
                // A menu with nothing yet, or a search and filters that leave nothing.
                Component {
                    id: nothing
                    DashEmptyState {
                        objectName: "itemsEmpty"
                        width: tab.width
                        icon: tab.model.emptyState.narrowed ? "search" : "utensils-crossed"
                        title: tab.model.emptyState.title
                        message: tab.model.emptyState.message
                        DashButton {
                            objectName: "itemsClearNarrowing"
                            visible: tab.model.emptyState.narrowed
                            variant: Kit.Outline
                            text: Tr.lang.t("menu.clearNarrowing")
                            onClicked: tab.model.clearNarrowing()
                        }
                    }
                }
            }
        }
    }

    // The row menu's entries, in order, each with the key `act` runs.
    function rowActions(record) {
        const out = []
        out.push({ key: "editor", label: record.isCombo ? Tr.lang.t("menu.grid.comboEditor") : Tr.lang.t("menu.grid.fullEditor"), icon: "pencil" })
        if (tab.model.caps.canEditItems && !record.isCombo)
            out.push({ key: "duplicate", label: Tr.lang.t("menu.grid.duplicate"), icon: "copy" })
        if (tab.model.caps.canDeleteItems)
            out.push({ key: "delete", label: Tr.lang.t("common.delete"), icon: "trash-2", danger: true })
        return out
    }
    function act(record, key) {
        if (key === "editor") tab.model.openEditor(record.id)
        else if (key === "duplicate") tab.model.duplicate(record.id)
        else if (key === "delete") tab.confirmDelete(record.id, record.shownName)
    }

    // The pasted rows are created; the dialog closes once the run has finished.
    Connections {
        target: tab.model
        function onPasteFinished() { if (tab.pasteDialog) tab.pasteDialog.createFinished(true); tab.pasteDialog = null }
        function onPasteFailed(text) {
            Toasts.show(text, Toasts.Error, "", 0, Tr.lang.t("menu.grid.retryFailed"), () => tab.model.retryFailedPaste())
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

    // Made when first asked for, so the tab's first frame does not wait for the form.
    Loader {
        id: dialog
        active: false
        visible: false
        sourceComponent: MenuItemDialog { categoryId: tab.model.category }
    }
    // Made when first asked for, like the item dialog.
    function confirmDelete(id, name) {
        confirm.active = true
        confirm.item.itemId = id
        confirm.item.itemName = name
        confirm.item.open()
    }
    Loader {
        id: confirm
        active: false
        visible: false
        sourceComponent: MenuConfirm {
            id: question
            objectName: "itemDeleteConfirm"
            property string itemId
            property string itemName
            heading: Tr.lang.t("common.confirmDelete", "", { name: question.itemName })
            message: Tr.lang.t("menu.deleteItemConsequence")
            confirmLabel: Tr.lang.t("common.delete")
            onAnswered: (confirmed) => { if (confirmed) tab.model.remove(question.itemId) }
        }
    }
}
