import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The add-ons tab: the kit's editable card grid over the add-ons, 24 a page,
// with the type filter in its toolbar; each card's name, type, default price
// and active flag, its recipe cost and (with a branch in scope) its branch
// switch; the add-on, recipe and delete dialogs.
Column {
    id: tab
    objectName: "menu-grid-addons"
    required property AddonsTabModel model
    // The cards are made when the tab is first shown and the dialogs when first
    // asked for, so a screen that opens on another tab does not wait for them.
    property bool shownOnce: false
    // The page's scrolling view: the cards it shows are made first.
    property Flickable visibleIn: null
    onVisibleChanged: if (visible) shownOnce = true
    Component.onCompleted: if (visible) shownOnce = true
    function openDialog(loader, id) {
        loader.active = true
        loader.item.addonId = id
        loader.item.open()
    }
    spacing: 16

    DashEditableCardGrid {
        width: tab.width
        items: tab.shownOnce ? tab.model.rows : []
        visibleIn: tab.visibleIn
        names: ({ card: "addon-card-", menu: "addon-menu-", search: "addonsSearch", add: "menuNewAddon",
                  pager: "addonsPager" })
        loading: tab.model.status === ViewModel.Loading
        searchHint: Tr.lang.t("common.search")
        searchLabel: Tr.lang.t("menu.searchAddons")
        searchQuery: tab.model.search
        onSearched: (text) => tab.model.search = text
        addLabel: Tr.lang.t("menu.newAddon")
        // Shown only to whom may add.
        addShown: tab.model.caps.canEditAddons
        onAddRequested: tab.openDialog(addonDialog, "")
        onAddIntent: tab.model.warmGroups()
        page: tab.model.shownPage
        pageCount: tab.model.pageCount
        onPageRequested: (index) => tab.model.page = index
        titleField: ({ key: "name", role: "name", shownRole: "shownName", name: "addon-name-",
                       label: Tr.lang.t("common.name"), type: "text", editable: tab.model.caps.canEditAddons })
        fields: [
            { key: "addon_type", role: "addonTypeLabel", name: "addon-type-", label: Tr.lang.t("menu.addonType"),
              type: "text", editable: false },
            { key: "default_price", role: "defaultPrice", name: "addon-price-", label: Tr.lang.t("common.price"),
              type: "money", editable: tab.model.caps.canEditAddons },
            { key: "is_active", role: "isActive", name: "addon-active-", label: Tr.lang.t("common.active"),
              type: "boolean", editable: tab.model.caps.canEditAddons }
        ]
        onCommitted: (record, change) => {
            const key = Object.keys(change)[0]
            tab.model.commit(record.id, key, change[key])
        }
        leading: Component { MenuImageTile { icon: "tag"; size: 44 } }
        footer: Component {
            Column {
                width: parent ? parent.width : 0
                spacing: 8
                Text {
                    visible: !record.hasCost
                    text: "—"
                    font: Theme.small; color: Theme.textMuted
                }
                DashAddonCostCell {
                    visible: record.hasCost
                    cost: record.cost
                    price: record.defaultPrice
                    costMissing: record.costMissing
                    onFix: tab.model.openCostFix(record.id)
                }
                // Only while a branch is in scope: made when it shows, so a card
                // without one carries no hidden switch.
                Loader {
                    active: tab.model.showsBranchSwitch
                    visible: active
                    width: parent.width
                    sourceComponent: Item {
                        objectName: "branch-switch-" + record.id
                        height: 28
                        Text {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: Tr.lang.t("menu.overrides.available")
                            font: Theme.small; color: Theme.textMuted
                        }
                        DashSwitch {
                            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                            value: record.available
                            label: Tr.lang.t("named.of", "", { label: Tr.lang.t("menu.overrides.available"), name: record.shownName })
                            enabled: !record.switchBusy
                            changeable: tab.model.caps.canEditAddons
                            onChanged: (on) => tab.model.setAvailable(record.id, on)
                        }
                    }
                }
            }
        }
        // The row menu: edit, the recipe and the delete.
        menuItems: (record) => tab.rowActions
        onMenuTriggered: (record, i) => tab.act(record, tab.rowActions[i].key)
        // What the chosen entry's dialog needs is read ahead.
        onMenuIntended: (record, i) => {
            const key = tab.rowActions[i].key
            if (key === "edit") tab.model.warmGroups()
            else if (key === "recipe") tab.model.warmRecipe(record.id)
        }
        toolbar: Component {
            DashFilterSelect {
                objectName: "filter-addon-type"
                visible: tab.model.typeOptions.length > 0
                label: Tr.lang.t("menu.addonType")
                allLabel: Tr.lang.t("menu.allTypes")
                filterOptions: tab.model.typeOptions
                filterValue: tab.model.addonType.length > 0 ? tab.model.addonType : undefined
                onFilterChanged: (value) => tab.model.addonType = value === undefined ? "" : value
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
                        objectName: "menu-read-failed"
                        width: tab.width
                        message: tab.model.errorText
                        canRetry: true
                        onRetry: tab.model.retry()
                    }
                }
                Component {
                    id: nothing
                    DashEmptyState {
                        objectName: "addonsEmpty"
                        width: tab.width
                        icon: "tag"
                        title: Tr.lang.t("menu.noAddons")
                    }
                }
            }
        }
    }

    // The row menu's entries, in order, each with the key `act` runs.
    readonly property var rowActions: {
        const out = []
        if (tab.model.caps.canEditAddons)
            out.push({ key: "edit", label: Tr.lang.t("common.edit"), icon: "pencil" })
        if (tab.model.caps.canReadRecipes)
            out.push({ key: "recipe", label: Tr.lang.t("menu.addonRecipe.edit"), icon: "chef-hat" })
        if (tab.model.caps.canEditAddons)
            out.push({ key: "delete", label: Tr.lang.t("common.delete"), icon: "trash-2", danger: true })
        return out
    }
    function act(record, key) {
        if (key === "edit") tab.openDialog(addonDialog, record.id)
        else if (key === "recipe") tab.openDialog(recipeDialog, record.id)
        else if (key === "delete") tab.confirmDelete(record.id, record.shownName)
    }

    Loader { id: addonDialog; active: false; visible: false; sourceComponent: MenuAddonDialog {} }
    // A card's cost fix link opens the add-on's recipe here.
    Connections {
        target: tab.model
        function onRecipeWanted(id) { tab.openDialog(recipeDialog, id) }
    }
    Loader { id: recipeDialog; active: false; visible: false; sourceComponent: MenuAddonRecipeDialog {} }
    // Made when first asked for, like the dialogs.
    function confirmDelete(id, name) {
        confirm.active = true
        confirm.item.addonId = id
        confirm.item.addonName = name
        confirm.item.open()
    }
    Loader {
        id: confirm
        active: false
        visible: false
        sourceComponent: MenuConfirm {
            id: question
            property string addonId
            property string addonName
            heading: Tr.lang.t("common.confirmDelete", "", { name: question.addonName })
            message: Tr.lang.t("menu.deleteAddonConsequence")
            confirmLabel: Tr.lang.t("common.delete")
            onAnswered: (confirmed) => { if (confirmed) tab.model.remove(question.addonId) }
        }
    }
}
