import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The studio's recipe of every size at once: a column per size with its label
// and column menu on top, its price under it, a row per ingredient line and
// the size's cost and margin at the bottom. The studio owns every value; each
// edit goes to it and comes back as a new grid. Up and Down (Enter and
// Shift+Enter) move within a column, from the price into the first quantity
// and back; a row the grid does not edit stops the movement.
Column {
    id: recipeGrid
    required property var host
    // Sizes as the studio lists them (label, price, cost, change marks) and the pivoted rows.
    readonly property var sizes: host.sizes
    readonly property var rows: host.grid && host.grid.rows ? host.grid.rows : []
    readonly property var addable: host.grid && host.grid.addable ? host.grid.addable : []
    // Labels, prices and the column menu follow the edit right alone; the recipe
    // also stops while the item follows another item's recipe.
    readonly property bool canEdit: host.caps.canEditItems
    readonly property bool readOnly: !canEdit || host.recipeSourceName.length > 0
    readonly property real cellWidth: 168
    readonly property real actionsWidth: readOnly ? 8 : 104
    readonly property real nameWidth: Math.max(176, width - 2 - sizes.length * cellWidth - actionsWidth)
    readonly property real tableWidth: nameWidth + sizes.length * cellWidth + actionsWidth
    readonly property color changedTint: Theme.alpha(Theme.accent, 0.12)
    signal columnMenu(string blockKey, Item button)
    spacing: 12

    function editable(row) {
        return !readOnly && row >= 0 && row < rows.length && rows[row].source === "own"
    }
    function focusCell(row, column) {
        if (row === -1) {
            const p = priceCells.itemAt(column)
            if (p) { p.takeFocus(); return true }
            return false
        }
        if (!editable(row)) return false
        const r = rowsRepeater.itemAt(row)
        return r ? r.focusColumn(column) : false
    }
    function moveKey(event, row, column) {
        if (event.isAutoRepeat) return
        let step = 0
        if (event.key === Qt.Key_Down) step = 1
        else if (event.key === Qt.Key_Up) step = -1
        else return
        if (recipeGrid.focusCell(row + step, column)) event.accepted = true
    }
    // The field reports Enter itself: down, or up with Shift.
    function enterKey(modifiers, row, column) {
        recipeGrid.focusCell(row + ((modifiers & Qt.ShiftModifier) ? -1 : 1), column)
    }
    // After an ingredient is added, the last quantity the first size can take is where typing goes on.
    function focusLastOwnRow() {
        if (sizes.length === 0) return
        for (let i = rows.length - 1; i >= 0; --i) {
            if (editable(i)) { focusCell(i, 0); return }
        }
    }
    function costText(size) {
        if (!size || (size.lineCount || 0) === 0) return "\u2014"
        if (size.costMissing === true || size.cost === undefined) return Tr.lang.t("menu.studio.recipe.incomplete")
        let text = (size.estimated ? "\u2248 " : "") + Kit.lang.money(size.cost)
        if (size.costIncomplete) text += " \u00b7 " + Tr.lang.t("menu.studio.recipe.incomplete")
        else if (size.marginRatio !== undefined) text += " \u00b7 " + Kit.lang.percent(size.marginRatio)
        return text
    }

    Rectangle {
        width: recipeGrid.width
        height: table.height + 2
        radius: 8
        color: Theme.transparent
        border.width: 1
        border.color: Theme.divider
        clip: true
        Flickable {
            id: scroller
            x: 1; y: 1
            width: parent.width - 2
            height: table.height
            contentWidth: table.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Column {
                id: table
                width: Math.max(scroller.width, recipeGrid.tableWidth)

                // Header: the size labels, each with its column menu, and adding a size.
                Rectangle {
                    objectName: "studioGridHeader"
                    width: table.width; height: 48
                    color: Theme.surfaceSunken
                    Row {
                        width: table.width
                        height: parent.height
                        Text {
                            width: recipeGrid.nameWidth; height: parent.height
                            leftPadding: 12; rightPadding: 12
                            verticalAlignment: Text.AlignVCenter
                            text: Tr.lang.t("recipes.ingredient")
                            font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                        Repeater {
                            model: recipeGrid.sizes.length
                            delegate: Rectangle {
                                id: head
                                required property int index
                                readonly property var size: recipeGrid.sizes[index] || ({})
                                objectName: "studioSizeHead-" + index
                                width: recipeGrid.cellWidth; height: 48
                                color: head.size.headChanged === true ? recipeGrid.changedTint : Theme.transparent
                                Row {
                                    x: 6
                                    width: recipeGrid.cellWidth - 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Text {
                                        visible: head.size.oneSize === true
                                        width: recipeGrid.cellWidth - 12 - (menuButton.visible ? menuButton.width + 2 : 0)
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: Tr.lang.t("menu.priceSection")
                                        elide: Text.ElideRight
                                        font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText
                                    }
                                    DashTextInput {
                                        objectName: "studioSizeLabel-" + head.index
                                        visible: head.size.oneSize !== true
                                        width: recipeGrid.cellWidth - 12 - (menuButton.visible ? menuButton.width + 2 : 0)
                                        anchors.verticalCenter: parent.verticalCenter
                                        value: head.size.label || ""
                                        placeholder: Tr.lang.t("menu.studio.sizes.labelPh")
                                        semanticLabel: Tr.lang.t("menu.sizeLabel")
                                        enabled: recipeGrid.canEdit
                                        onEdited: (t) => recipeGrid.host.setSizeLabel(head.index, t)
                                    }
                                    DashIconButton {
                                        id: menuButton
                                        objectName: "columnMenu-" + (head.size.key || "")
                                        visible: recipeGrid.canEdit
                                        anchors.verticalCenter: parent.verticalCenter
                                        icon.name: "more-horizontal"; iconSize: 16
                                        label: Tr.lang.t("modeling.grid.columnActions")
                                        // It opens a menu shared by the rows: it says it opens one, shut until it does.
                                        expandable: true
                                        onClicked: recipeGrid.columnMenu(head.size.key, menuButton)
                                    }
                                }
                            }
                        }
                        Item {
                            width: recipeGrid.actionsWidth; height: 48
                            DashButton {
                                objectName: "studioAddSize"
                                visible: !recipeGrid.readOnly
                                anchors.centerIn: parent
                                variant: Kit.Ghost; size: Kit.Compact
                                icon.name: "plus"
                                text: Tr.lang.t("modeling.grid.addSize")
                                onClicked: recipeGrid.host.addSize()
                            }
                        }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                }

                // Prices, one per size, in the currency of the menu; a price
                // that is no price says why under its box, the row grown for it.
                Item {
                    width: table.width; height: Math.max(48, priceRow.implicitHeight)
                    Row {
                        id: priceRow
                        width: table.width
                        Text {
                            width: recipeGrid.nameWidth; height: 48
                            leftPadding: 12; rightPadding: 12
                            verticalAlignment: Text.AlignVCenter
                            text: Tr.lang.t("common.price") + " (" + Kit.lang.currencyLabel() + ")"
                            elide: Text.ElideRight
                            font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                        Repeater {
                            id: priceCells
                            model: recipeGrid.sizes.length
                            delegate: Rectangle {
                                id: priceCell
                                required property int index
                                readonly property var size: recipeGrid.sizes[index] || ({})
                                width: recipeGrid.cellWidth
                                height: 48 + (priceWords.visible ? priceWords.implicitHeight + 4 : 0)
                                color: priceCell.size.priceChanged === true ? recipeGrid.changedTint : Theme.transparent
                                function takeFocus() { priceInput.input.forceActiveFocus() }
                                DashTextInput {
                                    id: priceInput
                                    objectName: "studioSizePrice-" + priceCell.index
                                    x: 6; width: recipeGrid.cellWidth - 12
                                    y: (48 - height) / 2
                                    value: priceCell.size.price || ""
                                    invalid: priceWords.visible
                                    semanticLabel: Tr.lang.t("modeling.grid.priceAria", "", { size: priceCell.size.shownLabel || "" })
                                    mono: true
                                    enabled: recipeGrid.canEdit
                                    horizontalAlignment: Text.AlignRight
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    // Cleaned as it is typed ("12.5 EGP" stands as 12.5); the save
                                    // reads the number it starts with and says at the field what is no price.
                                    reader: Kit.CleanDecimal
                                    onEdited: (t) => recipeGrid.host.setSizePrice(priceCell.index, t)
                                    onFocusShown: (f) => { if (!f) recipeGrid.host.leaveSizePrice(priceCell.index) }
                                    enterMoves: true
                                    onEnterKey: (modifiers) => recipeGrid.enterKey(modifiers, -1, priceCell.index)
                                    Keys.onPressed: (event) => recipeGrid.moveKey(event, -1, priceCell.index)
                                }
                                DashFieldError {
                                    id: priceWords
                                    objectName: "studioSizePriceError-" + priceCell.index
                                    x: 6; y: 44; width: recipeGrid.cellWidth - 12
                                    error: priceCell.size.priceWords || ""
                                    field: priceInput
                                }
                                // Words already shown are said again, or the keyboard taken to them.
                                Connections {
                                    target: recipeGrid.host
                                    function onPricesRefused() { priceWords.again() }
                                }
                            }
                        }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                }

                // One row per ingredient line; by count, so a typed quantity keeps its cell and caret.
                Repeater {
                    id: rowsRepeater
                    model: recipeGrid.rows.length
                    delegate: Item {
                        id: gridRow
                        required property int index
                        readonly property var modelData: recipeGrid.rows[index] || ({ cells: [] })
                        readonly property bool own: modelData.source === "own"
                        readonly property bool editable: own && !recipeGrid.readOnly
                        readonly property bool hasMarks: (modelData.tag || "").length > 0 || (modelData.swap || "").length > 0
                                                         || (modelData.fixCost === true && !recipeGrid.readOnly)
                        objectName: "studio-row-" + (modelData.key || "")
                        width: table.width
                        height: Math.max(48, nameColumn.implicitHeight + 16)
                        function focusColumn(c) {
                            const cell = cells.itemAt(c)
                            if (!cell || !gridRow.editable) return false
                            cell.takeFocus()
                            return true
                        }
                        // Lines from a recipe base, a rule or the followed item are shown, shaded, not edited.
                        Rectangle { anchors.fill: parent; visible: !gridRow.own; color: Theme.surfaceSunken }
                        Row {
                            width: table.width
                            height: parent.height
                            Item {
                                width: recipeGrid.nameWidth; height: parent.height
                                Column {
                                    id: nameColumn
                                    x: 12; width: parent.width - 24
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 4
                                    Text {
                                        width: parent.width
                                        text: gridRow.modelData.name || ""
                                        // Set, so that the page's mirroring puts a Latin name at the start in Arabic too.
                                        horizontalAlignment: Text.AlignLeft
                                        elide: Text.ElideRight
                                        font: Theme.body; color: gridRow.own ? Theme.textPrimary : Theme.textMuted; textFormat: Text.PlainText
                                    }
                                    Flow {
                                        visible: gridRow.hasMarks
                                        width: parent.width
                                        spacing: 4
                                        // Where a locked line comes from: the label gives way, the lock stays.
                                        Rectangle {
                                            objectName: "rowTag-" + (gridRow.modelData.key || "")
                                            visible: (gridRow.modelData.tag || "").length > 0
                                            width: tagRow.implicitWidth
                                            height: tagRow.implicitHeight + 4
                                            radius: height / 2
                                            color: Theme.transparent
                                            border.width: 1; border.color: Theme.divider
                                            Row {
                                                id: tagRow
                                                anchors.verticalCenter: parent.verticalCenter
                                                leftPadding: 8; rightPadding: 8
                                                spacing: 4
                                                DashIcon { name: "lock"; size: 12; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                                                Text {
                                                    width: Math.min(implicitWidth, nameColumn.width - 32)
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    text: gridRow.modelData.tag || ""
                                                    elide: Text.ElideRight
                                                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                                                }
                                            }
                                        }
                                        DashBadge {
                                            objectName: "swapBadge-" + (gridRow.modelData.key || "")
                                            visible: (gridRow.modelData.swap || "").length > 0
                                            label: Tr.lang.t("modeling.grid.swappable", "", { group: gridRow.modelData.swap || "" })
                                        }
                                        MenuFixCostButton {
                                            visible: gridRow.modelData.fixCost === true && !recipeGrid.readOnly
                                            host: recipeGrid.host
                                            ingredientId: gridRow.modelData.ingredientId || ""
                                            ingredientName: gridRow.modelData.name || ""
                                            unit: gridRow.modelData.costUnit || ""
                                        }
                                    }
                                }
                            }
                            Repeater {
                                id: cells
                                model: recipeGrid.sizes.length
                                delegate: Item {
                                    id: cell
                                    required property int index
                                    readonly property var size: recipeGrid.sizes[index] || ({})
                                    readonly property string quantity: gridRow.modelData.cells ? (gridRow.modelData.cells[cell.index] || "") : ""
                                    width: recipeGrid.cellWidth; height: gridRow.height
                                    function takeFocus() { input.input.forceActiveFocus() }
                                    Text {
                                        visible: !gridRow.editable
                                        x: 6; width: recipeGrid.cellWidth - 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        horizontalAlignment: Text.AlignRight
                                        text: cell.quantity.length > 0 ? "\u2066" + cell.quantity + "\u2069 " + (gridRow.modelData.unit || "") : "\u2014"
                                        font: Theme.mono; color: Theme.textMuted; textFormat: Text.PlainText
                                    }
                                    DashTextInput {
                                        id: input
                                        visible: gridRow.editable
                                        objectName: "cell-" + gridRow.index + "-" + (cell.size.key || "")
                                        x: 6; width: recipeGrid.cellWidth - 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        value: cell.quantity
                                        placeholder: "\u2014"
                                        semanticLabel: Tr.lang.t("modeling.grid.cellAria", "", { ingredient: gridRow.modelData.ariaName || "", size: cell.size.shownLabel || "" })
                                        mono: true
                                        selectAllOnFocus: true
                                        horizontalAlignment: Text.AlignRight
                                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                                        // Cleaned as it is typed ("20 g" stands as 20), as the save reads it.
                                        reader: Kit.CleanDecimal
                                        trailingItem: Component {
                                            Text { text: gridRow.modelData.unit || ""; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                        }
                                        onEdited: (t) => recipeGrid.host.gridSetCell(cell.size.key, gridRow.modelData.ingredientId, t)
                                        enterMoves: true
                                        onEnterKey: (modifiers) => recipeGrid.enterKey(modifiers, gridRow.index, cell.index)
                                        Keys.onPressed: (event) => recipeGrid.moveKey(event, gridRow.index, cell.index)
                                    }
                                }
                            }
                            Item {
                                objectName: "studio-row-" + (gridRow.modelData.key || "") + "|actions"
                                width: recipeGrid.actionsWidth; height: gridRow.height
                                DashIconButton {
                                    anchors.centerIn: parent
                                    visible: gridRow.editable
                                    icon.name: "trash-2"; iconSize: 16
                                    color: Theme.danger
                                    label: Tr.lang.t("recipes.builder.removeIngredient")
                                    onClicked: recipeGrid.host.gridRemoveRow(gridRow.modelData.ingredientId)
                                }
                            }
                        }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                    }
                }

                // Cost and margin of each size: the service's while a size is as saved, "≈" once worked out here.
                Rectangle {
                    width: table.width; height: 40
                    color: Theme.surfaceSunken
                    Row {
                        width: table.width
                        height: parent.height
                        Text {
                            width: recipeGrid.nameWidth; height: parent.height
                            leftPadding: 12; rightPadding: 12
                            verticalAlignment: Text.AlignVCenter
                            text: Tr.lang.t("modeling.grid.cost")
                            font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                        Repeater {
                            model: recipeGrid.sizes.length
                            delegate: Text {
                                required property int index
                                readonly property var size: recipeGrid.sizes[index] || ({})
                                objectName: "studioSizeCost-" + index
                                width: recipeGrid.cellWidth; height: 40
                                leftPadding: 6; rightPadding: 6
                                verticalAlignment: Text.AlignVCenter
                                horizontalAlignment: Text.AlignRight
                                elide: Text.ElideRight
                                text: recipeGrid.costText(size)
                                font: size.cost !== undefined ? Theme.font("mono", Theme.small.pixelSize) : Theme.small
                                color: Theme.textMuted
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }
        }
    }
    DashSelect {
        objectName: "gridAddIngredient"
        visible: !recipeGrid.readOnly
        width: 256
        searchable: true
        options: recipeGrid.addable
        placeholder: Tr.lang.t("modeling.grid.addIngredient")
        semanticLabel: Tr.lang.t("modeling.grid.addIngredient")
        searchHint: Tr.lang.t("common.search")
        emptyText: Tr.lang.t("common.noResults")
        onChanged: (value) => {
            recipeGrid.host.gridAddRow(value)
            Qt.callLater(recipeGrid.focusLastOwnRow)
        }
    }
}
