import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Catalog
import Palvo.Menu

// One option of the group editor: names, extra price, active and default
// switches, and what it does to the recipe (the ingredient it swaps in, or the
// ingredient lines it adds, per size when asked).
Rectangle {
    id: card
    property var option: ({})
    property int optionIndex: 0
    property GroupEditorModel form
    property bool editable: true
    readonly property bool wide: width >= 544
    readonly property real inner: width - 24
    objectName: "groupOption-" + optionIndex
    // The row of ingredient line `j` (to bring a line's error into view).
    function lineRow(j) { return lineRows.itemAt(j) }
    height: column.implicitHeight + 24
    radius: 12
    color: Theme.transparent
    border.width: 1
    border.color: Theme.divider

    Column {
        id: column
        x: 12; y: 12
        width: card.inner
        spacing: 12
        Flow {
            width: card.inner
            spacing: 12
            DashTextField {
                objectName: "optionName-" + card.optionIndex
                width: card.wide ? (card.inner - 112 - 36 - 260) / 2 : card.inner
                enabled: card.editable
                label: Tr.lang.t("common.name")
                placeholder: Tr.lang.t("menu.groups.editor.optionNamePh")
                value: card.option.name
                errorText: card.option.nameError || ""
                onChanged: (t) => card.form.setOptionField(card.optionIndex, "name", t)
                onSubmitted: card.form.save()
            }
            DashTextField {
                objectName: "optionNameAr-" + card.optionIndex
                width: card.wide ? (card.inner - 112 - 36 - 260) / 2 : card.inner
                enabled: card.editable
                label: Tr.lang.t("menu.groups.editor.arabicName")
                textDirection: Kit.RightToLeft
                value: card.option.nameAr
                onChanged: (t) => card.form.setOptionField(card.optionIndex, "nameAr", t)
                onSubmitted: card.form.save()
            }
            DashTextField {
                objectName: "optionPrice-" + card.optionIndex
                width: card.wide ? 112 : card.inner
                enabled: card.editable
                label: Tr.lang.t("menu.groups.editor.priceAdds")
                mono: true
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                // Cleaned as it is typed, as the editor keeps a price.
                reader: Kit.CleanDecimal
                money: true
                value: card.option.price
                errorText: card.option.priceError || ""
                onChanged: (t) => card.form.setOptionField(card.optionIndex, "price", t)
                onSubmitted: card.form.save()
            }
            Row {
                spacing: 8
                height: 64
                DashSwitch {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 8
                    objectName: "optionActive-" + card.optionIndex
                    value: card.option.isActive
                    changeable: card.editable
                    label: Tr.lang.t("common.active")
                    onChanged: (on) => card.form.setOptionField(card.optionIndex, "isActive", on)
                }
                Text { anchors.bottom: parent.bottom; anchors.bottomMargin: 12; text: Tr.lang.t("common.active"); font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText }
                DashSwitch {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 8
                    objectName: "optionDefault-" + card.optionIndex
                    value: card.option.isDefault
                    changeable: card.editable
                    label: Tr.lang.t("menu.groups.editor.isDefault")
                    onChanged: (on) => card.form.setOptionDefault(card.optionIndex, on)
                }
                Text { anchors.bottom: parent.bottom; anchors.bottomMargin: 12; text: Tr.lang.t("menu.groups.editor.isDefault"); font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText }
                DashIconButton {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 4
                    objectName: "removeOption-" + card.optionIndex
                    enabled: card.editable
                    icon.name: "trash-2"
                    color: Theme.colors.toneForeground(Theme.Danger)
                    label: Tr.lang.t("menu.groups.editor.removeOption")
                    onClicked: card.form.removeOption(card.optionIndex)
                }
            }
        }

        // Swaps: the ingredient this option puts in.
        Column {
            visible: card.form.effect === "swaps"
            width: card.inner
            spacing: 4
            Text { text: Tr.lang.t("menu.groups.editor.usesIngredient"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
            DashSelect {
                objectName: "optionSwap-" + card.optionIndex
                width: Math.min(288, card.inner)
                enabled: card.editable
                searchable: true
                options: card.form.swapIngredientOptions
                value: card.option.swapIngredientId
                invalid: (card.option.swapError || "").length > 0
                placeholder: Tr.lang.t("menu.groups.editor.usesIngredient")
                semanticLabel: Tr.lang.t("menu.groups.editor.usesIngredient")
                searchHint: Tr.lang.t("common.search")
                emptyText: Tr.lang.t("common.noResults")
                onChanged: (value) => card.form.setOptionField(card.optionIndex, "swapIngredientId", value)
            }
            Text {
                visible: (card.option.swapError || "").length > 0
                text: card.option.swapError || ""
                font: Theme.small; color: Theme.errorText; textFormat: Text.PlainText
            }
        }

        // Adds: the ingredient lines this option deducts.
        Column {
            visible: card.form.effect === "adds"
            width: card.inner
            spacing: 8
            Row {
                spacing: 12
                Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("menu.groups.editor.deducts"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                DashSwitch {
                    objectName: "optionPerSize-" + card.optionIndex
                    value: card.option.labelled
                    changeable: card.editable
                    label: Tr.lang.t("modeling.options.perSize")
                    onChanged: (on) => card.form.setPerSize(card.optionIndex, on)
                }
                Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("modeling.options.perSize"); font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText }
            }
            MenuLabelGrid {
                objectName: "optionGrid-" + card.optionIndex
                visible: card.option.labelled
                width: card.inner
                grid: card.option.grid || ({ columns: [], rows: [], addable: [] })
                editable: card.editable
                onCellEdited: (key, ingredient, text) => card.form.gridSetCell(card.optionIndex, key, ingredient, text)
                onRowAdded: (ingredient) => card.form.gridAddRow(card.optionIndex, ingredient)
                onRowRemoved: (ingredient) => card.form.gridRemoveRow(card.optionIndex, ingredient)
                onLabelAdded: (label) => card.form.gridAddLabel(card.optionIndex, label)
                onLabelRemoved: (key) => card.form.gridRemoveLabel(card.optionIndex, key)
                onSubmitted: card.form.save()
            }
            Text {
                visible: card.option.labelled && (card.option.gridError || "").length > 0
                text: card.option.gridError || ""
                font: Theme.small; color: Theme.errorText; textFormat: Text.PlainText
            }
            Text {
                visible: card.option.labelled
                width: card.inner
                text: Tr.lang.t("modeling.options.perSizeHint")
                font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            Repeater {
                id: lineRows
                // By count, as the cards: a line's fields stay while its quantity is typed.
                model: card.option.labelled || !card.option.lines ? 0 : card.option.lines.length
                delegate: Flow {
                    id: lineRow
                    required property int index
                    readonly property var modelData: card.option.lines[index] || ({})
                    objectName: "groupLine-" + card.optionIndex + "-" + index
                    // One row from 384 wide; narrower, the ingredient above the rest.
                    readonly property bool oneRow: width >= 384
                    width: card.inner
                    spacing: 8
                    Column {
                        width: lineRow.oneRow ? Math.min(288, card.inner - 96 - 48 - 36 - 24) : card.inner
                        spacing: 2
                        DashSelect {
                            objectName: "lineIngredient-" + card.optionIndex + "-" + lineRow.index
                            width: parent.width
                            enabled: card.editable
                            searchable: true
                            options: card.form.ingredientOptions
                            value: lineRow.modelData.ingredientId
                            invalid: (lineRow.modelData.ingredientError || "").length > 0
                            placeholder: Tr.lang.t("recipes.ingredient")
                            semanticLabel: Tr.lang.t("recipes.ingredient")
                            searchHint: Tr.lang.t("common.search")
                            emptyText: Tr.lang.t("common.noResults")
                            onChanged: (value) => card.form.setLineIngredient(card.optionIndex, lineRow.index, value)
                        }
                        Text {
                            visible: (lineRow.modelData.ingredientError || "").length > 0
                            text: lineRow.modelData.ingredientError || ""
                            font: Theme.small; color: Theme.errorText; textFormat: Text.PlainText
                        }
                    }
                    Column {
                        width: 96
                        spacing: 2
                        DashTextInput {
                            objectName: "lineQuantity-" + card.optionIndex + "-" + lineRow.index
                            width: parent.width
                            enabled: card.editable
                            mono: true
                            horizontalAlignment: Text.AlignRight
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            // Cleaned as it is typed ("250 g" stands as 250), as the editor keeps it.
                            reader: Kit.CleanDecimal
                            value: lineRow.modelData.quantity
                            placeholder: "0"
                            semanticLabel: Tr.lang.t("menu.groups.editor.amount")
                            invalid: (lineRow.modelData.quantityError || "").length > 0
                            onEdited: (t) => card.form.setLineQuantity(card.optionIndex, lineRow.index, t)
                            onSubmitted: card.form.save()
                        }
                        Text {
                            visible: (lineRow.modelData.quantityError || "").length > 0
                            text: lineRow.modelData.quantityError || ""
                            font: Theme.small; color: Theme.errorText; textFormat: Text.PlainText
                        }
                    }
                    Text {
                        height: 44
                        verticalAlignment: Text.AlignVCenter
                        text: lineRow.modelData.unitWord || lineRow.modelData.unit || ""
                        font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                    }
                    Item {
                        width: removeLine.width; height: 44
                        DashIconButton {
                            id: removeLine
                            objectName: "removeLine-" + card.optionIndex + "-" + lineRow.index
                            anchors.verticalCenter: parent.verticalCenter
                            enabled: card.editable
                            icon.name: "trash-2"
                            label: Tr.lang.t("menu.groups.editor.removeLine")
                            onClicked: card.form.removeLine(card.optionIndex, lineRow.index)
                        }
                    }
                }
            }
            Row {
                visible: !card.option.labelled
                spacing: 12
                DashButton {
                    objectName: "addLine-" + card.optionIndex
                    variant: Kit.Ghost; size: Kit.Compact
                    icon.name: "plus"
                    enabled: card.editable
                    text: Tr.lang.t("menu.groups.editor.addLine")
                    onClicked: card.form.addLine(card.optionIndex)
                }
                Text {
                    visible: (card.option.cost || "").length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.lang.t("menu.groups.editor.cost") + " " + (card.option.cost || "")
                    font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                }
            }
        }
    }
}
