import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Catalog
import Palvo.Onboarding

// One option of the onboarding's group editor: names, extra price, active and
// default switches, and by the group's effect the ingredient it swaps in or
// the lines it deducts (a grid by size label when asked).
Rectangle {
    id: card
    property var option: ({})
    property int optionIndex: 0
    property OnbGroupEditorModel form
    readonly property bool phone: Theme.isPhone(Window.width > 0 ? Window.width : width)
    readonly property real inner: width - 24
    // Name and Arabic name share what the price, switches and remove button leave.
    readonly property real nameWidth: phone ? inner : Math.max(120, (inner - 112 - 300 - 36) / 2)
    // The option's own key: it stays with the option when one before it goes.
    objectName: option && option.key ? option.key : "grp-option-" + optionIndex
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
                objectName: "grp-option-name-" + card.optionIndex
                width: card.nameWidth
                label: Tr.lang.t("common.name")
                placeholder: Tr.lang.t("menu.groups.editor.optionNamePh")
                value: card.option.name
                errorText: card.option.nameError || ""
                onChanged: (t) => card.form.setOptionField(card.optionIndex, "name", t)
            }
            DashTextField {
                objectName: "grp-option-ar-" + card.optionIndex
                width: card.nameWidth
                label: Tr.lang.t("menu.groups.editor.arabicName")
                textDirection: Kit.RightToLeft
                value: card.option.nameAr
                onChanged: (t) => card.form.setOptionField(card.optionIndex, "nameAr", t)
            }
            DashTextField {
                objectName: "grp-option-price-" + card.optionIndex
                width: card.phone ? card.inner : 112
                label: Tr.lang.t("menu.groups.editor.priceAdds")
                mono: true
                textDirection: Kit.LeftToRight
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                // Cleaned as it is typed, as the editor keeps a price.
                reader: Kit.CleanDecimal
                money: true
                value: card.option.price
                errorText: card.option.priceError || ""
                onChanged: (t) => card.form.setOptionField(card.optionIndex, "price", t)
            }
            Row {
                spacing: 8
                height: card.phone ? 40 : 64
                DashSwitch {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 8
                    objectName: "grp-option-active-" + card.optionIndex
                    value: card.option.isActive
                    label: Tr.lang.t("common.active")
                    onChanged: (on) => card.form.setOptionField(card.optionIndex, "isActive", on)
                }
                Text { anchors.bottom: parent.bottom; anchors.bottomMargin: 12; text: Tr.lang.t("common.active"); font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText }
                DashSwitch {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 8
                    objectName: "grp-option-default-" + card.optionIndex
                    value: card.option.isDefault
                    label: Tr.lang.t("menu.groups.editor.isDefault")
                    onChanged: (on) => card.form.setOptionDefault(card.optionIndex, on)
                }
                Text { anchors.bottom: parent.bottom; anchors.bottomMargin: 12; text: Tr.lang.t("menu.groups.editor.isDefault"); font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText }
                DashIconButton {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 4
                    objectName: "grp-option-remove-" + card.optionIndex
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
                objectName: "grp-option-swap-" + card.optionIndex
                width: card.phone ? card.inner : Math.min(288, card.inner)
                searchable: true
                options: card.form.swapIngredientOptions
                value: card.option.swapIngredientId
                invalid: (card.option.swapError || "").length > 0
                semanticLabel: Tr.lang.t("menu.groups.editor.usesIngredient")
                searchHint: Tr.lang.t("common.search")
                emptyText: Tr.lang.t("common.noResults")
                onChanged: (value) => card.form.setOptionField(card.optionIndex, "swapIngredientId", value)
            }
            Text {
                visible: text.length > 0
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
                    objectName: "grp-option-per-size-" + card.optionIndex
                    value: card.option.labelled
                    label: Tr.lang.t("modeling.options.perSize")
                    onChanged: (on) => card.form.setPerSize(card.optionIndex, on)
                }
                Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("modeling.options.perSize"); font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText }
            }
            MenuLabelGrid {
                objectName: "grp-option-grid-" + card.optionIndex
                visible: card.option.labelled
                width: card.inner
                grid: card.option.grid || ({ columns: [], rows: [], addable: [] })
                onCellEdited: (key, ingredient, text) => card.form.gridSetCell(card.optionIndex, key, ingredient, text)
                onRowAdded: (ingredient) => card.form.gridAddRow(card.optionIndex, ingredient)
                onRowRemoved: (ingredient) => card.form.gridRemoveRow(card.optionIndex, ingredient)
                onLabelAdded: (label) => card.form.gridAddLabel(card.optionIndex, label)
                onLabelRemoved: (key) => card.form.gridRemoveLabel(card.optionIndex, key)
            }
            Text {
                visible: card.option.labelled && text.length > 0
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
                // By count, as the cards: a line's fields stay while its quantity is typed.
                model: card.option.labelled || !card.option.lines ? 0 : card.option.lines.length
                delegate: Flow {
                    id: lineRow
                    required property int index
                    readonly property var modelData: card.option.lines[index] || ({})
                    width: card.inner
                    spacing: 8
                    Column {
                        width: card.phone ? card.inner : Math.min(288, card.inner - 200)
                        spacing: 2
                        DashSelect {
                            objectName: "grp-line-" + card.optionIndex + "-" + lineRow.index
                            width: parent.width
                            searchable: true
                            options: card.form.ingredientOptions
                            value: lineRow.modelData.ingredientId
                            invalid: (lineRow.modelData.ingredientError || "").length > 0
                            semanticLabel: Tr.lang.t("recipes.ingredient")
                            searchHint: Tr.lang.t("common.search")
                            emptyText: Tr.lang.t("common.noResults")
                            onChanged: (value) => card.form.setLineIngredient(card.optionIndex, lineRow.index, value)
                        }
                        Text {
                            visible: text.length > 0
                            text: lineRow.modelData.ingredientError || ""
                            font: Theme.small; color: Theme.errorText; textFormat: Text.PlainText
                        }
                    }
                    Column {
                        width: 128
                        spacing: 2
                        DashTextInput {
                            objectName: "grp-line-qty-" + card.optionIndex + "-" + lineRow.index
                            width: parent.width
                            mono: true
                            textDirection: Kit.LeftToRight
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            // Cleaned as it is typed ("250 g" stands as 250), as the editor keeps it.
                            reader: Kit.CleanDecimal
                            value: lineRow.modelData.quantity
                            placeholder: "0"
                            semanticLabel: Tr.lang.t("menu.groups.editor.amount")
                            invalid: (lineRow.modelData.quantityError || "").length > 0
                            trailingItem: Component {
                                Text { text: lineRow.modelData.unitWord; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                            }
                            onEdited: (t) => card.form.setLineQuantity(card.optionIndex, lineRow.index, t)
                        }
                        Text {
                            visible: text.length > 0
                            text: lineRow.modelData.quantityError || ""
                            font: Theme.small; color: Theme.errorText; textFormat: Text.PlainText
                        }
                    }
                    DashIconButton {
                        objectName: "grp-line-remove-" + card.optionIndex + "-" + lineRow.index
                        icon.name: "trash-2"
                        label: Tr.lang.t("menu.groups.editor.removeLine")
                        onClicked: card.form.removeLine(card.optionIndex, lineRow.index)
                    }
                }
            }
            Row {
                // A column places by x alone: the anchor follows the reading start.
                anchors.left: parent.left
                visible: !card.option.labelled
                spacing: 12
                DashButton {
                    objectName: "grp-add-line-" + card.optionIndex
                    variant: Kit.Ghost; size: Kit.Compact
                    icon.name: "plus"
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
