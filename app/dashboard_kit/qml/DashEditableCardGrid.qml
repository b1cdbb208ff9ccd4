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
    property Component leading: null        // built with {record}: start of a card's first line
    property Component footer: null         // built with {record}: under the fields, after a divider
    property var menuItems: null            // function (record) → DashMenu items; none: no menu button
    readonly property int columns: width >= 1152 ? 4 : width >= 896 ? 3 : width >= 608 ? 2 : 1
    signal committed(var record, var change)
    signal searched(string text)
    signal addRequested()
    signal addIntent()
    signal pasteRowsRequested(var rows, var dialog)
    signal pageRequested(int page)
    signal pageIntent(int page)
    signal warm(var record)
    signal menuTriggered(var record, int index)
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
            DashSkeleton { objectName: "cardSkeleton"; width: cards.cardWidth; height: 112; radiusValue: 16 }
        }
        Repeater {
            model: grid.loading ? [] : grid.items
            delegate: Rectangle {
                id: card
                objectName: "editableCard"
                required property var modelData
                required property int index
                readonly property var key: modelData[grid.keyRole]
                readonly property bool isSelected: grid.selection.indexOf(key) >= 0
                readonly property real innerWidth: width - 24
                width: cards.cardWidth
                height: cardColumn.implicitHeight + 24
                radius: 16
                color: Theme.surface
                border.width: isSelected ? 2 : 1
                border.color: isSelected ? Theme.primary : Theme.divider
                HoverHandler { onHoveredChanged: if (hovered) grid.warm(card.modelData) }
                function commit(change) { grid.committed(card.modelData, change) }
                Column {
                    id: cardColumn
                    x: 12; y: 12
                    width: card.innerWidth
                    spacing: 8
                    // First line: the caller's leading view, the title cell, the menu button.
                    Item {
                        width: parent.width
                        height: Math.max(leadingView.height, titleCell.implicitHeight, menuButton.implicitHeight)
                        Loader {
                            id: leadingView
                            active: grid.leading !== null
                            anchors.left: parent.left
                            sourceComponent: grid.leading
                            property var record: card.modelData
                        }
                        DashInlineCell {
                            id: titleCell
                            objectName: "titleCell"
                            anchors.left: leadingView.active ? leadingView.right : parent.left
                            anchors.leftMargin: leadingView.active ? 8 : 0
                            anchors.right: menuButton.visible ? menuButton.left : parent.right
                            anchors.rightMargin: menuButton.visible ? 8 : 0
                            field: grid.titleField
                            fieldValue: card.modelData[grid.titleField.key]
                            emphasized: true
                            onCommitted: (c) => card.commit(c)
                        }
                        DashIconButton {
                            id: menuButton
                            objectName: "cardMenuButton"
                            visible: grid.menuItems !== null
                            anchors.right: parent.right
                            icon.name: "more-horizontal"
                            label: Kit.lang.text("common.moreActions")
                            variant: Kit.Ghost
                            iconSize: 16
                            onActivated: cardMenu.opened ? cardMenu.close() : cardMenu.open()
                        }
                        DashMenu {
                            id: cardMenu
                            objectName: "cardMenu"
                            anchor: menuButton
                            panelWidth: 224
                            items: grid.menuItems ? grid.menuItems(card.modelData) : []
                            onTriggered: (i) => grid.menuTriggered(card.modelData, i)
                        }
                    }
                    // The other fields, two to a line.
                    Flow {
                        objectName: "cardFields"
                        visible: grid.fields.length > 0
                        width: parent.width
                        spacing: 12
                        Repeater {
                            model: grid.fields
                            delegate: Item {
                                id: fieldBox
                                objectName: "fieldBox"
                                required property var modelData
                                readonly property bool oneLine: modelData.type === "boolean"
                                width: (card.innerWidth - 12) / 2
                                height: (oneLine ? Math.max(fieldLabel.implicitHeight, fieldCell.implicitHeight) : fieldLabel.implicitHeight + fieldCell.implicitHeight) + 6
                                Text {
                                    id: fieldLabel
                                    objectName: "fieldLabel"
                                    anchors.left: parent.left
                                    width: fieldBox.oneLine ? parent.width - fieldCell.width - 8 : parent.width
                                    y: fieldBox.oneLine ? (fieldCell.implicitHeight - implicitHeight) / 2 : 0
                                    text: fieldBox.modelData.label
                                    font: Theme.small
                                    color: Theme.textSecondary
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                }
                                DashInlineCell {
                                    id: fieldCell
                                    anchors.right: parent.right
                                    y: fieldBox.oneLine ? 0 : fieldLabel.implicitHeight
                                    width: fieldBox.oneLine ? 56 : parent.width  // a switch
                                    field: fieldBox.modelData
                                    fieldValue: card.modelData[fieldBox.modelData.key]
                                    onCommitted: (c) => card.commit(c)
                                }
                            }
                        }
                    }
                    // The caller's footer under a divider.
                    Column {
                        visible: grid.footer !== null
                        width: parent.width
                        spacing: 8
                        Rectangle { objectName: "footerDivider"; width: parent.width; height: 1; color: Theme.divider }
                        Loader {
                            active: grid.footer !== null
                            width: parent.width
                            sourceComponent: grid.footer
                            property var record: card.modelData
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
