import QtQuick
import Palvo.Design
import Palvo.Kit

// Records as a responsive grid of cards whose fields are edited in place:
// a search box (300 ms debounce), the owner's toolbar, paste-rows and add
// buttons, skeleton cards while loading, the owner's empty view, pages.
// `items`: the records (maps); `keyRole` names their key; `titleField` and
// `fields` describe the editable fields ({key, label, type, options, editable}).
Column {
    id: grid
    property var items: []
    property string keyRole: "id"
    property var titleField: ({})
    property var fields: []
    property string searchHint
    property string searchQuery
    property string addLabel: Kit.lang.text("common.add")
    property bool canAdd: true
    property bool canPasteRows: false
    property var pasteColumns: null
    property var validatePasteRow: null
    property bool loading: false
    property Component empty: null
    property Component toolbar: null
    property int page: 0
    property int pageCount: 1
    property var selection: []
    readonly property int columns: width >= 1152 ? 4 : width >= 896 ? 3 : width >= 608 ? 2 : 1
    signal committed(var record, var change)
    signal searched(string text)
    signal addRequested()
    signal addIntent()
    signal pasteRowsRequested(var rows, var dialog)
    signal pageRequested(int page)
    signal pageIntent(int page)
    signal warm(var record)
    spacing: 12
    width: 960

    onItemsChanged: {
        const keys = items.map(r => r[keyRole])
        const kept = selection.filter(k => keys.indexOf(k) >= 0)
        if (kept.length !== selection.length) selection = kept
    }
    function toggle(key) {
        const i = selection.indexOf(key)
        selection = i >= 0 ? selection.filter(k => k !== key) : selection.concat([key])
    }
    function openPaste() {
        const cols = pasteColumns || [titleField].concat(fields).map(f => ({ key: f.key, label: f.label }))
        pendingColumns = cols
        const d = pasteDialog.createObject(grid.Window.window.contentItem)
        d.closedWith.connect(() => d.destroy())
        d.open()
    }
    property var pendingColumns: []
    Component {
        id: pasteDialog
        DashPasteDialog {
            columns: grid.pendingColumns
            validateRow: grid.validatePasteRow
            onCreateRequested: (rows) => grid.pasteRowsRequested(rows, this)
        }
    }

    Item {
        width: parent.width
        height: Math.max(search.height, buttons.height)
        Flow {
            width: parent.width - buttons.width - 8
            spacing: 8
            DashSearchInput {
                id: search
                objectName: "gridSearch"
                width: Theme.isPhone(grid.width) ? parent.width : 256
                value: grid.searchQuery
                placeholder: grid.searchHint
                debounce: 300
                onSearched: (t) => grid.searched(t)
            }
            Loader { active: grid.toolbar !== null; sourceComponent: grid.toolbar }
        }
        Row {
            id: buttons
            anchors.right: parent.right
            spacing: 8
            DashButton { objectName: "pasteRows"; visible: grid.canPasteRows; text: Kit.lang.text("grid.pasteRows"); icon.name: "clipboard-paste"; variant: Kit.Outline; onActivated: grid.openPaste() }
            DashButton { objectName: "addRecord"; text: grid.addLabel; icon.name: "plus"; enabled: grid.canAdd; onActivated: grid.addRequested(); onIntent: grid.addIntent() }
        }
    }
    Grid {
        id: cards
        columns: grid.columns
        spacing: 12
        width: parent.width
        readonly property real cardWidth: (width - (columns - 1) * spacing) / columns
        Repeater {
            model: grid.loading ? 8 : 0
            Rectangle { width: cards.cardWidth; height: 112; radius: 16; color: Theme.surfaceSunken }
        }
        Repeater {
            model: grid.loading ? [] : grid.items
            delegate: Rectangle {
                id: card
                required property var modelData
                readonly property var key: modelData[grid.keyRole]
                readonly property bool isSelected: grid.selection.indexOf(key) >= 0
                width: cards.cardWidth
                height: cardColumn.implicitHeight + 32
                radius: 16
                color: Theme.surface
                border.width: 1
                border.color: isSelected ? Theme.primary : Theme.divider
                HoverHandler { onHoveredChanged: if (hovered) grid.warm(card.modelData) }
                Column {
                    id: cardColumn
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 4
                    DashInlineCell {
                        width: parent.width
                        field: grid.titleField
                        fieldValue: card.modelData[grid.titleField.key]
                        emphasized: true
                        onCommitted: (c) => grid.committed(card.modelData, c)
                    }
                    Repeater {
                        model: grid.fields
                        Row {
                            required property var modelData
                            width: cardColumn.width
                            spacing: 8
                            Text { width: parent.width * 0.4; text: modelData.label; font: Theme.small; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter; elide: Text.ElideRight; textFormat: Text.PlainText }
                            DashInlineCell {
                                width: parent.width * 0.6 - 8
                                field: modelData
                                fieldValue: card.modelData[modelData.key]
                                onCommitted: (c) => grid.committed(card.modelData, c)
                            }
                        }
                    }
                }
            }
        }
    }
    Loader { active: !grid.loading && grid.items.length === 0 && grid.empty !== null; sourceComponent: grid.empty; width: parent.width }
    DashPagination {
        visible: !grid.loading && grid.pageCount > 1
        width: parent.width
        page: Math.max(grid.page, 0)
        totalPages: Math.max(grid.pageCount, 1)
        onPageRequested: (p) => grid.pageRequested(p)
        onPageIntent: (p) => grid.pageIntent(p)
    }
}
