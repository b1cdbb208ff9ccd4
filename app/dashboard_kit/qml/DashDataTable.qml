import QtQuick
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
// searchable, align: "start"|"center"|"end"}]
Column {
    id: table
    property alias source: state.source
    property alias columns: state.columns
    property alias rowKeyRole: state.rowKeyRole
    property alias memoryPath: state.memoryPath
    property alias pageSize: state.pageSize
    property alias serverPaging: state.serverPaging
    property alias serverPage: state.serverPage
    property alias serverPageCount: state.serverPageCount
    property alias query: state.query
    readonly property alias state_: state
    property bool loading: false
    property string error
    property bool retrying: false
    property bool canRetry: false
    property var activeKey
    property bool rowsPressable: false
    property string searchHint
    property Component toolbar: null
    property Component trailing: null        // built with {row: shownRow, record}
    property real trailingWidth: 0
    property bool hideColumnsMenu: false
    property bool framed: false
    property var loadMore: null              // {hasMore, loading}
    property real viewHeight: 0              // > 0: the rows scroll inside this height
    property string emptyTitle: Kit.lang.text("common.noResults")
    readonly property bool phone: Theme.isPhone(width)
    readonly property var widths: state.widths(width, trailing ? trailingWidth : 0)
    readonly property real gridWidth: {
        let w = state.reserved(trailing ? trailingWidth : 0)
        for (let i = 0; i < widths.length; ++i) if (state.visibleColumns[i].width === undefined) w += widths[i]
        return w > width + 0.5 ? w : width
    }
    readonly property bool showError: error.length > 0 && !(loading && !retrying)
    signal rowTapped(int sourceRow, var record)
    signal rowIntent(int sourceRow, var record)
    signal retry()
    signal pageRequested(int page)
    signal pageIntent(int page)
    signal loadMoreRequested()
    signal loadMoreIntent()

    spacing: 12
    width: 640

    DashTableModel {
        id: state
        onPageRequested: (p) => table.pageRequested(p)
        loadMore: table.loadMore !== null
    }

    function alignOf(col) {
        const a = col.align || (col.numeric ? "end" : "start")
        return a === "center" ? Text.AlignHCenter : a === "end" ? Text.AlignRight : Text.AlignLeft
    }

    // Toolbar: search, the caller's filters, the column chooser.
    Item {
        id: toolbarRow
        readonly property bool chooserShown: !table.hideColumnsMenu && !table.phone && state.chooserColumns.length > 0
        visible: table.searchHint.length > 0 || table.toolbar !== null || chooserShown
        width: parent.width
        height: visible ? Math.max(flow.implicitHeight, 44) : 0
        Flow {
            id: flow
            width: parent.width - (toolbarRow.chooserShown ? chooser.width + 8 : 0)
            spacing: 8
            DashSearchInput {
                objectName: "tableSearch"
                visible: table.searchHint.length > 0
                width: table.phone ? flow.width : 288
                value: state.query
                placeholder: table.searchHint
                onSearched: (t) => state.query = t
            }
            Loader { sourceComponent: table.toolbar; active: table.toolbar !== null }
        }
        DashButton {
            id: chooser
            objectName: "columnsButton"
            visible: toolbarRow.chooserShown
            anchors.right: parent.right
            text: Kit.lang.text("common.columns")
            icon.name: "sliders-horizontal"
            variant: Kit.Outline
            size: Kit.Compact
            onActivated: columnsMenu.opened ? columnsMenu.close() : columnsMenu.open()
        }
        DashMenu {
            id: columnsMenu
            objectName: "columnsMenu"
            anchor: chooser
            items: state.chooserColumns.map(c => ({ label: c.label, checked: c.shown, keepOpen: true }))
            onTriggered: (i) => state.toggleColumn(state.chooserColumns[i].id)
        }
    }

    // Body.
    Rectangle {
        id: body
        width: parent.width
        height: table.showError ? errorState.implicitHeight + 32
              : table.loading ? (table.phone ? 4 * 104 : 44 + Math.min(table.pageSize, 6) * 57)
              : state.shownCount === 0 ? emptyState.implicitHeight + 32
              : table.phone ? cards.implicitHeight
              : 45 + (table.viewHeight > 0 ? table.viewHeight : grid.contentHeight)
        color: table.framed ? Theme.surface : Theme.transparent
        radius: table.framed ? 16 : 0
        border.width: table.framed ? 1 : 0
        border.color: Theme.divider
        clip: true

        DashErrorState {
            id: errorState
            objectName: "tableError"
            visible: table.showError
            anchors.centerIn: parent
            width: parent.width - 32
            message: table.error
            canRetry: table.canRetry
            retrying: table.retrying
            onRetry: table.retry()
        }
        DashEmptyState {
            id: emptyState
            objectName: "tableEmpty"
            visible: !table.showError && !table.loading && state.shownCount === 0
            anchors.centerIn: parent
            width: parent.width - 32
            title: table.emptyTitle
            icon: "search"
        }
        // Header row, scrolled with the grid.
        Item {
            id: header
            visible: !table.showError && !table.phone && (table.loading || state.shownCount > 0)
            width: parent.width
            height: 44
            clip: true
            Row {
                x: 8 - grid.contentX
                height: 44
                Repeater {
                    model: state.visibleColumns
                    delegate: Item {
                        required property var modelData
                        required property int index
                        width: table.widths[index] || 0
                        height: 44
                        Text {
                            anchors.fill: parent
                            anchors.leftMargin: 8; anchors.rightMargin: 8
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: table.alignOf(modelData)
                            text: (modelData.label || "").toUpperCase()
                            font: Theme.tableHeader
                            color: Theme.textSecondary
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                    }
                }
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
                model: table.loading ? (table.phone ? 4 : Math.min(table.pageSize, 6)) : 0
                delegate: Item {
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
                        x: 16; spacing: 16
                        anchors.verticalCenter: parent.verticalCenter
                        Repeater {
                            model: table.phone ? 0 : state.visibleColumns.length
                            delegate: Rectangle { width: Math.max(24, (table.widths[index] || 60) * 0.6); height: 12; radius: 6; color: Theme.surfaceSunken }
                        }
                    }
                    Rectangle { visible: !table.phone; anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                }
            }
        }
        // The grid.
        TableView {
            id: grid
            objectName: "tableGrid"
            visible: !table.showError && !table.loading && !table.phone && state.shownCount > 0
            y: 45
            x: 8
            width: parent.width - 16
            height: table.viewHeight > 0 ? table.viewHeight : contentHeight
            interactive: table.viewHeight > 0 || table.gridWidth > table.width
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: state
            reuseItems: true
            columnWidthProvider: (c) => (table.widths[c] || 0) + (c === state.visibleColumns.length - 1 && table.trailing ? table.trailingWidth : 0)
            rowHeightProvider: () => 57
            property int hoveredRow: -1
            onWidthChanged: forceLayout()
            Connections { target: table; function onWidthsChanged() { grid.forceLayout() } }
            delegate: Rectangle {
                id: cell
                required property string display
                required property int sourceRow
                required property bool numeric
                required property int shownRow
                required property int column
                readonly property bool active: table.activeKey !== undefined && state.keyAt(shownRow) === table.activeKey
                implicitHeight: 57
                color: active ? Theme.primaryShade2
                     : table.rowsPressable && grid.hoveredRow === shownRow ? Theme.alpha(Theme.primaryShade2, 0.5) : Theme.transparent
                Rectangle { visible: cell.active && cell.column === 0; width: 4; height: parent.height; color: Theme.primary; x: Kit.rightToLeft ? parent.width - 4 : 0 }
                Text {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8 + (cell.column === state.visibleColumns.length - 1 && table.trailing ? table.trailingWidth : 0)
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: table.alignOf(state.visibleColumns[cell.column] || {})
                    text: cell.numeric ? Kit.lang.dashFigure(cell.display) : cell.display
                    font: cell.numeric ? Theme.mono : Theme.body
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Loader {
                    active: table.trailing !== null && cell.column === state.visibleColumns.length - 1
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: table.trailingWidth
                    sourceComponent: table.trailing
                    property int row: cell.shownRow
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider; visible: cell.shownRow < state.shownCount - 1 }
                HoverHandler {
                    enabled: table.rowsPressable
                    onHoveredChanged: {
                        if (hovered) { grid.hoveredRow = cell.shownRow; table.rowIntent(cell.sourceRow, state.rowAt(cell.shownRow)) }
                        else if (grid.hoveredRow === cell.shownRow) grid.hoveredRow = -1
                    }
                }
                TapHandler {
                    enabled: table.rowsPressable
                    onTapped: table.rowTapped(cell.sourceRow, state.rowAt(cell.shownRow))
                }
            }
        }
        // Phone cards.
        Column {
            id: cards
            visible: !table.showError && !table.loading && table.phone && state.shownCount > 0
            width: parent.width
            spacing: 8
            Repeater {
                model: table.phone && !table.loading ? state.shownCount : 0
                delegate: Rectangle {
                    id: card
                    required property int index
                    readonly property var record: state.rowAt(index)
                    readonly property var cols: state.visibleColumns
                    width: cards.width
                    height: cardBody.implicitHeight + 32
                    radius: 16
                    color: Theme.surface
                    border.width: 1
                    border.color: Theme.divider
                    Column {
                        id: cardBody
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 8
                        Text { width: parent.width; text: card.cols.length > 0 ? String(card.record[card.cols[0].role || card.cols[0].id] ?? "") : ""; font: Theme.sectionTitle; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                        Flow {
                            width: parent.width
                            spacing: 16
                            Repeater {
                                model: card.cols.slice(1)
                                delegate: Column {
                                    required property var modelData
                                    width: (cardBody.width - 16) / 2
                                    spacing: 2
                                    Text { text: modelData.label || ""; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                                    Text { width: parent.width; text: String(card.record[modelData.role || modelData.id] ?? ""); font: modelData.numeric ? Theme.mono : Theme.body; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                }
                            }
                        }
                    }
                    TapHandler { enabled: table.rowsPressable; onTapped: table.rowTapped(state.sourceRow(card.index), card.record) }
                }
            }
        }
    }

    DashButton {
        objectName: "loadMoreButton"
        visible: table.loadMore !== null && table.error.length === 0 && state.shownCount > 0 && table.loadMore.hasMore
        anchors.horizontalCenter: parent.horizontalCenter
        text: Kit.lang.text("common.loadMore")
        variant: Kit.Ghost
        loading: table.loadMore !== null && !!table.loadMore.loading
        onActivated: table.loadMoreRequested()
        onIntent: table.loadMoreIntent()
    }
    DashPagination {
        objectName: "tablePagination"
        visible: table.loadMore === null && table.error.length === 0 && state.pageCount > 1
        width: parent.width
        page: state.page
        totalPages: state.pageCount
        onPageRequested: (p) => state.goPage(p)
        onPageIntent: (p) => table.pageIntent(p)
    }
}
