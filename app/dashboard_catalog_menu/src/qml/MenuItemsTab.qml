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
    // The page's scrolling view the tab sits in: the cards it shows, and every
    // card above them, are made at once; the cards below are made after the
    // first frame, in the background, or at once when the view reaches them.
    // Without a view every card is made at once.
    property Flickable visibleIn: null
    spacing: 16

    Flow {
        width: tab.width
        spacing: 8
        DashSearchInput {
            objectName: "itemsSearch"
            width: 240
            debounce: 300
            placeholder: Tr.lang.t("common.search")
            label: Tr.lang.t("menu.searchItems")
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

    // The failure and empty states are made only when they show.
    Loader {
        active: tab.model.status === ViewModel.Error
        visible: active
        width: tab.width
        sourceComponent: DashErrorState {
            objectName: "itemsFailed"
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
            objectName: "itemsEmpty"
            width: tab.width
            icon: "utensils-crossed"
            title: Tr.lang.t("menu.noItems")
        }
    }
    Grid {
        id: grid
        visible: tab.model.status !== ViewModel.Error
        width: tab.width
        columns: Math.max(1, Math.floor((tab.width + 12) / 292))
        spacing: 12
        // Decided once the tab is complete, when an answer at hand has already
        // replaced the loading state: placeholders made then would go again at once.
        Repeater {
            model: tab.complete && tab.model.status === ViewModel.Loading ? 6 : 0
            delegate: skeleton
        }
        Repeater {
            id: cards
            objectName: "itemCards"
            model: tab.model.rows
            delegate: card
            onItemAdded: tab.waiting = true
        }
        onPositioningComplete: tab.makeInSight()
        onYChanged: tab.makeInSight()
    }
    // Below the cards: made with the cards below the view, or at once when the
    // view shows it.
    Loader {
        id: pager
        active: tab.pagerWanted && !tab.model.loading && tab.model.pageCount > 1
        asynchronous: !tab.pagerNow
        visible: active
        sourceComponent: DashPagination {
            objectName: "itemsPager"
            page: tab.model.page
            totalPages: tab.model.pageCount
            onPageRequested: (index) => tab.model.page = index
            onPageIntent: (index) => tab.model.warmPage(index)
        }
    }

    Component {
        id: skeleton
        DashSkeleton { width: (grid.width - (grid.columns - 1) * 12) / grid.columns; height: 132 }
    }
    // A card's place in the grid: the card's own height once it is made, until
    // then the tallest card made so far (the cards in sight come first).
    Component {
        id: card
        Item {
            id: slot
            required property var model
            required property int index
            // Asked for; `now` makes it at once rather than between frames.
            property bool wanted: false
            property bool now: false
            readonly property bool ready: made.status === Loader.Ready
            width: (grid.width - (grid.columns - 1) * 12) / grid.columns
            height: made.item ? made.item.height : tab.restingHeight
            // A card still being made goes before the place's context does, so
            // that none of its bindings runs without its record.
            Component.onDestruction: {
                if (made.item) --tab.cardsMade
                wanted = false
            }
            Loader {
                id: made
                width: slot.width
                active: slot.wanted
                asynchronous: !slot.now
                sourceComponent: MenuItemCard {
                    model: slot.model
                    index: slot.index
                    width: slot.width
                    tabModel: tab.model
                    onDeleteRequested: (id, name) => tab.confirmDelete(id, name)
                }
                onLoaded: {
                    ++tab.cardsMade
                    tab.tallest = Math.max(tab.tallest, item.height)
                }
            }
        }
    }
    property bool complete: false
    Component.onCompleted: complete = true
    // The height a card not yet made stands in with. Before any card is made,
    // rather more than a card's, so that the first layout counts no more cards
    // in sight than it shows.
    property real tallest: 0
    readonly property real restingHeight: tallest > 0 ? tallest : 360
    // Cards not yet asked for since the rows last changed.
    property bool waiting: false
    property int cardsMade: 0
    property bool pagerWanted: false
    property bool pagerNow: false
    property bool measuring: false
    // Makes every card above the view's lower edge at once. Cards below it
    // change no place that is shown when they come, so only they wait. A card
    // the grid has not placed yet (beyond its first row, at the top) waits for
    // the grid's layout.
    function makeInSight() {
        if (!tab.visible || tab.measuring || (tab.cardsMade === cards.count && (tab.pagerNow || pager.item))) return
        const v = tab.visibleIn
        let bottom = Infinity
        if (v) {
            // The grid is laid out before the positioners around it: theirs is
            // brought up to date first, so that the edge is measured from where
            // the grid will stand.
            tab.measuring = true
            for (let p = grid.parent; p && p !== v.contentItem; p = p.parent) {
                if (typeof p.forceLayout === "function") p.forceLayout()
            }
            tab.measuring = false
            bottom = v.contentItem.mapToItem(grid, 0, v.contentY + v.height).y
        }
        // The pager, under the grid once the grid holds its laid out cards.
        if (cards.count > 0 && grid.height > 0 && grid.height < bottom) {
            tab.pagerNow = true
            tab.pagerWanted = true
        }
        for (let i = 0; i < cards.count; ++i) {
            const s = cards.itemAt(i)
            if (!s || (s.wanted && s.now)) continue
            const placed = i < grid.columns || s.y > 0
            if (!placed || s.y >= bottom) continue
            s.now = true
            s.wanted = true
        }
    }
    // After a frame that showed the cards in sight: the rest, made by the engine
    // between frames. Asked for from the farthest to the nearest, since the
    // engine takes the latest request first.
    function makeTheRest() {
        tab.waiting = false
        tab.pagerWanted = true
        for (let i = cards.count - 1; i >= 0; --i) {
            const s = cards.itemAt(i)
            if (s) s.wanted = true
        }
    }
    // Frames the window draws before the page's first (a page going, its
    // animations) do not count: the rest waits until the page was drawn.
    DashDrawn { id: drawn }
    Connections {
        target: drawn
        function onDoneChanged() { if (tab.waiting && tab.visible) tab.makeTheRest() }
    }
    Connections {
        target: tab.Window.window
        enabled: tab.waiting && tab.visible && drawn.done
        function onAfterAnimating() { tab.makeTheRest() }
    }
    Connections {
        target: tab.visibleIn
        function onContentYChanged() { tab.makeInSight() }
        function onHeightChanged() { tab.makeInSight() }
    }
    onVisibleChanged: visible ? makeInSight() : holdTheRest()
    onYChanged: makeInSight()
    // Hidden (another tab opened), the cards still being made between frames
    // wait until the tab shows again, so that they do not take the frames of
    // the tab that opened.
    function holdTheRest() {
        let held = false
        for (let i = 0; i < cards.count; ++i) {
            const s = cards.itemAt(i)
            if (!s || !s.wanted || s.now || s.ready) continue
            s.wanted = false
            held = true
        }
        if (held) tab.waiting = true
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
