import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// The kit's list control: a search box, a column chooser, a TableView of the
// page's rows over `source` (any list model, usually a view-model's
// RecordListModel), client or server paging or a load-more button, an active
// row, row taps and intents, loading skeletons, error and empty states, and
// cards on phone-sized windows. Search, sort, hidden columns and page are
// remembered in the page bucket of `memoryPath`.
//
// Columns: [{id, label, role, numeric, width, flex, minWidth, hideable,
// searchable, align: "start"|"center"|"end", semanticLabel}]; a column whose
// header shows no words gives its header a name for a reader (semanticLabel).
Column {
    id: table
    property alias source: tableState.source
    property alias columns: tableState.columns
    property alias rowKeyRole: tableState.rowKeyRole
    property alias memoryPath: tableState.memoryPath
    property alias pageSize: tableState.pageSize
    property alias serverPaging: tableState.serverPaging
    property alias serverPage: tableState.serverPage
    property alias serverPageCount: tableState.serverPageCount
    property alias query: tableState.query
    readonly property alias state_: tableState
    property bool loading: false
    property string error
    // The failure's title; empty keeps the error state's own ("Couldn't load this").
    property string errorTitle
    property bool retrying: false
    property bool canRetry: false
    property var activeKey
    property bool rowsPressable: false
    // The accessible label of a row (function record → text); without it, the first non-empty cell.
    property var rowLabel: null
    // What a reader calls the table; empty: the heading it stands under (its
    // card's, its section's or its page's title).
    property string semanticLabel
    property string searchHint
    // The search box's name for a reader, when the hint does not say what it searches.
    property string searchLabel
    property Component toolbar: null
    property Component trailing: null        // built with {row: shownRow, record}
    // Cells a page draws itself: {columnId: Component}, each built with
    // {row: shownRow, record} inside the cell's padding; the column's text
    // stays what phone cards, the row's label and the text value read.
    property var cellViews: null
    // Replaces the default phone card; built with {record, row: shownRow}.
    property Component phoneCard: null
    property real trailingWidth: 0
    property bool hideColumnsMenu: false
    property bool framed: false
    property var loadMore: null              // {hasMore, loading}
    property real viewHeight: 0              // > 0: the rows scroll inside this height
    // The page's scrolling view the table sits in, when its rows do not scroll
    // themselves: the table keeps the height of all its rows, but only the rows
    // inside the view's visible area are made (a page of 50 rows then makes the
    // dozen it shows, and the rest as the page scrolls to them).
    property Flickable visibleIn: null
    // With `visibleIn`: false until the page's positioners have put the table
    // in its place. They lay the page out after the table's rows are first
    // asked for, so the rows in sight from where the table stood before would
    // be made first, and most of them dropped again at once.
    property bool placed: true
    property string emptyTitle: Kit.lang.text("common.noResults")
    property string emptyMessage
    property string emptyIcon: "search"
    // An action under the empty state (e.g. the page's "new" button).
    property Component emptyAction: null
    // Cards instead of the grid; follows the window unless set (previews).
    property bool phone: Theme.isPhone(Window.window ? Window.window.width : width)
    // Column facts read once per change, not per cell.
    readonly property var cols: tableState.visibleColumns
    readonly property var widths: cols.length >= 0 ? tableState.widths(width, trailing ? trailingWidth : 0) : []
    readonly property real gridWidth: {
        let w = tableState.reserved(trailing ? trailingWidth : 0)
        for (let i = 0; i < widths.length; ++i) if (cols[i].width === undefined) w += widths[i]
        return w > width + 0.5 ? w : width
    }
    readonly property bool showError: error.length > 0 && !(loading && !retrying)
    // The loading rows are made only for a wait that outlasts the pass that
    // made the table: a table made with its page, before the page's model has
    // told the data it already holds, would make its loading rows and drop
    // them again in that same pass.
    // (A timer of the table's own rather than a call queued for later: the
    // call would still run after the table went.)
    property bool loadingRowsMade: false
    onLoadingChanged: {
        if (loading) loadingRowsTimer.restart()
        else loadingRowsMade = false
    }
    Component.onCompleted: if (loading) loadingRowsTimer.restart()
    Timer {
        id: loadingRowsTimer
        interval: 0
        onTriggered: table.loadingRowsMade = table.loading
    }
    signal rowTapped(int sourceRow, var record)
    signal rowIntent(int sourceRow, var record)
    // How long the pointer rests on a row before the row reports intent.
    property int intentRest: 90
    signal retry()
    signal pageRequested(int page)
    signal pageIntent(int page)
    signal loadMoreRequested()
    signal loadMoreIntent()

    spacing: 12
    width: 640

    DashTableModel {
        id: tableState
        mirrored: Kit.rightToLeft
        onPageRequested: (p) => table.pageRequested(p)
        loadMore: table.loadMore !== null
        // What the grid's cells read of the table.
        cellViews: table.cellViews
        trailing: table.trailing
        trailingWidth: table.trailingWidth
        cellWidths: table.widths
        // Every row has a keyboard stop (its first cell makes one); the table is one
        // Tab stop, the arrows go on to its other rows, and a pressable row opens.
        rowsPressable: table.rowsPressable
        activeRow: grid.activeRow
        rowLabel: table.rowLabel
        onRowActivated: (r) => table.rowTapped(tableState.sourceRow(r), tableState.rowAt(r))
        onRowFocused: (r) => table.rowIntent(tableState.sourceRow(r), tableState.rowAt(r))
    }

    // A cell's text on a phone card (figures kept left to right in Arabic).
    function cellText(col, record) {
        const v = record ? record[col.role || col.id] : undefined
        const t = v === undefined || v === null ? "" : String(v)
        return col.numeric ? Kit.lang.dashFigure(t) : t
    }

    // The width of a header column in the grid, the trailing slot's with the last.
    // The last column is counted from the widths themselves: a change of columns
    // lays the grid out as soon as they change.
    function columnWidth(l) {
        const last = widths.length - 1
        return (widths[l] || 0) + (l === last && trailing ? trailingWidth : 0)
    }

    // Toolbar: search, the caller's filters, the column chooser. Each part is
    // made only when it shows: most tables show neither search nor chooser.
    Item {
        id: toolbarRow
        readonly property bool chooserShown: !table.hideColumnsMenu && !table.phone && tableState.chooserColumns.length > 0
        visible: table.searchHint.length > 0 || table.toolbar !== null || chooserShown
        width: parent.width
        height: visible ? Math.max(flow.implicitHeight, 44) : 0
        // The rows are placed from where the body stands: moved at once.
        onHeightChanged: table.forceLayout()
        Flow {
            id: flow
            width: parent.width - (toolbarRow.chooserShown ? chooser.width + 8 : 0)
            spacing: 8
            Loader {
                active: table.searchHint.length > 0
                visible: active
                width: table.phone ? flow.width : 288
                sourceComponent: DashSearchInput {
                    objectName: "tableSearch"
                    value: tableState.query
                    placeholder: table.searchHint
                    label: table.searchLabel
                    onSearched: (t) => tableState.query = t
                }
            }
            Loader {
                sourceComponent: table.toolbar
                active: table.toolbar !== null
                onHeightChanged: flow.forceLayout()
            }
            // Laid out again as soon as its width or a part's height changes, not
            // at the next polish: a page's table is made before the page has its
            // width, and the rows below would otherwise be placed (and loaded)
            // under the toolbar as it stood at no width at all.
            onWidthChanged: forceLayout()
        }
        Loader {
            id: chooser
            active: toolbarRow.chooserShown
            visible: active
            anchors.right: parent.right
            sourceComponent: Item {
                implicitWidth: chooserButton.implicitWidth
                implicitHeight: chooserButton.implicitHeight
                DashButton {
                    id: chooserButton
                    objectName: "columnsButton"
                    text: Kit.lang.text("common.columns")
                    icon.name: "sliders-horizontal"
                    variant: Kit.Outline
                    size: Kit.Compact
                    onActivated: columnsMenu.opened ? columnsMenu.close() : columnsMenu.open()
                }
                DashMenu {
                    id: columnsMenu
                    objectName: "columnsMenu"
                    anchor: chooserButton
                    items: tableState.chooserColumns.map(c => ({ label: c.label, checked: c.shown, keepOpen: true }))
                    onTriggered: (i) => tableState.toggleColumn(tableState.chooserColumns[i].id)
                }
            }
        }
    }

    // Body.
    Rectangle {
        id: body
        width: parent.width
        height: table.showError ? errorState.implicitHeight + 32
              : table.loading ? (table.phone ? 4 * 104 : 44 + Math.min(table.pageSize, 6) * 57)
              : tableState.shownCount === 0 ? emptyState.implicitHeight + 32
              : table.phone ? cards.implicitHeight
              : 45 + grid.fullHeight
        color: table.framed ? Theme.surface : Theme.transparent
        radius: table.framed ? 16 : 0
        border.width: table.framed ? 1 : 0
        border.color: Theme.divider
        clip: true

        Loader {
            id: errorState
            objectName: "tableError"
            active: table.showError
            visible: active
            anchors.centerIn: parent
            width: parent.width - 32
            sourceComponent: DashErrorState {
                title: table.errorTitle.length > 0 ? table.errorTitle : Kit.lang.text("common.loadFailed")
                message: table.error
                canRetry: table.canRetry
                retrying: table.retrying
                onRetry: table.retry()
            }
        }
        Loader {
            id: emptyState
            objectName: "tableEmpty"
            active: !table.showError && !table.loading && tableState.shownCount === 0
            visible: active
            anchors.centerIn: parent
            width: parent.width - 32
            sourceComponent: table.emptyAction ? emptyWithAction : emptyPlain
            Component { id: emptyPlain; DashEmptyState { title: table.emptyTitle; message: table.emptyMessage; icon: table.emptyIcon } }
            Component {
                id: emptyWithAction
                DashEmptyState {
                    title: table.emptyTitle; message: table.emptyMessage; icon: table.emptyIcon
                    Loader { objectName: "tableEmptyAction"; sourceComponent: table.emptyAction }
                }
            }
        }
        // Header row, scrolled with the grid.
        Item {
            id: header
            visible: !table.showError && !table.phone && (table.loading || tableState.shownCount > 0)
            width: parent.width
            height: 44
            clip: true
            DashTableHeader {
                // Right to left the row's end (the trailing slot) is on the left.
                x: 8 - grid.contentX + (tableState.mirrored && table.trailing ? table.trailingWidth : 0)
                height: 44
                rows: tableState
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
        }
        // Skeleton rows while loading.
        Column {
            visible: table.loading && !table.showError
            y: table.phone ? 0 : 44
            width: parent.width
            spacing: table.phone ? 8 : 0
            Repeater {
                model: table.loading && table.loadingRowsMade ? (table.phone ? 4 : Math.min(table.pageSize, 6)) : 0
                delegate: Item {
                    required property int index
                    Accessible.ignored: true
                    width: parent.width
                    height: table.phone ? 96 : 57
                    Rectangle {
                        visible: table.phone
                        anchors.fill: parent
                        radius: 16
                        color: Theme.surfaceSunken
                    }
                    Row {
                        visible: !table.phone
                        x: 8
                        height: parent.height
                        Repeater {
                            model: table.phone ? 0 : table.cols.length
                            delegate: Item {
                                required property int index
                                readonly property real columnWidth: table.widths[index] || 0
                                width: columnWidth
                                height: parent.height
                                DashSkeleton {
                                    objectName: "skeletonBar"
                                    x: Kit.rightToLeft ? parent.width - 12 - width : 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: tableState.skeletonBar(parent.columnWidth, parent.index === 0)
                                    height: 16
                                    radiusValue: 8
                                }
                            }
                        }
                    }
                    Rectangle { visible: !table.phone && index < Math.min(table.pageSize, 6) - 1; anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                }
            }
        }
        // The active row and the row under the pointer are shaded by two
        // bands across the grid, under its cells (which have no fill), instead
        // of a colour bound in every cell: a cell is then its text and its rule.
        Item {
            x: grid.x
            y: grid.y
            width: grid.width
            height: grid.height
            visible: grid.visible
            clip: true
            Rectangle {
                objectName: "hoverBand"
                visible: table.rowsPressable && grid.hoveredRow >= 0 && grid.hoveredRow !== grid.activeRow
                x: -grid.contentX
                y: grid.hoveredRow * 57 - grid.contentY
                width: grid.contentWidth
                height: 57
                color: Theme.alpha(Theme.primaryShade2, 0.5)
            }
            Rectangle {
                objectName: "activeBand"
                visible: grid.activeRow >= 0
                x: -grid.contentX
                y: grid.activeRow * 57 - grid.contentY
                width: grid.contentWidth
                height: 57
                color: Theme.primaryShade2
                Rectangle {
                    width: 4
                    height: parent.height
                    color: Theme.primary
                    // At the row's start: right to left, the right end of the grid.
                    x: tableState.mirrored ? grid.contentWidth - 4 : 0
                }
            }
        }
        // The grid.
        TableView {
            id: grid
            objectName: "tableGrid"
            // The rows take their own presses; the grid's own pointer handling
            // took a press on a panel standing over it (a day of a period's
            // calendar) and gave the grid the keyboard, so Escape no longer
            // shut the panel.
            pointerNavigationEnabled: false
            visible: !table.showError && !table.loading && !table.phone && tableState.shownCount > 0
            y: 45 + shownTop
            x: 8
            width: parent.width - 16
            height: windowed ? held.height : fullHeight
            // The bar that moves columns wider than the table has its own
            // room under the rows: laid over them, it covered the last row's
            // second line.
            readonly property real barRoom: fits ? 0 : 10
            bottomMargin: barRoom
            readonly property real fullHeight: table.viewHeight > 0 ? table.viewHeight : heightRows * 57 + barRoom
            // Inside a page's scrolling view the grid stands over the part of its
            // rows the view shows, scrolled to them, so the cells sit where they
            // would in a grid of full height.
            readonly property bool windowed: table.visibleIn !== null && table.viewHeight <= 0
            readonly property real shownTop: windowed ? held.top : 0
            // That part, held while the table is hidden: the page moving under a
            // hidden table (a tab above it opening) would have it lay out and
            // make the rows of a part nobody sees. Taken in the handlers, which
            // see the table's visibility as it is: the page can move before the
            // table is told it hides.
            property var held: ({ top: 0, height: 0 })
            onSightChanged: if (table.visible) held = sight
            Connections { target: table; function onVisibleChanged() { if (table.visible) grid.held = grid.sight } }
            readonly property var sight: {
                if (!windowed) return { top: 0, height: fullHeight }
                if (!table.placed) return { top: 0, height: 0 }
                const v = table.visibleIn
                // Read so that the part follows the view and anything above the
                // table moving: the table, its body and every item it stands in
                // up to the view's content (a page's body moves down as its
                // header's toolbar comes in).
                v.contentY; v.height; body.y
                for (let p = table; p && p !== v.contentItem; p = p.parent) p.y
                const top = v.contentItem.mapToItem(body, 0, v.contentY).y - 45
                const from = Math.max(0, Math.min(top, fullHeight))
                const to = Math.max(from, Math.min(top + v.height, fullHeight))
                return { top: from, height: to - from }
            }
            Binding on contentY { when: grid.windowed; value: grid.shownTop }
            flickableDirection: windowed ? Flickable.HorizontalFlick : Flickable.AutoFlickDirection
            // The rows the grid is sized for follow the shown rows a turn later, out
            // of the change's own signal: a change of the grid's size destroys the
            // cells it set aside there and then, and cells that listen to the same
            // change may not go while it is being told.
            property int heightRows: 0
            function followShownRows() { heightRows = tableState.shownCount }
            // Laid out again only once complete: a table made between frames is
            // still loading its first cells when its widths arrive, and the
            // grid lays itself out as it completes anyway.
            property bool made: false
            Component.onCompleted: { made = true; if (table.visible) held = sight; followShownRows() }
            // A turn later by a timer of the grid's own, which goes with it: a
            // call left queued for a grid whose tab closed in the same turn
            // would run without its context (and a compiled one then crashes).
            Timer { id: followLater; interval: 0; onTriggered: grid.followShownRows() }
            Connections {
                target: tableState
                function onRowsShownChanged() { followLater.restart() }
            }
            interactive: table.viewHeight > 0 || table.gridWidth > table.width
            // The rows (one of them a Tab stop) and their controls are the keyboard's stops, not the grid.
            activeFocusOnTab: false
            // Read as a table of its rows and cells (the kit's reading of the grid).
            Accessible.role: Accessible.Table
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: tableState
            reuseItems: true
            // Right to left the grid's column c is the header's column last - c.
            columnWidthProvider: (c) => table.columnWidth(tableState.mirrored ? table.widths.length - 1 - c : c)
            rowHeightProvider: () => 57
            property int hoveredRow: -1
            onWidthChanged: if (made) forceLayout()
            Connections { target: table; function onWidthsChanged() { if (grid.made) grid.forceLayout() } }
            Connections {
                target: tableState
                function onMirroredChanged() { if (grid.made) grid.forceLayout(); grid.keepRowStart = true; grid.toRowStart() }
            }
            // A grid wider than the table starts at its rows' start: right to
            // left, its right end. Its width is known as its columns load, so
            // it keeps to that start until the user moves it.
            property bool keepRowStart: true
            // Columns that fit have nothing to scroll in either direction: the
            // view's estimate of its content width can run ahead of them while
            // they are laid out, and a mirrored grid started from that end hid
            // the row's end (its trailing slot) past the table's left edge.
            readonly property bool fits: rowWidth <= width + 0.5
            // The row's whole width, given to the grid: left to estimate it from
            // the columns it has loaded (those in sight), it counted them all at
            // their mean width, so a grid started at its right end (right to
            // left) placed its columns off their headers by the difference.
            readonly property real rowWidth: table.widths.reduce((sum, w) => sum + w, 0) + (table.trailing ? table.trailingWidth : 0)
            contentWidth: rowWidth
            function toRowStart() { contentX = tableState.mirrored && !fits ? Math.max(0, contentWidth - width) : 0 }
            onContentWidthChanged: if (keepRowStart) toRowStart()
            onFitsChanged: if (keepRowStart) toRowStart()
            onMovementStarted: keepRowStart = false
            // One pointer handler pair for the whole grid: the row under the pointer.
            function rowAt(pos) { const c = cellAtPosition(pos.x, pos.y, true); return c.y }
            // A row's intent: the pointer resting on it for 90 ms (moving on to
            // another row starts the rest again), or going down on it.
            function rowIntent(r) { if (r >= 0) table.rowIntent(tableState.sourceRow(r), tableState.rowAt(r)) }
            Timer {
                id: intentRest
                interval: table.intentRest
                onTriggered: grid.rowIntent(grid.hoveredRow)
            }
            // Its own state is read through its id: compiled ahead of time in an
            // unoptimised build, a bare `hovered` in onHoveredChanged read false
            // as the pointer came in and cleared the row just found.
            HoverHandler {
                id: rowHover
                enabled: table.rowsPressable
                onPointChanged: {
                    const r = rowHover.hovered ? grid.rowAt(rowHover.point.position) : -1
                    if (r !== grid.hoveredRow) {
                        grid.hoveredRow = r
                        if (r >= 0) intentRest.restart()
                        else intentRest.stop()
                    }
                }
                onHoveredChanged: if (!rowHover.hovered) { grid.hoveredRow = -1; intentRest.stop() }
            }
            TapHandler {
                enabled: table.rowsPressable
                onPressedChanged: if (pressed) { intentRest.stop(); grid.rowIntent(grid.rowAt(point.position)) }
                onTapped: (point) => {
                    const r = grid.rowAt(point.position)
                    if (r >= 0) table.rowTapped(tableState.sourceRow(r), tableState.rowAt(r))
                }
            }
            // The shown row of the active key, under its band.
            readonly property int activeRow: {
                tableState.shownCount  // re-read whenever the shown rows change
                return table.activeKey !== undefined ? tableState.shownRowOfKey(table.activeKey) : -1
            }
            // The rule under every row but the last, over the cells as a rule of each
            // cell was: one tiled image scrolling with the rows. A rectangle per cell cost
            // the renderer more than the cells' texts (each thin opaque piece splits the
            // area it repaints), so scrolling frames took about twice as long.
            Image {
                objectName: "tableRules"
                parent: grid.contentItem
                z: 1
                visible: tableState.shownCount > 1
                width: grid.contentWidth
                height: Math.max(0, tableState.shownCount - 1) * 57
                fillMode: Image.Tile
                // Tiles counted from the first row's top (a tiled image centres them by default).
                horizontalAlignment: Image.AlignLeft
                verticalAlignment: Image.AlignTop
                smooth: false
                source: KitLogic.ruleTile(Theme.divider, 57)
            }
            // A cell is its column's text, or the page's view of the column
            // (built with {row, record}), and on the row's last column the
            // trailing slot: the rules under the rows are the grid's own.
            delegate: DashTableCell { rows: tableState }
            // Columns wider than the table: a bar under the rows in sight says
            // there is more to the side, and drags the grid there.
            T.ScrollBar.horizontal: T.ScrollBar {
                objectName: "tableScrollBar"
                policy: grid.fits ? T.ScrollBar.AlwaysOff : T.ScrollBar.AlwaysOn
                visible: !grid.fits
                implicitHeight: 10
                padding: 2
                contentItem: Rectangle {
                    implicitHeight: 6
                    radius: 3
                    color: Theme.textMuted
                    opacity: parent.pressed || parent.hovered ? 0.8 : 0.5
                }
            }
        }
        // Phone cards.
        Column {
            id: cards
            visible: !table.showError && !table.loading && table.phone && tableState.shownCount > 0
            width: parent.width
            spacing: 8
            Repeater {
                model: table.phone && !table.loading ? tableState.shownCount : 0
                delegate: Item {
                    id: cardSlot
                    required property int index
                    // Read again whenever the shown rows change (a search keeps the count).
                    readonly property var record: { tableState.shownCount; return tableState.rowAt(index) }
                    readonly property bool active: { tableState.shownCount; return table.activeKey !== undefined && tableState.keyAt(index) === table.activeKey }
                    readonly property string label: {
                        tableState.shownCount
                        const l = table.rowLabel ? table.rowLabel(record) : ""
                        return l ? String(l) : tableState.firstText(index)
                    }
                    width: cards.width
                    height: table.phoneCard ? customCard.height : defaultCard.height
                    function tap() { table.rowTapped(tableState.sourceRow(index), record) }
                    function intent() { table.rowIntent(tableState.sourceRow(index), record) }

                    // The caller's card, made pressable like a row when rows are.
                    DashPressable {
                        id: customCard
                        // Its face draws its own focus look.
                        focusRing: false
                        objectName: "phoneCustomCard"
                        visible: table.phoneCard !== null
                        width: parent.width
                        height: visible ? customLoader.implicitHeight : 0
                        interactive: table.rowsPressable
                        announceAsButton: table.rowsPressable
                        tactile: true
                        selected: cardSlot.active
                        semanticLabel: cardSlot.label
                        onActivated: cardSlot.tap()
                        onIntent: cardSlot.intent()
                        background: Item { DashFocusRing { shown: customCard.focusShown; cornerRadius: 16 } }
                        contentItem: Loader {
                            id: customLoader
                            active: table.phoneCard !== null
                            sourceComponent: table.phoneCard
                            property var record: cardSlot.record
                            property int row: cardSlot.index
                            property bool current: cardSlot.active
                        }
                    }
                    DashCard {
                        id: defaultCard
                        objectName: "phoneCard"
                        readonly property var layout: tableState.phoneLayout
                        visible: table.phoneCard === null
                        width: parent.width
                        height: visible ? cardBody.implicitHeight + 32 : 0
                        tappable: table.rowsPressable
                        selected: cardSlot.active
                        semanticLabel: cardSlot.label
                        onTapped: cardSlot.tap()
                        onIntent: cardSlot.intent()
                        Column {
                            id: cardBody
                            width: defaultCard.width - 32
                            spacing: 8
                            Item {
                                width: parent.width
                                height: Math.max(titleText.implicitHeight, cardTrailing.item ? cardTrailing.item.implicitHeight : 0)
                                Text {
                                    id: titleText
                                    objectName: "phoneCardTitle"
                                    width: parent.width - (cardTrailing.active ? cardTrailing.width + 8 : 0)
                                    anchors.left: parent.left  // mirrored with the layout, like the trailing slot
                                    anchors.verticalCenter: parent.verticalCenter
                                    readonly property var col: defaultCard.layout.title
                                    text: col ? table.cellText(col, cardSlot.record) : ""
                                    font: Theme.sectionTitle
                                    color: Theme.textPrimary
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                }
                                Loader {
                                    id: cardTrailing
                                    active: table.trailing !== null
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: table.trailingWidth
                                    sourceComponent: table.trailing
                                    property int row: cardSlot.index
                                }
                            }
                            Flow {
                                visible: defaultCard.layout.details.length > 0
                                width: parent.width
                                spacing: 16
                                Repeater {
                                    model: defaultCard.layout.details
                                    delegate: Column {
                                        required property var modelData
                                        width: (cardBody.width - 16) / 2
                                        spacing: 2
                                        Text { objectName: "phoneCardLabel"; width: parent.width; text: modelData.label || ""; font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                        Text { objectName: "phoneCardValue"; width: parent.width; text: table.cellText(modelData, cardSlot.record); font: modelData.numeric ? Theme.mono : Theme.body; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The load-more button and the pager, each made once the table has a use for it.
    Loader {
        active: table.loadMore !== null
        visible: active && table.error.length === 0 && tableState.shownCount > 0 && table.loadMore.hasMore
        anchors.horizontalCenter: parent.horizontalCenter
        sourceComponent: DashButton {
            objectName: "loadMoreButton"
            text: Kit.lang.text("common.loadMore")
            variant: Kit.Ghost
            loading: table.loadMore !== null && !!table.loadMore.loading
            onActivated: table.loadMoreRequested()
            onIntent: table.loadMoreIntent()
        }
    }
    Loader {
        active: table.loadMore === null && tableState.pageCount > 1
        visible: active && table.error.length === 0
        width: parent.width
        sourceComponent: DashPagination {
            objectName: "tablePagination"
            page: tableState.page
            totalPages: tableState.pageCount
            onPageRequested: (p) => tableState.goPage(p)
            onPageIntent: (p) => table.pageIntent(p)
        }
    }
}
