import QtQuick
import QtQuick.Controls as QQC
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// Prices and availability of the menu for the branch in scope: every size of
// every item (opened row by row) and every add-on, in the branch's default
// column and in each sales channel. Edits are drafts until saved together.
//
// Rows and cells are laid out by count and read their values from the model:
// a typed digit changes the values of the cells shown, never the cells
// themselves, so the box being typed in keeps its focus and caret.
MenuUnsavedBarHost {
    id: host
    objectName: "menuPricingPage"
    property var shell: null
    property alias model: pricing

    PricingPageModel { id: pricing }
    // A save refused for a cell that is no price: the keyboard goes to that
    // cell, whose line says why, so the message names a cell the person sees.
    Connections {
        target: pricing
        function onCellRefused(key) { host.focusCell(key) }
    }
    function focusCell(key) {
        for (let i = 0; i < pricing.rowCount; ++i) {
            const cells = host.rowAt(i).cells || []
            for (let c = 0; c < cells.length; ++c) {
                if (cells[c].key !== key) continue
                const line = lineRows.itemAt(i)
                const target = line ? line.control(c) : null
                if (target && target.visible) target.takeFocus(false)
                return
            }
        }
    }

    bar: pricing.dirtyCount > 0 ? unsaved : null
    MenuUnsavedBar {
        id: unsaved
        objectName: "pricingUnsavedBar"
        visible: false
        message: Tr.lang.t("menu.pricing.unsavedN", "", { count: pricing.dirtyCount }, pricing.dirtyCount)
        discardLabel: Tr.lang.t("menu.pricing.discard")
        saveLabel: Tr.lang.t("common.save")
        saving: pricing.saving
        onDiscard: pricing.discard()
        onSave: pricing.save()
    }

    // Leaving the page with unsaved cells asks first; a move of the header's
    // branch drops them (they were typed for the branch that was shown).
    DashLeaveGuard {
        id: leaveGuard
        dirty: pricing.dirtyCount > 0
        onConfirmRequested: { leaveConfirm.active = true; leaveConfirm.item.open() }
    }
    // Made when first asked for, so the page's first frame does not wait for it.
    Loader {
        id: leaveConfirm
        active: false
        visible: false
        sourceComponent: DashConfirmDialog {
            objectName: "pricing-leave-confirm"
            title: Tr.lang.t("menu.pricing.leaveTitle")
            message: Tr.lang.t("menu.pricing.leaveBody")
            confirmLabel: Tr.lang.t("menu.studio.leave")
            cancelLabel: Tr.lang.t("common.cancel")
            destructive: true
            onAnswered: (yes) => leaveGuard.answer(yes)
        }
    }

    readonly property bool phone: Theme.isPhone(Window.window ? Window.window.width : host.width)
    readonly property bool shown: pricing.orgId.length > 0 && !pricing.needsBranch
    readonly property string currency: Kit.lang.currencyLabel()

    // One row of the model; the binding follows every rebuild.
    function rowAt(index) { return pricing.rowCount > index ? pricing.rowAt(index) : ({}) }
    function heightOf(row) {
        return row.kind === "item" ? 56 : 84
    }

    // The matrix from the keyboard, row by row as it reads: an item's head,
    // then the boxes and eyes of its sizes, then the next item's head. The
    // heads stand in the pinned column and the cells in the one that scrolls,
    // so Qt's order would meet every head before the first cell.
    function matrixStops() {
        let stops = []
        for (let i = 0; i < pricing.rowCount; ++i) {
            stops = stops.concat(KitLogic.stops(pinnedRows.itemAt(i)), KitLogic.stops(lineRows.itemAt(i)))
        }
        return stops
    }
    function tabFrom(from, forward) {
        const stops = host.matrixStops()
        const at = stops.indexOf(from)
        let next = at < 0 ? null : stops[at + (forward ? 1 : -1)]
        if (!next) {
            // Past its last stop or before its first: on to what stands after
            // or before the matrix, from its stops as Qt orders them.
            const all = KitLogic.stops(matrix)
            const edge = all.length > 0 ? all[forward ? all.length - 1 : 0] : from
            next = edge.nextItemInFocusChain(forward)
        }
        if (next && next !== from) next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    // An arrow from the box or eye of row `index`, column `column`: the same
    // part of the cell one column across, or one row up or down among the
    // rows of prices (an opened item's sizes, or the add-ons).
    function arrowFrom(index, column, onEye, columns, rows) {
        const kind = host.rowAt(index).kind
        const row = index + rows
        const col = column + columns
        if (col < 0 || col > 4 || row < 0 || row >= pricing.rowCount || host.rowAt(row).kind !== kind) return
        const line = lineRows.itemAt(row)
        const target = line ? line.control(col) : null
        if (target) target.takeFocus(onEye)
    }

    page: DashPageScaffold {
        id: scroller
        title: Tr.lang.t("menu.pricing.title")
        subtitle: Tr.lang.t("menu.pricing.matrixSubtitle")
        toolbar: host.shown ? toolbarView : null
        // The toolbar: tabs, search and the branch at the start, the legend at the end.
        Component {
            id: toolbarView
            Flow {
                width: body.width
                spacing: 12
                Flow {
                    id: tools
                    width: Math.min(body.width, implicitToolsWidth)
                    readonly property real implicitToolsWidth: tabSwitch.implicitWidth + search.width + branchLabel.implicitWidth + 24
                    spacing: 12
                    DashSegmentedControl {
                        id: tabSwitch
                        objectName: "pricingTabs"
                        // The page's two views: a tabs bar, read as its tabs.
                        readsAsTabs: true
                        semanticLabel: Tr.lang.t("menu.pricing.title")
                        options: [
                            { value: "items", label: Tr.lang.t("menu.pricing.menuItems") },
                            { value: "addons", label: Tr.lang.t("menu.pricing.addonItems") }
                        ]
                        value: pricing.tab
                        onChanged: (value) => pricing.tab = value
                    }
                    DashSearchInput {
                        id: search
                        objectName: "pricingSearch"
                        width: host.phone ? body.width : 256
                        debounce: 300
                        placeholder: Tr.lang.t("common.search")
                        label: Tr.lang.t(pricing.tab === "addons" ? "menu.searchAddons" : "menu.searchItems")
                        value: pricing.search
                        onSearched: (text) => pricing.search = text
                    }
                    Row {
                        id: branchLabel
                        visible: pricing.branchName.length > 0
                        height: 44
                        spacing: 6
                        DashIcon { anchors.verticalCenter: parent.verticalCenter; name: "store"; size: 16; color: Theme.textSecondary }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: pricing.branchName
                            font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                        }
                    }
                }
                Item {
                    // Pushes the legend to the far end while both fit on one line.
                    visible: !host.phone
                    width: Math.max(0, body.width - tools.width - legend.implicitWidth - 24)
                    height: 1
                }
                Item {
                    width: legend.implicitWidth
                    height: 44
                    MenuPricingLegend {
                        id: legend
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
        Column {
            id: body
            width: parent.width
            spacing: 16

            Loader { active: pricing.orgId.length === 0; visible: active; width: body.width; sourceComponent: MenuNoOrgState { title: Tr.lang.t("menu.pricing.pickOrg") } }
            DashEmptyState {
                visible: pricing.needsBranch
                width: body.width
                icon: "store"
                title: Tr.lang.t("menu.pricing.pickBranchTitle")
                message: Tr.lang.t("menu.pricing.pickBranchHint")
            }
            // A failed first read stays told while its retry runs, which spins.
            readonly property bool failed: host.shown && (pricing.status === ViewModel.Error
                                           || (pricing.status === ViewModel.Loading && pricing.errorText.length > 0))
            DashErrorState {
                objectName: "pricingLoadError"
                visible: body.failed
                width: body.width
                title: Tr.lang.t("menu.pricing.loadError")
                message: pricing.errorText
                canRetry: true
                retrying: pricing.status === ViewModel.Loading
                onRetry: pricing.retry()
            }
            Column {
                objectName: "pricingLoading"
                visible: host.shown && pricing.status === ViewModel.Loading && !body.failed && pricing.rowCount === 0
                width: body.width
                spacing: 8
                Repeater {
                    model: parent.visible ? 6 : 0
                    DashSkeleton { width: body.width; height: 48 }
                }
            }
            DashEmptyState {
                visible: host.shown && pricing.status === ViewModel.Ready && pricing.rowCount === 0
                width: body.width
                icon: pricing.tab === "addons" ? "tag" : "utensils-crossed"
                title: Tr.lang.t(pricing.tab === "addons" ? "menu.pricing.noAddons" : "menu.pricing.noItems")
            }

            // ---- Matrix (wide windows) ----
            Rectangle {
                id: matrix
                objectName: "pricingMatrix"
                visible: host.shown && !host.phone && pricing.rowCount > 0
                width: body.width
                height: matrixRows.height + 2
                radius: 12
                color: Theme.surface
                border.width: 1
                border.color: Theme.border
                clip: true
                // The matrix fills a wide window and keeps its natural width,
                // scrolling sideways, in a narrow one.
                readonly property real scale: width - 2 > 1056 ? (width - 2) / 1056 : 1
                readonly property real nameWidth: 224 * scale
                readonly property real catalogWidth: 112 * scale
                readonly property real channelWidth: 144 * scale
                readonly property real headTint: 0.4

                Row {
                    id: matrixRows
                    x: 1; y: 1
                    width: parent.width - 2
                    // The first column stays at the start edge while the others scroll under it.
                    Column {
                        id: pinned
                        objectName: "pricingPinned"
                        width: matrix.nameWidth
                        Rectangle {
                            width: pinned.width; height: 40
                            color: Theme.alpha(Theme.surfaceSunken, matrix.headTint)
                            Text {
                                x: 12; width: parent.width - 24
                                anchors.verticalCenter: parent.verticalCenter
                                text: Tr.lang.t(pricing.tab === "addons" ? "menu.pricing.addonColumn" : "menu.pricing.itemColumn")
                                font: Theme.smallMedium; color: Theme.textSecondary
                                elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText
                            }
                        }
                        Repeater {
                            id: pinnedRows
                            model: pricing.rowCount
                            delegate: Rectangle {
                                id: first
                                required property int index
                                readonly property var row: { pricing.rowCount; return host.rowAt(index) }
                                objectName: "pricing-row-" + (row.id || "")
                                width: pinned.width
                                height: host.heightOf(row)
                                color: row.kind === "size" ? Theme.alpha(Theme.surfaceSunken, matrix.headTint) : Theme.surface
                                Rectangle { width: parent.width; height: 1; color: Theme.border }
                                MenuPricingItemHead {
                                    id: pinnedHead
                                    objectName: "pricing-head-" + (first.row.id || "")
                                    visible: first.row.kind === "item"
                                    y: 1
                                    width: parent.width; height: parent.height - 1
                                    name: first.row.name || ""
                                    imageUrl: first.row.imageUrl || ""
                                    open: first.row.open === true
                                    dirty: first.row.dirty === true
                                    onActivated: pricing.toggle(first.row.id)
                                    onIntent: pricing.warmStudio(first.row.id)
                                    // Tab with Shift held goes back, as the back-tab key does.
                                    Keys.onTabPressed: (event) => host.tabFrom(pinnedHead, !(event.modifiers & Qt.ShiftModifier))
                                    Keys.onBacktabPressed: host.tabFrom(pinnedHead, false)
                                }
                                Row {
                                    visible: first.row.kind === "size"
                                    anchors.left: parent.left; anchors.leftMargin: 40
                                    width: parent.width - 52
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 6
                                    Rectangle {
                                        width: Math.min(sizeLabel.implicitWidth + 20, parent.width - (inactive.visible ? inactive.implicitWidth + 6 : 0))
                                        height: 24; radius: 12
                                        color: Theme.surface
                                        border.width: 1; border.color: Theme.border
                                        Text {
                                            id: sizeLabel
                                            x: 10; width: parent.width - 20
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: first.row.name || ""
                                            font: Theme.smallMedium; color: Theme.textPrimary
                                            elide: Text.ElideRight; textFormat: Text.PlainText
                                        }
                                    }
                                    Text {
                                        id: inactive
                                        visible: first.row.active === false
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: Tr.lang.t("menu.pricing.inactive")
                                        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                                    }
                                }
                                Row {
                                    visible: first.row.kind === "addon"
                                    x: 12; width: parent.width - 24
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 8
                                    MenuImageTile { anchors.verticalCenter: parent.verticalCenter; icon: "tag"; size: 36 }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: Math.min(implicitWidth, parent.width - 44 - (addonDot.visible ? 16 : 0))
                                        text: first.row.name || ""
                                        font: Theme.bodyMedium; color: Theme.textPrimary
                                        elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText
                                        PalvoHoldHint { message: parent.truncated ? parent.text : "" }
                                    }
                                    Rectangle {
                                        id: addonDot
                                        visible: first.row.dirty === true
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 8; height: 8; radius: 4
                                        color: Theme.primary
                                    }
                                }
                            }
                        }
                    }
                    Flickable {
                        id: sideways
                        objectName: "pricingScroll"
                        width: matrixRows.width - pinned.width
                        height: cellsColumn.height
                        contentWidth: cellsColumn.width
                        contentHeight: height
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        // In Arabic the matrix starts at its right edge.
                        function toStart() { contentX = Tr.rightToLeft ? Math.max(0, contentWidth - width) : 0 }
                        onContentWidthChanged: toStart()
                        onWidthChanged: toStart()
                        Connections { target: Tr; function onRightToLeftChanged() { sideways.toStart() } }
                        QQC.ScrollBar.horizontal: QQC.ScrollBar { policy: sideways.contentWidth > sideways.width ? QQC.ScrollBar.AlwaysOn : QQC.ScrollBar.AsNeeded }
                        Column {
                            id: cellsColumn
                            width: matrix.catalogWidth + 5 * matrix.channelWidth
                            // The head row: the read-only catalogue column, then the five price columns.
                            Row {
                                height: 40
                                Rectangle {
                                    width: matrix.catalogWidth; height: 40
                                    color: Theme.alpha(Theme.surfaceSunken, matrix.headTint)
                                    Rectangle { width: 1; height: parent.height; color: Theme.border }
                                    // The column's name as the other heads, then "(read-only)" in
                                    // regular weight, under the name when the column is too narrow
                                    // for both on one line.
                                    Flow {
                                        id: catalogHead
                                        objectName: "pricingCatalogHead"
                                        x: 12; width: parent.width - 24
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 4
                                        Text {
                                            objectName: "pricingCatalogName"
                                            width: Math.min(implicitWidth, catalogHead.width)
                                            text: Tr.lang.t("menu.pricing.col_catalog")
                                            font: Theme.smallMedium; color: Theme.textMuted
                                            elide: Text.ElideRight; textFormat: Text.PlainText
                                        }
                                        Text {
                                            objectName: "pricingCatalogReadOnly"
                                            width: Math.min(implicitWidth, catalogHead.width)
                                            text: "(" + Tr.lang.t("menu.pricing.readonly") + ")"
                                            font: Theme.small; color: Theme.textMuted
                                            elide: Text.ElideRight; textFormat: Text.PlainText
                                        }
                                    }
                                }
                                Repeater {
                                    model: pricing.channelColumns
                                    delegate: Rectangle {
                                        required property string modelData
                                        width: matrix.channelWidth; height: 40
                                        color: Theme.alpha(Theme.surfaceSunken, matrix.headTint)
                                        Rectangle { width: 1; height: parent.height; color: Theme.border }
                                        Text {
                                            x: 12; width: parent.width - 24
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: modelData
                                            font: Theme.smallMedium; color: Theme.textSecondary
                                            elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText
                                        }
                                    }
                                }
                            }
                            Repeater {
                                id: lineRows
                                model: pricing.rowCount
                                delegate: Item {
                                    id: line
                                    required property int index
                                    readonly property var row: { pricing.rowCount; return host.rowAt(index) }
                                    readonly property bool sized: row.kind === "size"
                                    function control(column) {
                                        const box = cellBoxes.itemAt(column)
                                        return box ? box.control : null
                                    }
                                    width: cellsColumn.width
                                    height: host.heightOf(row)
                                    Rectangle { width: parent.width; height: 1; color: Theme.border }
                                    // An opened item's sizes on their way: a placeholder of a size row's height.
                                    DashSkeleton {
                                        objectName: "pricing-loading-" + (line.row.id || "")
                                        visible: line.row.kind === "item" && line.row.loading === true
                                        x: 12; width: Math.min(parent.width, sideways.width) - 24; height: 36
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    Text {
                                        objectName: "pricing-state-" + (line.row.id || "")
                                        visible: line.row.kind === "item" && !line.row.loading && (line.row.failed || line.row.noSizes)
                                        x: 12; width: Math.min(parent.width, sideways.width) - 24
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: line.row.failed ? Tr.lang.t("menu.pricing.loadError") : Tr.lang.t("menu.pricing.noSizes")
                                        font: Theme.body; color: Theme.textSecondary
                                        elide: Text.ElideRight; horizontalAlignment: Text.AlignHCenter; textFormat: Text.PlainText
                                    }
                                    Row {
                                        visible: line.row.kind !== "item"
                                        y: 1
                                        height: parent.height - 1
                                        Rectangle {
                                            width: matrix.catalogWidth; height: parent.height
                                            color: line.sized ? Theme.alpha(Theme.surfaceSunken, 0.3) : Theme.transparent
                                            Rectangle { width: 1; height: parent.height; color: Theme.border }
                                            Text {
                                                x: 12; y: 12; width: parent.width - 24
                                                text: line.row.catalogPiastres === undefined ? "" : Kit.lang.money(line.row.catalogPiastres)
                                                font: Theme.monoMedium; color: Theme.textPrimary
                                                horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText
                                            }
                                        }
                                        Repeater {
                                            id: cellBoxes
                                            model: line.row.kind === "item" ? 0 : 5
                                            delegate: Rectangle {
                                                id: cellBox
                                                required property int index
                                                readonly property var cell: line.row.cells ? line.row.cells[index] : ({})
                                                readonly property alias control: matrixControl
                                                width: matrix.channelWidth; height: parent.height
                                                color: cell.dirty === true ? Theme.alpha(Theme.accent, 0.12)
                                                       : line.sized ? Theme.alpha(Theme.surfaceSunken, 0.3) : Theme.transparent
                                                Rectangle { width: 1; height: parent.height; color: Theme.border }
                                                MenuPricingControl {
                                                    id: matrixControl
                                                    x: 8; y: 4
                                                    width: parent.width - 16
                                                    cell: cellBox.cell
                                                    currency: host.currency
                                                    ownKeys: true
                                                    onTabbed: (from, forward) => host.tabFrom(from, forward)
                                                    onArrowed: (onEye, columns, rows) => host.arrowFrom(line.index, cellBox.index, onEye, columns, rows)
                                                    onPriceEdited: (text) => pricing.setPrice(cellBox.cell.key, text)
                                                    onAvailabilityToggled: (available) => pricing.setAvailable(cellBox.cell.key, available)
                                                    onCleared: pricing.clear(cellBox.cell.key)
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // ---- Cards (phones) ----
            Column {
                id: cards
                objectName: "pricingCards"
                visible: host.shown && host.phone && pricing.rowCount > 0
                width: body.width
                Repeater {
                    model: host.phone ? pricing.rowCount : 0
                    delegate: Rectangle {
                        id: card
                        required property int index
                        readonly property var row: { pricing.rowCount; return host.rowAt(index) }
                        readonly property bool starts: row.kind !== "size"
                        objectName: "pricing-card-" + (row.id || "")
                        width: cards.width
                        height: cardBody.height + (starts && index > 0 ? 12 : 0)
                        color: Theme.transparent
                        Rectangle {
                            y: card.starts && card.index > 0 ? 12 : 0
                            width: parent.width; height: cardBody.height
                            color: Theme.surface
                            border.width: 1; border.color: Theme.border
                            radius: card.starts ? 12 : 0
                            Column {
                                id: cardBody
                                width: parent.width
                                MenuPricingItemHead {
                                    visible: card.row.kind === "item"
                                    width: parent.width; height: visible ? 56 : 0
                                    name: card.row.name || ""
                                    imageUrl: card.row.imageUrl || ""
                                    open: card.row.open === true
                                    dirty: card.row.dirty === true
                                    onActivated: pricing.toggle(card.row.id)
                                    onIntent: pricing.warmStudio(card.row.id)
                                }
                                Item {
                                    visible: card.row.kind === "item" && card.row.loading === true
                                    width: parent.width; height: visible ? 96 + 24 : 0
                                    DashSkeleton { x: 12; y: 12; width: parent.width - 24; height: 96 }
                                }
                                Text {
                                    visible: card.row.kind === "item" && !card.row.loading && (card.row.failed || card.row.noSizes)
                                    width: parent.width; height: visible ? 48 : 0
                                    horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
                                    text: card.row.failed ? Tr.lang.t("menu.pricing.loadError") : Tr.lang.t("menu.pricing.noSizes")
                                    font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                                }
                                Rectangle {
                                    visible: card.row.kind === "size"
                                    width: parent.width; height: visible ? 40 : 0
                                    color: Theme.alpha(Theme.surfaceSunken, 0.3)
                                    Row {
                                        anchors.left: parent.left; anchors.leftMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 6
                                        Rectangle {
                                            width: Math.min(pill.implicitWidth + 20, card.width - 120); height: 24; radius: 12
                                            color: Theme.surface; border.width: 1; border.color: Theme.border
                                            Text { id: pill; x: 10; width: parent.width - 20; anchors.verticalCenter: parent.verticalCenter; text: card.row.name || ""; font: Theme.smallMedium; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                        }
                                        Text { visible: card.row.active === false; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("menu.pricing.inactive"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                                    }
                                }
                                Row {
                                    visible: card.row.kind === "addon"
                                    x: 12; height: visible ? 56 : 0
                                    spacing: 8
                                    MenuImageTile { anchors.verticalCenter: parent.verticalCenter; icon: "tag"; size: 36 }
                                    Text { anchors.verticalCenter: parent.verticalCenter; width: Math.min(implicitWidth, card.width - 96); text: card.row.name || ""; font: Theme.bodyMedium; color: Theme.textPrimary; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText }
                                    Rectangle { visible: card.row.dirty === true; anchors.verticalCenter: parent.verticalCenter; width: 8; height: 8; radius: 4; color: Theme.primary }
                                }
                                // The catalogue price, then each column one under the other.
                                Item {
                                    visible: card.row.kind !== "item"
                                    width: parent.width; height: visible ? 44 : 0
                                    Rectangle { width: parent.width; height: 1; color: Theme.border }
                                    Row {
                                        id: phoneCatalogHead
                                        anchors.left: parent.left; anchors.leftMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - 36 - catalogText.implicitWidth
                                        Text {
                                            id: phoneCatalogName
                                            width: Math.min(implicitWidth, phoneCatalogHead.width)
                                            text: Tr.lang.t("menu.pricing.col_catalog") + " "
                                            font: Theme.small; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                                        }
                                        Text {
                                            width: Math.max(0, phoneCatalogHead.width - phoneCatalogName.width)
                                            text: "(" + Tr.lang.t("menu.pricing.readonly") + ")"
                                            font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText
                                        }
                                    }
                                    Text {
                                        id: catalogText
                                        anchors.right: parent.right; anchors.rightMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: card.row.catalogPiastres === undefined ? "" : Kit.lang.money(card.row.catalogPiastres)
                                        font: Theme.monoMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                                    }
                                }
                                Repeater {
                                    model: card.row.kind === "item" ? 0 : 5
                                    delegate: Rectangle {
                                        id: phoneCell
                                        required property int index
                                        readonly property var cell: card.row.cells ? card.row.cells[index] : ({})
                                        width: cardBody.width; height: phoneControl.height + 16
                                        color: cell.dirty === true ? Theme.alpha(Theme.accent, 0.12) : Theme.transparent
                                        Rectangle { width: parent.width; height: 1; color: Theme.border }
                                        Text {
                                            anchors.left: parent.left; anchors.leftMargin: 12
                                            y: 20; width: 80
                                            text: pricing.channelColumns[phoneCell.index] || ""
                                            font: Theme.bodyMedium; color: Theme.textPrimary
                                            wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText
                                        }
                                        MenuPricingControl {
                                            id: phoneControl
                                            anchors.left: parent.left; anchors.leftMargin: 100
                                            y: 8
                                            width: parent.width - 112
                                            large: true
                                            cell: phoneCell.cell
                                            currency: host.currency
                                            onPriceEdited: (text) => pricing.setPrice(phoneCell.cell.key, text)
                                            onAvailabilityToggled: (available) => pricing.setAvailable(phoneCell.cell.key, available)
                                            onCleared: pricing.clear(phoneCell.cell.key)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            DashPagination {
                objectName: "pricingPager"
                visible: host.shown && pricing.pageCount > 1
                page: pricing.page
                totalPages: pricing.pageCount
                onPageRequested: (index) => pricing.page = index
                onPageIntent: (index) => pricing.warmPage(index)
            }
            // Room at the end, so that the unsaved-changes bar covers no row.
            Item { width: 1; height: 64 - body.spacing }
        }
    }
}
