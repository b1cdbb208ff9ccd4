import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The add-ons tab: search, type filter and the new add-on button above a grid
// of add-on cards, 24 a page; the add-on, recipe and delete dialogs.
Column {
    id: tab
    objectName: "menu-grid-addons"
    required property AddonsTabModel model
    // The cards are made when the tab is first shown and the dialogs when first
    // asked for, so a screen that opens on another tab does not wait for them.
    property bool shownOnce: false
    // The page's scrolling view: the cards it shows are made first.
    property Flickable visibleIn: null
    // A card is never shorter than its name, price, switch, cost and actions.
    readonly property real leastCardHeight: 200
    // The height a card not yet made stands in with: the tallest made so far.
    property real cardHeight: 0
    // Where the tab's top stands in the view's content, at least: the grid's
    // rows are counted from there, so that cards below the view wait.
    property real viewTopOffset: 0
    onVisibleChanged: if (visible) shownOnce = true
    Component.onCompleted: if (visible) shownOnce = true
    function openDialog(loader, id) {
        loader.active = true
        loader.item.addonId = id
        loader.item.open()
    }
    spacing: 16

    Flow {
        width: tab.width
        spacing: 8
        DashSearchInput {
            id: search
            objectName: "addonsSearch"
            width: 240
            debounce: 300
            placeholder: Tr.lang.t("common.search")
            label: Tr.lang.t("menu.searchAddons")
            value: tab.model.search
            onSearched: (text) => tab.model.search = text
        }
        DashFilterSelect {
            objectName: "filter-addon-type"
            visible: tab.model.typeOptions.length > 0
            label: Tr.lang.t("menu.addonType")
            allLabel: Tr.lang.t("menu.allTypes")
            filterOptions: tab.model.typeOptions
            filterValue: tab.model.addonType.length > 0 ? tab.model.addonType : undefined
            onFilterChanged: (value) => tab.model.addonType = value === undefined ? "" : value
        }
        DashButton {
            objectName: "menuNewAddon"
            visible: tab.model.caps.canEditAddons
            icon.name: "plus"
            text: Tr.lang.t("menu.newAddon")
            onHoveredChanged: if (hovered) tab.model.warmGroups()
            onPressed: tab.model.warmGroups()
            onClicked: tab.openDialog(addonDialog, "")
        }
    }

    // The failure and empty states are made only when they show.
    Loader {
        active: tab.model.status === ViewModel.Error
        visible: active
        width: tab.width
        sourceComponent: DashErrorState {
            objectName: "menu-read-failed"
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
            objectName: "addonsEmpty"
            width: tab.width
            icon: "tag"
            title: Tr.lang.t("menu.noAddons")
        }
    }
    Grid {
        id: grid
        visible: tab.model.status !== ViewModel.Error
        width: tab.width
        columns: Math.max(1, Math.floor((tab.width + 12) / 292))
        spacing: 12
        Repeater {
            model: tab.model.status === ViewModel.Loading ? 6 : 0
            delegate: DashSkeleton { width: (grid.width - (grid.columns - 1) * 12) / grid.columns; height: 180 }
        }
        // The cards in view are made with the tab, the rest between the frames
        // after it. Where a card stands is counted from the rows above it at a
        // card's least height, so a card in view is never left for later.
        Repeater {
            objectName: "addonCards"
            model: tab.shownOnce ? tab.model.rows : null
            delegate: DashLater {
                id: slot
                required property var model
                required property int index
                width: (grid.width - (grid.columns - 1) * 12) / grid.columns
                view: tab.visibleIn
                ahead: false
                // Under the search line, each row above at a card's least height.
                viewTop: tab.viewTopOffset + search.height + tab.spacing
                         + Math.floor(index / grid.columns) * (tab.leastCardHeight + grid.spacing)
                restingHeight: tab.cardHeight
                sourceComponent: MenuAddonCard {
                    model: slot.model
                    index: slot.index
                    width: slot.width
                    tabModel: tab.model
                    onEditRequested: (id) => tab.openDialog(addonDialog, id)
                    onRecipeRequested: (id) => tab.openDialog(recipeDialog, id)
                    onDeleteRequested: (id, name) => tab.confirmDelete(id, name)
                }
                onLoaded: tab.cardHeight = Math.max(tab.cardHeight, item.implicitHeight)
            }
        }
    }
    // Made only while there is more than one page to move between.
    Loader {
        active: tab.model.pageCount > 1
        visible: active && tab.model.status === ViewModel.Ready
        sourceComponent: DashPagination {
            page: tab.model.shownPage
            totalPages: tab.model.pageCount
            onPageRequested: (index) => tab.model.page = index
        }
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
