import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// Ingredient quantities by size label: ingredients down the side, one column
// per label ("All sizes" first), one quantity field per cell. The host owns the
// grid (`grid`: columns, rows, addable ingredients) and answers every signal by
// rebuilding it. Up and Down (and Enter, Shift+Enter) move within a column;
// Enter on the last row submits.
Column {
    id: labelGrid
    property var grid: ({ columns: [], rows: [], addable: [] })
    property bool editable: true
    property bool canAddLabels: true
    // Each column gets a menu button (columnMenu(key)) when the host offers column actions.
    property bool columnActions: false
    signal cellEdited(string blockKey, string ingredientId, string text)
    signal rowAdded(string ingredientId)
    signal rowRemoved(string ingredientId)
    signal labelAdded(string label)
    signal labelRemoved(string blockKey)
    signal submitted()
    // `button`: the column's menu button, for a menu to open beside it.
    signal columnMenu(string blockKey, Item button)
    spacing: 8

    readonly property var columns: grid && grid.columns ? grid.columns : []
    readonly property var rows: grid && grid.rows ? grid.rows : []
    readonly property real cellWidth: 136
    // The name column takes the room the cells leave, and never less than its
    // longest name (the grid then scrolls sideways).
    readonly property real nameWidth: Math.max(naturalNameWidth, width - 24 - columns.length * cellWidth - 52)
    readonly property real naturalNameWidth: {
        let widest = headFont.advanceWidth(Tr.lang.t("recipes.ingredient"))
        for (let i = 0; i < rows.length; ++i) {
            widest = Math.max(widest, nameFont.advanceWidth(rows[i].name || ""))
            if ((rows[i].tag || "").length > 0) widest = Math.max(widest, 16 + tagFont.advanceWidth(rows[i].tag))
        }
        return Math.ceil(widest) + 12
    }
    FontMetrics { id: headFont; font: Theme.smallStrong }
    FontMetrics { id: nameFont; font: Theme.body }
    FontMetrics { id: tagFont; font: Theme.meta }
    property string newLabel: ""
    // Its dialog closed: a size label typed and not added goes with it.
    function discardDraft() { newLabel = "" }

    function focusCell(row, column) {
        const r = rowsRepeater.itemAt(row)
        if (r) r.focusColumn(column)
    }
    // Enter from a cell: down the column (submitting from the last row), Shift+Enter up.
    function enterKey(modifiers, row, column) {
        const up = (modifiers & Qt.ShiftModifier) !== 0
        const target = row + (up ? -1 : 1)
        if (target >= 0 && target < labelGrid.rows.length) {
            if (!labelGrid.rows[target].locked) labelGrid.focusCell(target, column)
        } else if (!up) {
            labelGrid.submitted()
        }
    }
    function moveKey(event, row, column) {
        // A held key moves one row, not one per repeat.
        if (event.isAutoRepeat) return
        let step = 0
        const enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        if (event.key === Qt.Key_Down) step = 1
        else if (event.key === Qt.Key_Up) step = -1
        else if (enter) step = (event.modifiers & Qt.ShiftModifier) ? -1 : 1
        else return
        const target = row + step
        // A row the grid does not edit (a recipe base's or a rule's) stops the movement.
        if (target >= 0 && target < labelGrid.rows.length && labelGrid.rows[target].locked) return
        if (target >= 0 && target < labelGrid.rows.length) {
            labelGrid.focusCell(target, column)
            event.accepted = true
        } else if (enter && step === 1) {
            labelGrid.submitted()
            event.accepted = true
        }
    }

    Rectangle {
        width: labelGrid.width
        height: table.height + (labelGrid.rows.length === 0 ? empty.height + 12 : 0)
        radius: 8
        color: Theme.transparent
        border.width: 1
        border.color: Theme.divider
        clip: true
        Flickable {
            id: scroller
            width: parent.width
            height: table.height
            contentWidth: table.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Column {
                id: table
                width: Math.max(scroller.width, labelGrid.nameWidth + 24 + labelGrid.columns.length * labelGrid.cellWidth + 52)
                Rectangle {
                    width: table.width; height: 36
                    color: Theme.surfaceSunken
                    Row {
                        x: 12; height: parent.height
                        Text {
                            width: labelGrid.nameWidth; height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            text: Tr.lang.t("recipes.ingredient")
                            font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                        Repeater {
                            model: labelGrid.columns.length
                            delegate: Item {
                                required property int index
                                readonly property var modelData: labelGrid.columns[index] || ({})
                                width: labelGrid.cellWidth; height: 36
                                Row {
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 4
                                    Text {
                                        width: Math.min(implicitWidth, labelGrid.cellWidth - 24)
                                        text: modelData.label
                                        elide: Text.ElideRight
                                        font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    DashIconButton {
                                        id: columnButton
                                        objectName: "columnMenu-" + modelData.key
                                        visible: labelGrid.editable && labelGrid.columnActions
                                        icon.name: "more-horizontal"; iconSize: 14
                                        label: Tr.lang.t("modeling.grid.columnActions")
                                        // It opens a menu shared by the rows: it says it opens one, shut until it does.
                                        expandable: true
                                        onClicked: labelGrid.columnMenu(modelData.key, columnButton)
                                    }
                                    DashIconButton {
                                        objectName: "removeLabel-" + modelData.key
                                        visible: labelGrid.editable && labelGrid.canAddLabels && modelData.removable
                                        icon.name: "x"; iconSize: 14
                                        label: Tr.lang.t("modeling.grid.removeColumn")
                                        onClicked: labelGrid.labelRemoved(modelData.key)
                                    }
                                }
                            }
                        }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                }
                // By count: a typed quantity changes the grid's values, not its
                // cells, so the cell being typed in keeps its focus and caret.
                Repeater {
                    id: rowsRepeater
                    model: labelGrid.rows.length
                    delegate: Item {
                        id: gridRow
                        required property int index
                        readonly property var modelData: labelGrid.rows[index] || ({ cells: [] })
                        readonly property bool locked: modelData.locked === true
                        width: table.width; height: 48
                        function focusColumn(c) { const f = cells.itemAt(c); if (f) f.takeFocus() }
                        // Lines that come from a recipe base or a rule are shown, shaded, not edited.
                        Rectangle { anchors.fill: parent; visible: gridRow.locked; color: Theme.surfaceSunken }
                        Row {
                            x: 12; height: parent.height
                            Column {
                                width: labelGrid.nameWidth
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Text {
                                    width: parent.width
                                    text: gridRow.modelData.name
                                    // From the reading start, whatever the name's own script.
                                    horizontalAlignment: Text.AlignLeft
                                    elide: Text.ElideRight
                                    font: Theme.body; color: gridRow.locked ? Theme.textMuted : Theme.textPrimary; textFormat: Text.PlainText
                                }
                                Row {
                                    visible: (gridRow.modelData.tag || "").length > 0
                                    spacing: 4
                                    DashIcon { name: "lock"; size: 12; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                                    Text { text: gridRow.modelData.tag || ""; font: Theme.meta; color: Theme.textMuted; textFormat: Text.PlainText }
                                }
                            }
                            Repeater {
                                id: cells
                                model: labelGrid.columns.length
                                delegate: Item {
                                    id: cell
                                    required property int index
                                    readonly property var modelData: labelGrid.columns[index] || ({})
                                    width: labelGrid.cellWidth; height: 48
                                    function takeFocus() { if (!gridRow.locked) input.input.forceActiveFocus() }
                                    Text {
                                        visible: gridRow.locked
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 128
                                        horizontalAlignment: Text.AlignRight
                                        text: (gridRow.modelData.cells[cell.index] || "").length > 0
                                              ? "\u2066" + gridRow.modelData.cells[cell.index] + "\u2069 " + gridRow.modelData.unit : "\u2014"
                                        font: Theme.mono; color: Theme.textMuted; textFormat: Text.PlainText
                                    }
                                    DashTextInput {
                                        id: input
                                        visible: !gridRow.locked
                                        objectName: "cell-" + gridRow.index + "-" + cell.modelData.key
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 128
                                        value: gridRow.modelData.cells[cell.index] || ""
                                        placeholder: "—"
                                        semanticLabel: Tr.lang.t("modeling.grid.cellAria", "", { ingredient: gridRow.modelData.ariaName, size: cell.modelData.label })
                                        mono: true
                                        enabled: labelGrid.editable
                                        horizontalAlignment: Text.AlignRight
                                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                                        // Cleaned as it is typed ("220 g" stands as 220), as its owner keeps it.
                                        reader: Kit.CleanDecimal
                                        trailingItem: Component {
                                            Text { text: gridRow.modelData.unit; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                        }
                                        onEdited: (t) => labelGrid.cellEdited(cell.modelData.key, gridRow.modelData.ingredientId, t)
                                        // Enter moves down the column (and submits from the last row) rather than the field's own submit.
                                        enterMoves: true
                                        onEnterKey: (modifiers) => labelGrid.enterKey(modifiers, gridRow.index, cell.index)
                                        Keys.onPressed: (event) => labelGrid.moveKey(event, gridRow.index, cell.index)
                                    }
                                }
                            }
                            Item {
                                width: 52; height: 48
                                DashIconButton {
                                    anchors.centerIn: parent
                                    visible: labelGrid.editable && !gridRow.locked
                                    icon.name: "trash-2"
                                    label: Tr.lang.t("recipes.builder.removeIngredient")
                                    onClicked: labelGrid.rowRemoved(gridRow.modelData.ingredientId)
                                }
                            }
                        }
                        Rectangle {
                            visible: gridRow.index < labelGrid.rows.length - 1
                            anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider
                        }
                    }
                }
            }
        }
        Text {
            id: empty
            visible: labelGrid.rows.length === 0
            anchors.horizontalCenter: parent.horizontalCenter
            y: table.height + 6
            text: Tr.lang.t("modeling.grid.noLines")
            font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
        }
    }
    Flow {
        visible: labelGrid.editable
        width: labelGrid.width
        spacing: 8
        DashSelect {
            objectName: "gridAddIngredient"
            width: 256
            searchable: true
            options: labelGrid.grid && labelGrid.grid.addable ? labelGrid.grid.addable : []
            placeholder: Tr.lang.t("modeling.grid.addIngredient")
            semanticLabel: Tr.lang.t("modeling.grid.addIngredient")
            searchHint: Tr.lang.t("common.search")
            emptyText: Tr.lang.t("common.noResults")
            onChanged: (value) => labelGrid.rowAdded(value)
        }
        DashTextInput {
            id: newLabelField
            objectName: "gridNewLabel"
            visible: labelGrid.canAddLabels
            width: 176
            value: labelGrid.newLabel
            placeholder: Tr.lang.t("modeling.grid.sizeLabelPh")
            onEdited: (t) => labelGrid.newLabel = t
            onSubmitted: {
                if (labelGrid.newLabel.trim().length > 0) { labelGrid.labelAdded(labelGrid.newLabel.trim()); labelGrid.newLabel = "" }
                else labelGrid.submitted()
            }
        }
        // Centred on the fields' line.
        Item {
            visible: labelGrid.canAddLabels
            width: addLabel.width; height: newLabelField.height
            DashButton {
                id: addLabel
                objectName: "gridAddLabel"
                anchors.verticalCenter: parent.verticalCenter
                variant: Kit.Outline; size: Kit.Compact
                icon.name: "plus"
                text: Tr.lang.t("modeling.grid.addLabel")
                enabled: labelGrid.newLabel.trim().length > 0 && !labelGrid.columns.some(c => c.label === labelGrid.newLabel.trim())
                onClicked: { labelGrid.labelAdded(labelGrid.newLabel.trim()); labelGrid.newLabel = "" }
            }
        }
    }
}
