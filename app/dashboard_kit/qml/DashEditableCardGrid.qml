import QtQuick
import Palvo.Design
import Palvo.Kit

// Records as a responsive grid of cards whose fields are edited in place:
// a search box (300 ms debounce), the owner's toolbar, paste-rows and add
// buttons, skeleton cards while loading, the owner's empty view, pages.
// `items`: the records, a list of maps or a list model (one row a record,
// its fields as roles); `keyRole` names their key. `titleField` and `fields`
// describe the editable fields: {key (what a change is reported under),
// label, type: "text"|"money"|"select"|"boolean", options, editable, role
// (what is read, `key` when absent), shownRole (a text shown in place of the
// role's, such as a translated name; editing starts from the role's), name
// (the object name of the field's cell, before the record's key)}.
// Inside a page's scrolling view (`visibleIn`), the cards in sight are made
// at once and the rest between the frames after it.
Column {
    id: grid
    property var items: []
    property string keyRole: "id"
    property var titleField: ({})
    property var fields: []
    property string searchHint
    // The search box's accessible name ("Search items"); unset, its hint.
    property string searchLabel
    property string searchQuery
    property string addLabel: Kit.lang.text("common.add")
    property bool canAdd: true
    // Whether the add button shows at all (a screen whose user may not add hides it).
    property bool addShown: true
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
    // Object names of the grid's parts: {card, menu} name a card and its menu
    // button before the record's key; {cards, search, add, paste, pasteDialog,
    // pager} name those parts (cards: the repeater of the cards' places).
    property var names: ({})
    property Flickable visibleIn: null
    // Where the cards start in the view's content, and whether that is known:
    // the page lays out what stands above the grid after the grid's own
    // cards, so until then the cards would be judged from where the grid
    // stood before (a card below the view taken for one in it).
    PlaceInView { id: place; item: cards; view: grid.visibleIn }
    readonly property real cardsTop: place.top
    // Set once the grid's own properties are all given (the view among them).
    property bool completed: false
    Component.onCompleted: completed = true
    readonly property int columns: width >= 1152 ? 4 : width >= 896 ? 3 : width >= 608 ? 2 : 1
    readonly property real cardWidth: (width - (columns - 1) * 12) / columns
    signal committed(var record, var change)
    signal searched(string text)
    signal addRequested()
    signal addIntent()
    signal pasteRowsRequested(var rows, var dialog)
    signal pageRequested(int page)
    signal pageIntent(int page)
    signal warm(var record)
    signal menuTriggered(var record, int index)
    signal menuIntended(var record, int index)
    spacing: 12
    width: 960

    // The selection keeps only the keys of the records shown.
    onItemsChanged: Qt.callLater(grid.followKeys)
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
            objectName: grid.names.pasteDialog || ""
            columns: grid.pendingColumns
            validateRow: grid.validatePasteRow
            onCreateRequested: (rows) => grid.pasteRowsRequested(rows, this)
        }
    }

    // The search box and the owner's toolbar, the paste and add buttons at the
    // end; on a phone-sized layout the buttons come under the search line.
    Item {
        id: header
        width: parent.width
        readonly property bool phone: Theme.isPhone(grid.width)
        height: phone ? searchFlow.height + 8 + buttons.height : Math.max(searchFlow.height, buttons.height)
        Flow {
            id: searchFlow
            // At the line's start (mirrored right to left).
            anchors.left: parent.left
            width: header.phone ? parent.width : parent.width - buttons.width - 8
            spacing: 8
            DashSearchInput {
                id: search
                objectName: grid.names.search || "gridSearch"
                width: header.phone ? parent.width : 256
                value: grid.searchQuery
                placeholder: grid.searchHint
                label: grid.searchLabel
                debounce: 300
                onSearched: (t) => grid.searched(t)
            }
            Loader { active: grid.toolbar !== null; sourceComponent: grid.toolbar }
        }
        Row {
            id: buttons
            // At the line's end; under the search line, at its start. Placed
            // by x (which mirroring leaves alone), not by anchors: an anchor
            // at each side in turn would stretch the row while both held.
            readonly property bool mirrored: header.LayoutMirroring.enabled
            x: header.phone === mirrored ? parent.width - width : 0
            y: header.phone ? searchFlow.height + 8 : 0
            spacing: 8
            DashButton { objectName: grid.names.paste || "pasteRows"; visible: grid.canPasteRows; text: Kit.lang.text("grid.pasteRows"); icon.name: "clipboard-paste"; variant: Kit.Outline; onActivated: grid.openPaste() }
            DashButton { objectName: grid.names.add || "addRecord"; visible: grid.addShown; text: grid.addLabel; icon.name: "plus"; enabled: grid.canAdd; onActivated: grid.addRequested(); onIntent: grid.addIntent() }
        }
    }
    Grid {
        id: cards
        columns: grid.columns
        spacing: 12
        width: parent.width
        Repeater {
            model: grid.loading ? 8 : 0
            DashSkeleton { objectName: "cardSkeleton"; width: grid.cardWidth; height: 112; radiusValue: 16 }
        }
        Repeater {
            id: records
            objectName: grid.names.cards || ""
            model: grid.loading ? [] : grid.items
            // Once the records have all come or gone.
            onCountChanged: Qt.callLater(grid.followKeys)
            delegate: DashLater {
                id: slot
                required property var model
                required property int index
                // The record, and the last one it had while its row goes (the
                // row's model is gone before the card is).
                readonly property var liveRecord: model ? (model.modelData !== undefined ? model.modelData : model) : null
                property var lastRecord: null
                onLiveRecordChanged: if (liveRecord !== null) lastRecord = liveRecord
                Component.onCompleted: lastRecord = liveRecord
                readonly property var record: liveRecord !== null ? liveRecord : lastRecord
                readonly property var key: record[grid.keyRole]
                width: grid.cardWidth
                // A grid that is not shown makes no card, not even ahead; one
                // outside a scrolling view makes each at once. Which cards are
                // in sight is judged once the cards' place is known.
                view: grid.visible && place.known ? grid.visibleIn : null
                ahead: grid.visible
                // Where it stands: the rows above it stand at their made
                // cards' heights, or at a resting height, more than a card's
                // before any is made, so that no card below the view is taken
                // for one in it; as the cards in view come, those they make
                // room for follow.
                // A place the grid has not laid out yet (beyond the first row,
                // still at the top) counts at the resting height of the rows above.
                readonly property bool placed: index < grid.columns || y > 0
                viewTop: grid.cardsTop + (placed ? y : Math.floor(index / grid.columns) * (grid.restingHeight + cards.spacing))
                restingHeight: grid.restingHeight
                sourceComponent: DashIntent {
                    id: intent
                    readonly property var record: slot.record
                    readonly property var key: slot.key
                    readonly property bool isSelected: grid.selection.indexOf(key) >= 0
                    readonly property var rowMenu: grid.menuItems !== null ? grid.menuItems(record) : []
                    // What the card's controls are named with: its title as shown.
                    readonly property string spokenName: {
                        const t = grid.titleField
                        const v = t.shownRole ? record[t.shownRole] : (t.key || t.role) ? valueOf(t) : undefined
                        return v === undefined || v === null ? "" : String(v)
                    }
                    width: grid.cardWidth
                    implicitHeight: face.height
                    onIntent: grid.warm(record)
                    // The owner's views go first, while the record they read is there.
                    Component.onDestruction: { leadingView.active = false; footerView.active = false }
                    function commit(change) { grid.committed(record, change) }
                    function valueOf(f) { const v = record[f.role || f.key]; return v === null ? undefined : v }
                    Rectangle {
                        id: face
                        objectName: grid.names.card ? grid.names.card + intent.key : "editableCard"
                        width: intent.width
                        height: cardColumn.implicitHeight + 24
                        radius: 16
                        color: Theme.surface
                        border.width: intent.isSelected ? 2 : 1
                        border.color: intent.isSelected ? Theme.primary : Theme.divider
                        readonly property real innerWidth: width - 24
                        Column {
                            id: cardColumn
                            x: 12; y: 12
                            width: face.innerWidth
                            spacing: 8
                            // First line: the owner's leading view, the title cell, the menu button.
                            Item {
                                width: parent.width
                                height: Math.max(leadingView.height, titleCell.implicitHeight, menuButton.visible ? menuButton.implicitHeight : 0)
                                Loader {
                                    id: leadingView
                                    active: grid.leading !== null
                                    anchors.left: parent.left
                                    sourceComponent: grid.leading
                                    property var record: intent.record
                                }
                                DashInlineCell {
                                    id: titleCell
                                    objectName: grid.titleField.name ? grid.titleField.name + intent.key : "titleCell"
                                    anchors.left: leadingView.active ? leadingView.right : parent.left
                                    anchors.leftMargin: leadingView.active ? 8 : 0
                                    anchors.right: menuButton.visible ? menuButton.left : parent.right
                                    anchors.rightMargin: menuButton.visible ? 8 : 0
                                    field: grid.titleField
                                    fieldValue: grid.titleField.shownRole ? intent.record[grid.titleField.shownRole] : intent.valueOf(grid.titleField)
                                    editValue: grid.titleField.shownRole ? intent.valueOf(grid.titleField) : undefined
                                    emphasized: true
                                    onCommitted: (c) => intent.commit(c)
                                }
                                DashIconButton {
                                    id: menuButton
                                    objectName: grid.names.menu ? grid.names.menu + intent.key : "cardMenuButton"
                                    visible: intent.rowMenu.length > 0
                                    anchors.right: parent.right
                                    icon.name: "more-horizontal"
                                    label: Kit.lang.text("common.moreActions")
                                    // Every card has one: it is named with its record.
                                    semanticLabel: intent.spokenName.length > 0 ? Kit.lang.text("grid.moreActionsFor", { name: intent.spokenName }) : label
                                    variant: Kit.Ghost
                                    iconSize: 16
                                    // Its menu is made the first time it opens: it says it opens one.
                                    expandable: true
                                    expanded: cardMenu.item !== null && cardMenu.item.showing
                                    onActivated: {
                                        cardMenu.active = true
                                        cardMenu.item.opened ? cardMenu.item.close() : cardMenu.item.open()
                                    }
                                }
                                // Made the first time its button is pressed: most cards' menus
                                // never open, and each closed one held a panel of its own.
                                Loader {
                                    id: cardMenu
                                    active: false
                                    sourceComponent: DashMenu {
                                        objectName: "cardMenu"
                                        anchor: menuButton
                                        panelWidth: 224
                                        items: intent.rowMenu
                                        onTriggered: (i) => grid.menuTriggered(intent.record, i)
                                        onIntended: (i) => grid.menuIntended(intent.record, i)
                                    }
                                }
                            }
                            // The other fields, two to a line: 12 apart across, 6 between lines.
                            Grid {
                                objectName: "cardFields"
                                visible: grid.fields.length > 0
                                width: parent.width
                                columns: 2
                                columnSpacing: 12
                                rowSpacing: 6
                                Repeater {
                                    model: grid.fields
                                    delegate: Item {
                                        id: fieldBox
                                        objectName: "fieldBox"
                                        required property var modelData
                                        readonly property bool oneLine: modelData.type === "boolean"
                                        width: (face.innerWidth - 12) / 2
                                        height: oneLine ? Math.max(fieldLabel.implicitHeight, fieldCell.implicitHeight) : fieldLabel.implicitHeight + fieldCell.implicitHeight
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
                                            objectName: fieldBox.modelData.name ? fieldBox.modelData.name + intent.key : ""
                                            anchors.right: parent.right
                                            y: fieldBox.oneLine ? 0 : fieldLabel.implicitHeight
                                            width: fieldBox.oneLine ? 56 : parent.width  // a switch
                                            field: fieldBox.modelData
                                            subject: intent.spokenName
                                            fieldValue: fieldBox.modelData.shownRole ? intent.record[fieldBox.modelData.shownRole] : intent.valueOf(fieldBox.modelData)
                                            editValue: fieldBox.modelData.shownRole ? intent.valueOf(fieldBox.modelData) : undefined
                                            onCommitted: (c) => intent.commit(c)
                                        }
                                    }
                                }
                            }
                            // The owner's footer under a divider.
                            Column {
                                visible: grid.footer !== null
                                width: parent.width
                                spacing: 8
                                Rectangle { objectName: "footerDivider"; width: parent.width; height: 1; color: Theme.divider }
                                Loader {
                                    id: footerView
                                    active: grid.footer !== null
                                    width: parent.width
                                    sourceComponent: grid.footer
                                    property var record: intent.record
                                }
                            }
                        }
                    }
                }
                // A made card may grow as its parts come (a list's trigger, a
                // cost): the tallest is followed as it does.
                onImplicitHeightChanged: if (item) grid.tallest = Math.max(grid.tallest, implicitHeight)
            }
        }
    }
    function followKeys() {
        const keys = keysNow()
        if (keys === null) return
        const kept = selection.filter(k => keys.indexOf(k) >= 0)
        if (kept.length !== selection.length) selection = kept
    }
    // The keys of the records shown; none while a card's place is still
    // being made (the keys are then not all known).
    function keysNow() {
        if (Array.isArray(items)) return loading ? [] : items.map(r => r[keyRole])
        const out = []
        for (let i = 0; i < records.count; ++i) {
            const s = records.itemAt(i)
            if (!s) return null
            out.push(s.key)
        }
        return out
    }
    // The height a card not yet made stands in with: the tallest made so far,
    // and never less than a card of a few fields is likely to grow to, so that
    // no card below the view is taken for one in it.
    property real tallest: 0
    readonly property real restingHeight: Math.max(tallest, 360)

    Loader { active: !grid.loading && records.count === 0 && grid.empty !== null; sourceComponent: grid.empty; width: parent.width }
    DashPagination {
        objectName: grid.names.pager || "gridPager"
        visible: !grid.loading && grid.pageCount > 1
        width: parent.width
        page: Math.max(grid.page, 0)
        totalPages: Math.max(grid.pageCount, 1)
        onPageRequested: (p) => grid.pageRequested(p)
        onPageIntent: (p) => grid.pageIntent(p)
    }
}
