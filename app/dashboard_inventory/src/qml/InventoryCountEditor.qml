import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The count editor of an open stocktake: a row per ingredient with its
// expected quantity, the count as typed, the difference and, for a large
// difference, its reason. Counts save by themselves; the header says when.
// The footer with the net difference and the way out stays at the bottom of
// the visible area while the rows run below it.
DashCard {
    id: editor
    objectName: "count-editor"
    property alias stocktakeId: counter.stocktakeId
    // The shell, for the way to the ingredients when there is nothing to count.
    property var shell: null
    // The page's scrolling view: only the rows inside its visible area are made.
    property Flickable visibleIn: null
    // The count input and the reason select; the tallest cells of a plain row.
    readonly property real fieldHeight: 40
    signal finalized(string id)
    insets: 0
    height: blocks.height
    readonly property real pad: Theme.isPhone(width) ? 12 : 16
    readonly property bool narrow: width < 640
    readonly property bool failed: counter.status === ViewModel.Error && !counter.loaded

    CountEditorModel {
        id: counter
        onFinalized: (id) => editor.finalized(id)
    }

    // The pills beside an ingredient's name.
    function badgesOf(isNew, flagged) {
        const b = []
        if (isNew) b.push({ label: Tr.lang.t("inventory.stocktakes.newHere"), tone: Theme.Info, icon: "sparkles" })
        if (flagged) b.push({ label: Tr.lang.t("inventory.flagged"), tone: Theme.Warning })
        return b
    }

    // A row's height without making the row: its cells that can grow it,
    // laid out in hidden copies (the name wraps its pills by its width).
    function rowHeightOf(record) {
        measures.prepare()
        const name = record.isNew ? (record.flagged ? nameNewFlagged : nameNew) : record.flagged ? nameFlagged : namePlain
        name.name = record.name
        name.category = record.category
        bookSize.book = record.book
        bookSize.opening = record.opening
        bookSize.moved = record.moved
        bookSize.forceLayout()
        return countTable.rowHeightFor(Math.max(editor.fieldHeight, name.laidOutHeight(), bookSize.height,
                                                figureSize.implicitHeight, smallFigureSize.implicitHeight))
    }

    Column {
        id: blocks
        width: editor.width

        // What is being counted, how far it has come, and the tools to narrow the rows.
        Column {
            id: upper
            x: editor.pad
            width: editor.width - 2 * editor.pad
            topPadding: editor.pad
            bottomPadding: 12
            spacing: 12

            Flow {
                objectName: "count-header"
                width: upper.width
                spacing: 8
                Row {
                    id: headStart
                    spacing: 8
                    height: Math.max(titleText.implicitHeight, 24)
                    Text { id: titleText; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("inventory.stocktakes.openCount"); font: Theme.bodyStrong; color: Theme.textPrimary }
                    DashStatusPill { anchors.verticalCenter: parent.verticalCenter; compact: true; label: Tr.lang.t("inventory.stocktakes.inProgress"); tone: Theme.Accent }
                    Text { anchors.verticalCenter: parent.verticalCenter; visible: counter.startedTime.length > 0; text: Kit.lang.dashFigure(counter.startedTime); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    Text {
                        objectName: "count-saving"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: counter.loaded
                        text: counter.saving ? Tr.lang.t("common.saving")
                              : counter.invalidCount > 0 ? Tr.lang.t("inventory.stocktakes.invalidCount", "", { count: counter.invalidCount }, counter.invalidCount)
                              : counter.pending ? Tr.lang.t("inventory.stocktakes.unsaved")
                              : Tr.lang.t("inventory.stocktakes.saved")
                        textFormat: Text.PlainText
                        font: Theme.small
                        color: counter.invalidCount > 0 ? Theme.colors.toneForeground(Theme.Danger) : Theme.textMuted
                    }
                }
                // The progress sits at the end of the line, or on its own line when narrow.
                Item {
                    width: Math.max(progressText.implicitWidth, upper.width - headStart.width - 8 >= progressText.implicitWidth ? upper.width - headStart.width - 8 : upper.width)
                    height: headStart.height
                    Text {
                        id: progressText
                        objectName: "count-progress"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: Kit.lang.dashFigure(Tr.lang.t("inventory.stocktakes.progress", "", { done: Kit.lang.number(counter.countedCount), total: Kit.lang.number(counter.totalCount) }))
                        textFormat: Text.PlainText
                        font: Theme.mono; color: Theme.textMuted
                    }
                }
            }

            // Ingredients that reached the branch since its last count are marked new.
            Rectangle {
                objectName: "count-new-here"
                visible: counter.newCount > 0
                width: upper.width
                height: newHint.implicitHeight + 16
                radius: 8
                color: Theme.colors.toneSoft(Theme.Info)
                Row {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 24
                    spacing: 8
                    DashIcon { name: "sparkles"; size: 14; color: Theme.colors.toneForeground(Theme.Info); anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        id: newHint
                        width: parent.width - 22
                        text: Tr.lang.t("inventory.stocktakes.newHereHint", "", { count: counter.newCount }, counter.newCount)
                        textFormat: Text.PlainText
                        font: Theme.small; color: Theme.textPrimary; wrapMode: Text.Wrap
                    }
                }
            }

            Flow {
                objectName: "count-toolbar"
                width: upper.width
                spacing: 12
                DashSearchInput {
                    objectName: "count-search"
                    width: editor.narrow ? upper.width : 256
                    value: counter.search
                    placeholder: Kit.lang.text("common.search")
                    onSearched: (text) => counter.search = text
                }
                DashSelect {
                    objectName: "count-category"
                    visible: counter.categories.length >= 2
                    width: 176
                    semanticLabel: Tr.lang.t("inventory.catalog.category")
                    options: [{ value: "", label: Tr.lang.t("inventory.stocktakes.allCategories") }].concat(counter.categories)
                    value: counter.category
                    onChanged: (value) => counter.category = value
                }
                DashSegmentedControl {
                    objectName: "count-filter"
                    value: counter.filter
                    semanticLabel: Tr.lang.t("inventory.stocktakes.status")
                    options: [
                        { value: "all", label: Kit.lang.text("common.all") },
                        { value: "uncounted", label: Tr.lang.t("inventory.stocktakes.filterUncounted") },
                        { value: "counted", label: Tr.lang.t("inventory.stocktakes.filterCounted") },
                        { value: "flagged", label: Tr.lang.t("inventory.stocktakes.filterFlagged") },
                        { value: "invalid", label: Tr.lang.t("inventory.stocktakes.filterInvalid") }
                    ]
                    onChanged: (value) => counter.filter = value
                }
                // An ingredient found on the shelf that a count of one category or of chosen items does not list.
                DashSelect {
                    objectName: "count-add"
                    visible: counter.canAdd && counter.canEdit
                    width: editor.narrow ? upper.width : 224
                    searchable: true
                    options: counter.addable
                    value: ""
                    placeholder: Tr.lang.t("inventory.stocktakes.addItem")
                    semanticLabel: Tr.lang.t("inventory.stocktakes.addItem")
                    onChanged: (value) => counter.addItem(value)
                }
            }
        }

        // The rows, the sales note and the footer: the footer never rises above the top of this block.
        Column {
            id: lower
            objectName: "count-lower"
            width: editor.width
            spacing: 12

            Item {
                x: editor.pad
                width: editor.width - 2 * editor.pad
                height: editor.failed ? failure.height
                        : !counter.loaded ? skeleton.height
                        : counter.totalCount > 0 ? countTable.height : empty.height

                DashErrorState {
                    id: failure
                    objectName: "count-error"
                    visible: editor.failed
                    width: parent.width
                    message: Tr.lang.t("inventory.stocktakes.loadFailed")
                    canRetry: true
                    retrying: counter.loading
                    onRetry: counter.retry()
                }

                // Six rows of placeholders while the count is read.
                Rectangle {
                    id: skeleton
                    objectName: "count-loading"
                    visible: !editor.failed && !counter.loaded
                    width: parent.width
                    height: 6 * 56 + 2
                    radius: 12
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.divider
                    Column {
                        y: 1
                        width: parent.width
                        // Made only while a count is open and being read (the
                        // editor stands hidden on the page while none is open).
                        Repeater {
                            model: editor.stocktakeId.length > 0 && !editor.failed && !counter.loaded ? 6 : 0
                            delegate: Item {
                                required property int index
                                width: skeleton.width
                                height: 56
                                Row {
                                    x: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 24
                                    DashSkeleton { width: Math.max(40, skeleton.width - 32 - 3 * (72 + 24)); height: 14 }
                                    DashSkeleton { width: 72; height: 14 }
                                    DashSkeleton { width: 72; height: 14 }
                                    DashSkeleton { width: 72; height: 14 }
                                }
                                Rectangle { visible: index < 5; anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                            }
                        }
                    }
                }

                DashEmptyState {
                    id: empty
                    objectName: "count-empty"
                    visible: !editor.failed && counter.loaded && counter.totalCount === 0
                    width: parent.width
                    title: Tr.lang.t("inventory.stocktakes.nothingToCount")
                    message: Tr.lang.t("inventory.stocktakes.nothingToCountHint")
                    icon: "clipboard-list"
                    DashIntent {
                        onIntent: if (editor.shell && editor.shell.prefetch) editor.shell.prefetch("/inventory/ingredients")
                        DashButton {
                            objectName: "count-empty-new"
                            variant: Kit.Outline
                            size: Kit.Compact
                            icon.name: "plus"
                            text: Tr.lang.t("inventory.catalog.newItem")
                            onClicked: if (editor.shell) editor.shell.navigate("/inventory/ingredients")
                        }
                    }
                }

                // The hidden copies rowHeightOf lays out: laid out as shown
                // cells are (positioners skip hidden items), never drawn.
                Item {
                    id: measures
                    opacity: 0
                    // The pills' texts the copies carry.
                    property string labels
                    // The copies take the columns' widths and the language's
                    // pills here rather than by bindings, which might follow
                    // a change only after the rows are measured for it.
                    function prepare() {
                        const name = countTable.widthOf(0) - 24
                        for (const cell of [namePlain, nameNew, nameFlagged, nameNewFlagged]) cell.width = name
                        bookSize.width = countTable.widthOf(1) - 24
                        const now = Tr.lang.t("inventory.stocktakes.newHere") + "\n" + Tr.lang.t("inventory.flagged")
                        if (now === labels) return
                        labels = now
                        nameNew.badges = editor.badgesOf(true, false)
                        nameFlagged.badges = editor.badgesOf(false, true)
                        nameNewFlagged.badges = editor.badgesOf(true, true)
                    }
                    InventoryCountNameCell { id: namePlain }
                    InventoryCountNameCell { id: nameNew }
                    InventoryCountNameCell { id: nameFlagged }
                    InventoryCountNameCell { id: nameNewFlagged }
                    InventoryCountBookCell { id: bookSize }
                    InventoryCountFigure { id: figureSize; width: 100; text: "0" }
                    InventoryCountFigure { id: smallFigureSize; width: 100; text: "0"; font: Theme.small }
                }

                InventoryCountTable {
                    id: countTable
                    objectName: "count-table"
                    visible: !editor.failed && counter.loaded && counter.totalCount > 0
                    width: parent.width
                    columns: [
                        { label: Tr.lang.t("inventory.stocktakes.ingredient") },
                        { label: Tr.lang.t("inventory.stocktakes.bookStock"), width: 160, numeric: true },
                        { label: Tr.lang.t("inventory.stocktakes.counted"), width: 144, numeric: true },
                        { label: Tr.lang.t("inventory.stocktakes.difference"), width: 128, numeric: true },
                        { label: Tr.lang.t("inventory.stocktakes.value"), width: 136, numeric: true },
                        { label: Tr.lang.t("inventory.stocktakes.reason"), width: 200 }
                    ]
                    footer: counter.rows.count === 0 ? noResults : null
                    // A count of a whole catalogue runs to thousands of rows: only
                    // those in sight are made, the others keep their place.
                    model: counter.rows
                    visibleIn: editor.visibleIn
                    shapeRole: "shape"
                    measure: {
                        // Rows lay out anew at another width or in another language;
                        // none is measured (nor made) before the table has its width.
                        countTable.widthOf(0); countTable.widthOf(1); Tr.lang
                        return countTable.width > 0 ? (record) => editor.rowHeightOf(record) : null
                    }
                    delegate: InventoryCountRow {
                        id: line
                        objectName: "count-row-" + line.id
                        table: countTable
                        y: line.rowTop
                        last: line.sourceRow === counter.rows.count - 1
                        // A large difference tints its row until it is one no more.
                        tint: line.flagged ? Theme.colors.toneSoft(Theme.Warning) : "transparent"
                        required property real rowTop
                        required property int sourceRow
                        required property string id
                        required property string name
                        required property string category
                        required property string book
                        required property bool moved
                        required property string opening
                        required property string count
                        required property bool invalid
                        required property bool negative
                        required property bool flagged
                        required property string variance
                        required property int varianceSign
                        required property var value
                        required property string reason
                        required property bool isNew

                        InventoryCountCell {
                            table: countTable; column: 0
                            InventoryCountNameCell {
                                name: line.name
                                category: line.category
                                badges: editor.badgesOf(line.isNew, line.flagged)
                            }
                        }
                        InventoryCountCell {
                            table: countTable; column: 1
                            InventoryCountBookCell { book: line.book; moved: line.moved; opening: line.opening }
                        }
                        InventoryCountCell {
                            table: countTable; column: 2
                            height: editor.fieldHeight
                            // Only what a count can hold gets in: digits, a point and a minus.
                            IngredientNumberInput {
                                objectName: "count-input-" + line.id
                                reader: Kit.ParseCount
                                width: Math.min(120, parent.width)
                                x: parent.width - width
                                value: line.count
                                placeholder: "0"
                                invalid: line.invalid
                                textDirection: Kit.LeftToRight
                                enabled: counter.canEdit
                                semanticLabel: Tr.lang.t("inventory.stocktakes.counted") + " " + line.name
                                onEdited: (text) => counter.setCount(line.id, text)
                            }
                        }
                        InventoryCountCell {
                            table: countTable; column: 3
                            InventoryCountFigure {
                                text: line.negative ? Tr.lang.t("inventory.stocktakes.belowZero")
                                      : line.invalid ? Tr.lang.t("inventory.stocktakes.invalid")
                                      : line.variance.length > 0 ? Kit.lang.dashFigure(line.variance)
                                      : Tr.lang.t("inventory.stocktakes.notCounted")
                                font: line.invalid || line.variance.length === 0 ? Theme.small : Theme.mono
                                tint: line.invalid || line.varianceSign < 0 ? Theme.colors.toneForeground(Theme.Danger)
                                      : line.varianceSign > 0 ? Theme.colors.toneForeground(Theme.Success)
                                      : line.variance.length > 0 ? "transparent" : Theme.textMuted
                            }
                        }
                        InventoryCountCell {
                            table: countTable; column: 4
                            InventoryCountFigure {
                                text: line.value === undefined || line.value === null ? "\u2014" : Kit.lang.dashFigure(Kit.lang.money(line.value))
                            }
                        }
                        InventoryCountCell {
                            table: countTable; column: 5
                            height: editor.fieldHeight
                            Text { visible: !reasonSlot.wanted; anchors.verticalCenter: parent.verticalCenter; text: "\u2014"; font: Theme.body; color: Theme.textMuted }
                            // Made once a row wants a reason or has one, then kept (a
                            // count typed back and forth only shows and hides it): a
                            // select with its list is the dearest part of a row.
                            Loader {
                                id: reasonSlot
                                readonly property bool wanted: line.flagged || line.reason.length > 0
                                width: parent.width
                                active: wanted || status !== Loader.Null
                                sourceComponent: DashSelect {
                                    objectName: "count-reason-" + line.id
                                    visible: reasonSlot.wanted
                                    width: reasonSlot.width
                                    options: counter.reasonOptions
                                    value: line.reason
                                    invalid: line.flagged && line.reason.length === 0
                                    placeholder: Tr.lang.t("inventory.stocktakes.reason")
                                    semanticLabel: Tr.lang.t("inventory.stocktakes.reason") + " " + line.name
                                    onChanged: (value) => counter.setReason(line.id, value)
                                }
                            }
                        }
                    }
                }
            }

            // Stock sold while counting moves the expected quantities.
            Row {
                x: editor.pad
                width: editor.width - 2 * editor.pad
                spacing: 8
                DashIcon { name: "alert-triangle"; size: 14; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                Text { width: parent.width - 22; text: Tr.lang.t("inventory.stocktakes.salesWarning"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap }
            }

            // The footer's own place; while the rows run below the visible
            // area it is drawn lifted onto the area's lower edge, over the rows,
            // never above the top of this block.
            Item {
                id: footerPlace
                width: editor.width
                height: footer.height
                property real lift: 0
                property Item area: null

                function findArea() {
                    for (let p = footerPlace.parent; p; p = p.parent) {
                        if (p.contentY !== undefined && p.flickableDirection !== undefined) return p
                    }
                    return null
                }
                function measure() {
                    if (!editor.visible || !area || footer.height <= 0 || lower.height <= 0 || area.height <= 0) return
                    const top = footerPlace.mapToItem(area, 0, 0).y
                    const anchorTop = lower.mapToItem(area, 0, 0).y
                    const highest = Math.max(0, top - anchorTop)
                    const wanted = Math.min(highest, Math.max(0, top + footer.height - area.height))
                    if (Math.abs(wanted - lift) > 0.5) lift = wanted
                }
                function schedule() { Qt.callLater(measure) }
                Component.onCompleted: { area = findArea(); schedule() }
                onParentChanged: area = findArea()
                onYChanged: schedule()
                onHeightChanged: schedule()
                Connections {
                    target: footerPlace.area
                    ignoreUnknownSignals: true
                    function onContentYChanged() { footerPlace.measure() }
                    function onHeightChanged() { footerPlace.schedule() }
                    function onContentHeightChanged() { footerPlace.schedule() }
                }
                Connections {
                    target: editor
                    function onYChanged() { footerPlace.schedule() }
                    function onHeightChanged() { footerPlace.schedule() }
                    function onVisibleChanged() { footerPlace.area = footerPlace.findArea(); footerPlace.schedule() }
                }

                // The net difference and what still blocks finalizing, then the two ways out.
                Rectangle {
                    id: footer
                    objectName: "count-footer"
                    y: -footerPlace.lift
                    z: 2
                    width: parent.width
                    height: footerFlow.height + 2 * 12
                    color: Theme.surface
                    // Curved lower corners like the card's; the top stays square under its border.
                    radius: editor.radius
                    Rectangle { width: parent.width; height: parent.radius; color: Theme.surface }
                    Rectangle { width: parent.width; height: 1; color: Theme.divider }
                    Flow {
                        id: footerFlow
                        x: editor.pad
                        y: 12
                        width: parent.width - 2 * editor.pad
                        spacing: 12
                        Row {
                            id: net
                            objectName: "count-net"
                            spacing: 12
                            height: Math.max(netText.implicitHeight, footerButtons.height)
                            Text {
                                id: netText
                                anchors.verticalCenter: parent.verticalCenter
                                readonly property real v: counter.netValue
                                text: Tr.lang.t("inventory.stocktakes.netDifference") + " " + Kit.lang.dashFigure(Kit.lang.moneySigned(v))
                                textFormat: Text.PlainText
                                font: Theme.monoStrong
                                color: v > 0 ? Theme.colors.toneForeground(Theme.Success) : v < 0 ? Theme.colors.toneForeground(Theme.Danger) : Theme.textPrimary
                            }
                            Text {
                                objectName: "count-need-reason"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: counter.missingReasons.length > 0
                                text: Tr.lang.t("inventory.stocktakes.needReason", "", { count: counter.missingReasons.length }, counter.missingReasons.length)
                                textFormat: Text.PlainText
                                font: Theme.small
                                color: Theme.colors.toneForeground(Theme.Warning)
                            }
                        }
                        // The buttons keep to the end of the line, or take their own line when narrow.
                        Item {
                            readonly property real room: footerFlow.width - net.width - footerFlow.spacing
                            width: room >= footerButtons.width ? room : footerFlow.width
                            height: footerButtons.height
                            Row {
                                id: footerButtons
                                anchors.right: parent.right
                                spacing: 8
                                DashButton {
                                    objectName: "count-cancel"
                                    visible: counter.canEdit
                                    variant: Kit.Outline
                                    text: Tr.lang.t("inventory.stocktakes.cancel")
                                    onClicked: confirmCancel.open()
                                }
                                DashButton {
                                    objectName: "count-finalize"
                                    visible: counter.canEdit
                                    enabled: counter.loaded && counter.totalCount > 0 && counter.missingReasons.length === 0 && counter.invalidCount === 0
                                    loading: counter.finalizing
                                    text: Tr.lang.t("inventory.stocktakes.reviewFinalize")
                                    // Finalizing sets the branch's stock to the counts: asked first.
                                    onClicked: confirmFinalize.open()
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: noResults
        Text {
            objectName: "count-no-results"
            height: 56
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            text: Kit.lang.text("common.noResults")
            font: Theme.body
            color: Theme.textMuted
        }
    }

    DashConfirmDialog {
        id: confirmFinalize
        objectName: "countFinalizeConfirm"
        title: Tr.lang.t("inventory.stocktakes.finalizeTitle")
        message: Tr.lang.t("inventory.stocktakes.finalizeConsequence", "", { counted: counter.countedCount, total: counter.totalCount })
        confirmLabel: Tr.lang.t("inventory.stocktakes.finalize")
        cancelLabel: Tr.lang.t("inventory.stocktakes.keep")
        onAnswered: (yes) => { if (yes) counter.finalize() }
    }

    DashConfirmDialog {
        id: confirmCancel
        objectName: "countCancelConfirm"
        title: Tr.lang.t("inventory.stocktakes.cancelTitle")
        message: Tr.lang.t("inventory.stocktakes.cancelConsequence")
        confirmLabel: Tr.lang.t("inventory.stocktakes.cancel")
        cancelLabel: Tr.lang.t("inventory.stocktakes.keep")
        destructive: true
        onAnswered: (yes) => { if (yes) counter.cancelCount() }
    }
}
