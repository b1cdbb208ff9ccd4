import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// One add-on of the grid: name (edited in place) and type, the default price (edited in place),
// the active switch, the recipe cost, the branch switch while a branch is in
// scope, and the row actions.
DashCard {
    id: card
    required property var model
    required property int index
    property AddonsTabModel tabModel
    signal editRequested(string id)
    signal recipeRequested(string id)
    signal deleteRequested(string id, string name)
    objectName: "addon-card-" + model.id
    insets: 12

    Column {
        width: card.width - 24
        spacing: 8
        Row {
            spacing: 12
            width: parent.width
            MenuImageTile { icon: "tag"; size: 44 }
            Column {
                width: parent.width - 56 - (rowMenuButton.visible ? rowMenuButton.width + 12 : 0)
                spacing: 2
                // The name is edited in place: shown in the page's language,
                // edited as the add-on's own name, which is what the edit writes.
                DashInlineCell {
                    objectName: "addon-name-" + card.model.id
                    width: parent.width
                    emphasized: true
                    field: ({ key: "name", label: Tr.lang.t("common.name"), type: "text",
                              editable: card.tabModel.caps.canEditAddons })
                    fieldValue: card.model.shownName
                    editValue: card.model.name
                    onCommitted: (change) => card.tabModel.commit(card.model.id, "name", change.name)
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    text: card.model.addonTypeLabel
                    font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
            // The row menu: edit, the recipe and the delete.
            DashIconButton {
                id: rowMenuButton
                objectName: "addon-menu-" + card.model.id
                visible: rowMenu.items.length > 0
                icon.name: "more-horizontal"
                label: Kit.lang.text("common.moreActions")
                semanticLabel: Tr.lang.t("named.moreActions", "", { name: card.model.shownName })
                variant: Kit.Ghost
                iconSize: 16
                onActivated: rowMenu.opened ? rowMenu.close() : rowMenu.open()
            }
        }
        Item {
            width: parent.width; height: 36
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.lang.t("common.price") + " (" + Kit.lang.currencyLabel() + ")"
                textFormat: Text.PlainText
                font: Theme.small; color: Theme.textMuted
            }
            MenuPriceInput {
                objectName: "addon-price-" + card.model.id
                semanticLabel: Tr.lang.t("menu.priceOf", "", { name: card.model.shownName, currency: Kit.lang.currencyLabel() })
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                width: 112
                enabled: card.tabModel.caps.canEditAddons
                price: card.model.priceText
                onCommitted: (text) => { if (text !== card.model.priceText) card.tabModel.commit(card.model.id, "default_price", text) }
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
                objectName: "addon-active-" + card.model.id
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                value: card.model.isActive
                label: Tr.lang.t("named.of", "", { label: Tr.lang.t("common.active"), name: card.model.shownName })
                changeable: card.tabModel.caps.canEditAddons
                onChanged: (on) => card.tabModel.commit(card.model.id, "is_active", on)
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.divider }
        Text {
            visible: !card.model.hasCost
            text: "—"
            font: Theme.small; color: Theme.textMuted
        }
        DashAddonCostCell {
            visible: card.model.hasCost
            cost: card.model.cost
            price: card.model.defaultPrice
            costMissing: card.model.costMissing
            onFix: card.tabModel.openCostFix(card.model.id)
        }
        // Only while a branch is in scope: made when it shows, so a card
        // without one carries no hidden switch.
        Loader {
            active: card.tabModel.showsBranchSwitch
            visible: active
            width: parent.width
            sourceComponent: Item {
                objectName: "branch-switch-" + card.model.id
                width: parent ? parent.width : 0
                height: 28
                Text {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.lang.t("menu.overrides.available")
                    font: Theme.small; color: Theme.textMuted
                }
                DashSwitch {
                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    value: card.model.available
                    label: Tr.lang.t("named.of", "", { label: Tr.lang.t("menu.overrides.available"), name: card.model.shownName })
                    enabled: !card.model.switchBusy
                    changeable: card.tabModel.caps.canEditAddons
                    onChanged: (on) => card.tabModel.setAvailable(card.model.id, on)
                }
            }
        }
    }
    // The row menu's entries, in order, each with the key `act` runs.
    readonly property var rowActions: {
        const out = []
        if (card.tabModel.caps.canEditAddons)
            out.push({ key: "edit", label: Tr.lang.t("common.edit"), icon: "pencil" })
        if (card.tabModel.caps.canReadRecipes)
            out.push({ key: "recipe", label: Tr.lang.t("menu.addonRecipe.edit"), icon: "chef-hat" })
        if (card.tabModel.caps.canEditAddons)
            out.push({ key: "delete", label: Tr.lang.t("common.delete"), icon: "trash-2", danger: true })
        return out
    }
    DashMenu {
        id: rowMenu
        objectName: "addon-row-menu-" + card.model.id
        anchor: rowMenuButton
        panelWidth: 224
        items: card.rowActions
        onTriggered: (i) => card.act(card.rowActions[i].key)
        // What the chosen entry's dialog needs is read ahead.
        onIntended: (i) => {
            const key = card.rowActions[i].key
            if (key === "edit") card.tabModel.warmGroups()
            else if (key === "recipe") card.tabModel.warmRecipe(card.model.id)
        }
    }
    function act(key) {
        if (key === "edit") card.editRequested(card.model.id)
        else if (key === "recipe") card.recipeRequested(card.model.id)
        else if (key === "delete") card.deleteRequested(card.model.id, card.model.shownName)
    }
}
