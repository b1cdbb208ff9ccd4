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
    onVisibleChanged: if (visible) shownOnce = true
    Component.onCompleted: if (visible) shownOnce = true
    spacing: 12

    Row {
        width: tab.width
        spacing: 8
        DashButton {
            objectName: "categoriesReorder"
            visible: tab.model.canReorder
            variant: Kit.Outline; size: Kit.Compact
            icon.name: tab.model.reordering ? "check" : "arrow-up-down"
            text: tab.model.reordering ? Tr.lang.t("menu.categoriesDoneReordering", "Done")
                                       : Tr.lang.t("menu.categoriesReorder", "Reorder")
            onClicked: tab.model.reordering = !tab.model.reordering
        }
        DashButton {
            objectName: "newCategory"
            visible: tab.model.canCreateCategories && !tab.model.reordering
            size: Kit.Compact
            icon.name: "plus"
            text: Tr.lang.t("menu.newCategory", "New category")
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
        visible: tab.model.reordering && !tab.model.empty
        text: Tr.lang.t("menu.categoriesReorderHint", "Move a category up or down; the order is saved at once.")
        font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
    }
    DashErrorState {
        visible: tab.model.status === ViewModel.Error
        width: tab.width
        message: tab.model.errorText
        canRetry: true
        onRetry: tab.model.retry()
    }
    DashEmptyState {
        visible: tab.model.status === ViewModel.Ready && tab.model.empty
        width: tab.width
        icon: "tag"
        title: Tr.lang.t("menu.noCategories", "No categories yet")
    }
    Repeater {
        model: tab.shownOnce ? tab.model.rows : null
        delegate: DashCard {
            id: row
            required property var model
            required property int index
            objectName: "category-row-" + model.id
            width: tab.width
            insets: 12
            Item {
                width: row.width - 24; height: 32
                Row {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    DashIcon { name: tab.model.reordering ? "grip-vertical" : "tag"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.model.shownName
                        font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    DashIconButton {
                        visible: !tab.model.reordering && tab.model.canEditCategories
                        objectName: "editCategory-" + row.model.id
                        icon.name: "pencil"
                        label: Tr.lang.t("common.edit", "Edit")
                        onClicked: tab.openDialog(row.model.id)
                    }
                    DashSwitch {
                        visible: !tab.model.reordering
                        anchors.verticalCenter: parent.verticalCenter
                        value: row.model.isActive
                        label: Tr.lang.t("common.active", "Active")
                        changeable: tab.model.canEditCategories
                        onChanged: (on) => tab.model.commit(row.model.id, "is_active", on)
                    }
                    DashIconButton {
                        visible: tab.model.reordering
                        objectName: "moveUp-" + row.model.id
                        icon.name: "chevron-up"
                        label: Tr.lang.t("menu.studio.steps.moveUp", "Move up")
                        enabled: row.index > 0
                        onClicked: tab.model.move(row.index, row.index - 1)
                    }
                    DashIconButton {
                        visible: tab.model.reordering
                        objectName: "moveDown-" + row.model.id
                        icon.name: "chevron-down"
                        label: Tr.lang.t("menu.studio.steps.moveDown", "Move down")
                        enabled: row.index < tab.model.rows.count - 1
                        onClicked: tab.model.move(row.index, row.index + 1)
                    }
                }
            }
        }
    }
}
