import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// One item of the grid: picture, name (edited in place), price, the cost footer,
// the category (chosen in place), the active switch, the branch switch while a
// branch is in scope, and the row actions.
DashCard {
    id: card
    required property var model
    required property int index
    property ItemsTabModel tabModel
    signal deleteRequested(string id, string name)
    objectName: "item-card-" + model.id
    insets: 12
    // Resting on a card warms its editor's page.
    HoverHandler { onHoveredChanged: if (hovered) card.tabModel.warmEditor(card.model.id) }

    Column {
        width: card.width - 24
        spacing: 8
        Row {
            spacing: 12
            width: parent.width
            MenuImageTile { url: card.model.imageUrl; icon: "cup-soda"; size: 44 }
            Column {
                width: parent.width - 56 - (rowMenuButton.visible ? rowMenuButton.width + 12 : 0)
                spacing: 2
                // The name is edited in place: shown in the page's language,
                // edited as the item's own name, which is what the edit writes.
                DashInlineCell {
                    objectName: "item-name-" + card.model.id
                    width: parent.width
                    emphasized: true
                    field: ({ key: "name", label: Tr.lang.t("common.name"), type: "text",
                              editable: card.tabModel.caps.canEditItems })
                    fieldValue: card.model.shownName
                    editValue: card.model.name
                    onCommitted: (change) => card.tabModel.commit(card.model.id, "name", change.name)
                }
                Text {
                    objectName: "item-price-" + card.model.id
                    width: parent.width
                    // Set, so that the page's mirroring puts it under the name in Arabic.
                    horizontalAlignment: Text.AlignLeft
                    text: Kit.lang.money(card.model.basePrice)
                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                }
            }
            // The row menu: the editor, a copy (items only) and the delete.
            DashIconButton {
                id: rowMenuButton
                objectName: "item-menu-" + card.model.id
                visible: rowMenu.items.length > 0
                icon.name: "more-horizontal"
                label: Kit.lang.text("common.moreActions")
                semanticLabel: Tr.lang.t("named.moreActions", "", { name: card.model.shownName })
                variant: Kit.Ghost
                iconSize: 16
                onActivated: rowMenu.opened ? rowMenu.close() : rowMenu.open()
                onIntent: card.tabModel.warmEditor(card.model.id)
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.divider }
        // What each size costs to make; a missing cost links to the item's recipe.
        DashItemCostCell {
            objectName: "item-cost-" + card.model.id
            width: parent.width
            skus: card.model.skus
            onFix: card.tabModel.openCostFix(card.model.id)
        }
        Item {
            width: parent.width; height: categoryCell.implicitHeight
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - categoryCell.width - 8
                text: Tr.lang.t("common.category")
                font: Theme.small; color: Theme.textMuted
                elide: Text.ElideRight
            }
            DashInlineCell {
                id: categoryCell
                objectName: "item-category-" + card.model.id
                anchors.right: parent.right
                width: Math.min(176, parent.width * 0.6)
                // Named with the item it sets, as every card has one.
                field: ({ key: "category_id", type: "select",
                          label: Tr.lang.t("named.of", "", { label: Tr.lang.t("common.category"), name: card.model.shownName }),
                          options: card.tabModel.categoryOptions, editable: card.tabModel.caps.canEditItems })
                // An item without a category shows no choice.
                fieldValue: card.model.categoryId.length > 0 ? card.model.categoryId : undefined
                onCommitted: (change) => card.tabModel.commit(card.model.id, "category_id", change.category_id)
            }
        }
        Item {
            width: parent.width; height: 28
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.lang.t("common.active")
                font: Theme.small; color: Theme.textMuted
            }
            DashSwitch {
                objectName: "active-switch-" + card.model.id
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                value: card.model.isActive
                label: Tr.lang.t("named.of", "", { label: Tr.lang.t("common.active"), name: card.model.shownName })
                changeable: card.tabModel.caps.canEditItems
                onChanged: (on) => card.tabModel.commit(card.model.id, "is_active", on)
            }
        }
        // Made only while a branch is in scope: most cards never need it.
        Loader {
            active: card.tabModel.showsBranchSwitch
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
                    objectName: "branch-switch-" + card.model.id
                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    value: card.model.available
                    label: Tr.lang.t("named.of", "", { label: Tr.lang.t("menu.overrides.available"), name: card.model.shownName })
                    enabled: !card.model.switchBusy
                    changeable: card.tabModel.caps.canEditItems
                    onChanged: (on) => card.tabModel.setAvailable(card.model.id, on)
                }
            }
        }
    }
    // The row menu's entries, in order, each with the key `act` runs.
    readonly property var rowActions: {
        const out = []
        out.push({ key: "editor", label: card.model.isCombo ? Tr.lang.t("menu.grid.comboEditor") : Tr.lang.t("menu.grid.fullEditor"), icon: "pencil" })
        if (card.tabModel.caps.canEditItems && !card.model.isCombo)
            out.push({ key: "duplicate", label: Tr.lang.t("menu.grid.duplicate"), icon: "copy" })
        if (card.tabModel.caps.canDeleteItems)
            out.push({ key: "delete", label: Tr.lang.t("common.delete"), icon: "trash-2", danger: true })
        return out
    }
    DashMenu {
        id: rowMenu
        objectName: "item-row-menu-" + card.model.id
        anchor: rowMenuButton
        panelWidth: 224
        items: card.rowActions
        onTriggered: (i) => card.act(card.rowActions[i].key)
        // The editor is read ahead while its entry is about to be chosen.
        onIntended: (i) => { if (card.rowActions[i].key === "editor") card.tabModel.warmEditor(card.model.id) }
    }
    function act(key) {
        if (key === "editor") card.tabModel.openEditor(card.model.id)
        else if (key === "duplicate") card.tabModel.duplicate(card.model.id)
        else if (key === "delete") card.deleteRequested(card.model.id, card.model.shownName)
    }
}
