import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The categories tab: the kit's editable card grid of the categories (name,
// picture, active flag, the edit and delete actions), or, in reorder mode,
// the rows with their move buttons; each move is saved as the whole new order.
Column {
    id: tab
    objectName: "menu-grid-categories"
    required property CategoriesTabModel model
    // The cards are made when the tab is first shown and the dialog when first
    // asked for, so a screen that opens on another tab does not wait for them.
    property bool shownOnce: false
    // The page's scrolling view: the cards it shows are made first, those
    // below it between the frames after.
    property Flickable visibleIn: null
    onVisibleChanged: if (visible) shownOnce = true
    Component.onCompleted: if (visible) shownOnce = true
    spacing: 12

    // Normal mode: the kit's editable card grid; its toolbar's button enters
    // reorder mode.
    DashEditableCardGrid {
        visible: !tab.model.reordering
        width: tab.width
        items: tab.shownOnce && !tab.model.reordering ? tab.model.rows : []
        visibleIn: tab.visibleIn
        names: ({ card: "category-row-", menu: "category-menu-", search: "categoriesSearch", add: "newCategory",
                  pager: "categoriesPager" })
        loading: tab.model.status === ViewModel.Loading
        searchHint: Tr.lang.t("common.search")
        searchLabel: Tr.lang.t("menu.searchCategories")
        searchQuery: tab.model.search
        onSearched: (text) => tab.model.search = text
        addLabel: Tr.lang.t("menu.newCategory")
        // Shown only to whom may add.
        addShown: tab.model.caps.canCreateCategories
        onAddRequested: tab.openDialog("")
        page: tab.model.shownPage
        pageCount: tab.model.pageCount
        onPageRequested: (index) => tab.model.page = index
        titleField: ({ key: "name", role: "name", shownRole: "shownName", name: "category-name-",
                       label: Tr.lang.t("common.name"), type: "text", editable: tab.model.caps.canEditCategories })
        fields: [
            { key: "is_active", role: "isActive", name: "category-active-", label: Tr.lang.t("common.active"),
              type: "boolean", editable: tab.model.caps.canEditCategories }
        ]
        onCommitted: (record, change) => {
            const key = Object.keys(change)[0]
            tab.model.commit(record.id, key, change[key])
        }
        leading: Component { MenuImageTile { url: record.imageUrl; icon: "tag"; size: 44 } }
        menuItems: (record) => tab.rowActions
        onMenuTriggered: (record, i) => {
            const key = tab.rowActions[i].key
            if (key === "edit") tab.openDialog(record.id)
            else if (key === "delete") tab.confirmDelete(record.id, record.shownName)
        }
        toolbar: Component {
            DashButton {
                objectName: "categoriesReorder"
                visible: tab.model.canReorder
                variant: Kit.Outline; size: Kit.Compact
                text: Tr.lang.t("menu.categoriesReorder")
                onClicked: tab.model.reordering = true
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
                        width: tab.width
                        message: tab.model.errorText
                        canRetry: true
                        onRetry: tab.model.retry()
                    }
                }
                Component {
                    id: nothing
                    DashEmptyState {
                        width: tab.width
                        icon: "tag"
                        title: Tr.lang.t("menu.noCategories")
                    }
                }
            }
        }
    }
    // The card's menu: the dialog and the delete.
    readonly property var rowActions: {
        const out = []
        if (tab.model.caps.canEditCategories) out.push({ key: "edit", label: Tr.lang.t("common.edit"), icon: "pencil" })
        if (tab.model.caps.canDeleteCategories)
            out.push({ key: "delete", label: Tr.lang.t("common.delete"), icon: "trash-2", danger: true })
        return out
    }
    // Reorder mode: "Done" at the end of the line leaves it.
    Item {
        visible: tab.model.reordering
        width: tab.width
        height: done.implicitHeight
        DashButton {
            id: done
            objectName: "categoriesReorderDone"
            anchors.right: parent.right
            visible: tab.model.status !== ViewModel.Error
            variant: Kit.Outline; size: Kit.Compact
            text: Tr.lang.t("menu.categoriesDoneReordering")
            onClicked: tab.model.reordering = false
        }
    }
    function openDialog(id) {
        categoryDialog.active = true
        categoryDialog.item.categoryId = id
        categoryDialog.item.open()
    }
    Loader { id: categoryDialog; active: false; visible: false; sourceComponent: MenuCategoryDialog {} }
    Text {
        visible: tab.model.reordering && tab.model.status === ViewModel.Ready && !tab.model.empty
        width: tab.width
        text: Tr.lang.t("menu.categoriesReorderHint")
        font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
    }
    // In reorder mode a failed first read shows only its failure block.
    Loader {
        active: tab.model.reordering && tab.model.status === ViewModel.Error
        visible: active
        width: tab.width
        sourceComponent: DashErrorState {
            width: tab.width
            message: tab.model.errorText
            canRetry: true
            onRetry: tab.model.retry()
        }
    }
    // Made when first asked for, like the dialog.
    function confirmDelete(id, name) {
        confirm.active = true
        confirm.item.categoryId = id
        confirm.item.categoryName = name
        confirm.item.open()
    }
    Loader {
        id: confirm
        active: false
        visible: false
        sourceComponent: MenuConfirm {
            id: question
            objectName: "categoryDeleteConfirm"
            property string categoryId
            property string categoryName
            heading: Tr.lang.t("common.confirmDelete", "", { name: question.categoryName })
            message: Tr.lang.t("menu.deleteCategoryConsequence")
            confirmLabel: Tr.lang.t("common.delete")
            onAnswered: (confirmed) => { if (confirmed) tab.model.remove(question.categoryId) }
        }
    }
    // Reorder mode: the rows in their shown order, 8 apart; the page scrolls.
    Column {
        objectName: "categoryReorderList"
        visible: tab.model.reordering && tab.model.status === ViewModel.Ready
        width: tab.width
        spacing: 8
        Repeater {
            model: tab.model.reordering ? tab.model.rows : null
            delegate: MenuCategoryReorderRow {
                required property var model
                width: tab.width
                count: tab.model.rows.count
                categoryId: model.id
                name: model.shownName
                imageUrl: model.imageUrl
                onMove: (from, to) => tab.model.move(from, to)
            }
        }
    }
}
