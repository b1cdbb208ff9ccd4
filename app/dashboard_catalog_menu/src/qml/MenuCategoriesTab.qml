import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The categories tab: cards with the active switch, or, in reorder mode, the
// rows with their move buttons; each move is saved as the whole new order.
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
    // Where the tab's top stands in the view's content, at least.
    property real viewTopOffset: 0
    // A card is never shorter than its picture and its insets.
    readonly property real leastCardHeight: 68
    // The height a card not yet made stands in with: the tallest made so far.
    property real cardHeight: leastCardHeight
    onVisibleChanged: if (visible) shownOnce = true
    Component.onCompleted: if (visible) shownOnce = true
    spacing: 12

    Item {
        id: searchLine
        width: tab.width
        height: Math.max(reorder.implicitHeight, newCategory.implicitHeight, search.visible ? search.height : 0)
        DashSearchInput {
            id: search
            objectName: "categoriesSearch"
            visible: !tab.model.reordering
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            // From the buttons' own widths: while the reorder button's anchors
            // change over (it moves to the line's end), its width follows the
            // anchors, and this field's width with it.
            width: Math.min(240, parent.width - 16 - (reorder.visible ? reorder.implicitWidth + 8 : 0) - (newCategory.visible ? newCategory.implicitWidth : 0))
            debounce: 300
            placeholder: Tr.lang.t("common.search")
            value: tab.model.search
            onSearched: (text) => tab.model.search = text
        }
        // One button enters reorder mode and, moved to the end of the line as
        // "Done", leaves it.
        DashButton {
            id: reorder
            objectName: "categoriesReorder"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: tab.model.reordering ? undefined : search.right
            anchors.leftMargin: 8
            anchors.right: tab.model.reordering ? parent.right : undefined
            visible: tab.model.reordering ? tab.model.status !== ViewModel.Error : tab.model.canReorder
            variant: Kit.Outline; size: Kit.Compact
            text: tab.model.reordering ? Tr.lang.t("menu.categoriesDoneReordering")
                                       : Tr.lang.t("menu.categoriesReorder")
            onClicked: tab.model.reordering = !tab.model.reordering
        }
        DashButton {
            id: newCategory
            objectName: "newCategory"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: reorder.visible ? reorder.right : search.right
            anchors.leftMargin: 8
            visible: tab.model.caps.canCreateCategories && !tab.model.reordering
            size: Kit.Compact
            icon.name: "plus"
            text: Tr.lang.t("menu.newCategory")
            onClicked: tab.openDialog("")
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
    // The failure and empty states are made only when they show.
    Loader {
        active: tab.model.status === ViewModel.Error
        visible: active
        width: tab.width
        sourceComponent: DashErrorState {
            width: tab.width
            message: tab.model.errorText
            canRetry: true
            onRetry: tab.model.retry()
        }
    }
    Loader {
        active: tab.model.status === ViewModel.Ready && tab.model.empty
        visible: active
        width: tab.width
        sourceComponent: DashEmptyState {
            width: tab.width
            icon: "tag"
            title: Tr.lang.t("menu.noCategories")
        }
    }
    Repeater {
        model: tab.shownOnce && !tab.model.reordering ? tab.model.rows : null
        delegate: DashLater {
            id: slot
            required property var model
            required property int index
            width: tab.width
            view: tab.visibleIn
            ahead: false
            // Under the search line, each card above at its least height.
            viewTop: tab.viewTopOffset + searchLine.height + tab.spacing
                     + index * (tab.leastCardHeight + tab.spacing)
            restingHeight: tab.cardHeight
            onLoaded: tab.cardHeight = Math.max(tab.cardHeight, item.implicitHeight)
            sourceComponent: DashCard {
                id: row
                readonly property var model: slot.model
                objectName: "category-row-" + model.id
                width: tab.width
                insets: 12
                Item {
                    width: row.width - 24; height: 44
                    Row {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        MenuImageTile { url: row.model.imageUrl; icon: "tag"; size: 44; anchors.verticalCenter: parent.verticalCenter }
                        // The name is edited in place: shown in the page's language,
                        // edited as the category's own name, which is what the edit writes.
                        DashInlineCell {
                            objectName: "category-name-" + row.model.id
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, row.width - 24 - 44 - 12 - 12 - rowActions.width)
                            emphasized: true
                            field: ({ key: "name", label: Tr.lang.t("common.name"), type: "text",
                                      editable: tab.model.caps.canEditCategories })
                            fieldValue: row.model.shownName
                            editValue: row.model.name
                            onCommitted: (change) => tab.model.commit(row.model.id, "name", change.name)
                        }
                    }
                    Row {
                        id: rowActions
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        DashIconButton {
                            visible: tab.model.caps.canEditCategories
                            objectName: "editCategory-" + row.model.id
                            icon.name: "pencil"
                            label: Tr.lang.t("common.edit")
                            onClicked: tab.openDialog(row.model.id)
                        }
                        DashIconButton {
                            visible: tab.model.caps.canDeleteCategories
                            objectName: "deleteCategory-" + row.model.id
                            icon.name: "trash-2"
                            label: Tr.lang.t("common.delete")
                            onClicked: tab.confirmDelete(row.model.id, row.model.shownName)
                        }
                        DashSwitch {
                            anchors.verticalCenter: parent.verticalCenter
                            value: row.model.isActive
                            label: Tr.lang.t("common.active")
                            changeable: tab.model.caps.canEditCategories
                            onChanged: (on) => tab.model.commit(row.model.id, "is_active", on)
                        }
                    }
                }
            }
        }
    }
    // Made only while there is more than one page to move between.
    Loader {
        active: tab.model.pageCount > 1
        visible: active && !tab.model.reordering && tab.model.status === ViewModel.Ready
        sourceComponent: DashPagination {
            objectName: "categoriesPager"
            page: tab.model.shownPage
            totalPages: tab.model.pageCount
            onPageRequested: (index) => tab.model.page = index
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
