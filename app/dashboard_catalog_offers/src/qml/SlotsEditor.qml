import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Offers

// The combo's slots: one card per slot with its names, how many picks it
// takes, its choices with their surcharges and its default item; editors add,
// move and remove slots and choices.
Column {
    id: slotsEditor
    property ComboEditorModel editor
    spacing: 12

    // Rows keyed by each slot's local key: a typed character changes a card's
    // values, not the card, and a moved slot takes its card (what is typed in
    // it and its focus) along.
    Repeater {
        model: slotsEditor.editor.slotModel
        delegate: Rectangle {
            id: card
            required property int index
            required property var model
            readonly property var modelData: model.entry || ({})
            readonly property bool wide: width >= 480
            width: slotsEditor.width
            height: cardBody.implicitHeight + 24
            radius: 10
            color: Theme.transparent
            border.width: 1
            border.color: Theme.divider
            Accessible.role: Accessible.Grouping
            Accessible.name: modelData.title

            Column {
                id: cardBody
                x: 12; y: 12
                width: parent.width - 24
                spacing: 10
                Item {
                    width: parent.width
                    height: Math.max(titleColumn.implicitHeight, cardButtons.implicitHeight)
                    Column {
                        id: titleColumn
                        anchors.left: parent.left
                        width: parent.width - cardButtons.width - 8
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: card.modelData.title; elide: Text.ElideRight; font: Theme.bodyStrong; color: Theme.textPrimary; Accessible.role: Accessible.Heading; Accessible.name: text; textFormat: Text.PlainText }
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: card.modelData.picks; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    }
                    Row {
                        id: cardButtons
                        anchors.right: parent.right
                        visible: slotsEditor.editor.canEdit
                        DashIconButton { icon.name: "arrow-up"; label: Tr.lang.t("combos.slots.moveUp"); enabled: card.index > 0; onClicked: slotsEditor.editor.moveSlot(card.index, card.index - 1) }
                        DashIconButton { icon.name: "arrow-down"; label: Tr.lang.t("combos.slots.moveDown"); enabled: card.index < slotsEditor.editor.slotModel.count - 1; onClicked: slotsEditor.editor.moveSlot(card.index, card.index + 1) }
                        DashIconButton { objectName: "slotRemove" + card.index; icon.name: "trash-2"; label: Tr.lang.t("combos.slots.remove"); color: Theme.colors.toneForeground(Theme.Danger); onClicked: slotsEditor.editor.removeSlot(card.index) }
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    readonly property real nameWidth: card.wide ? (width - 160 - 24) / 2 : width
                    DashFormField {
                        width: parent.nameWidth
                        label: Tr.lang.t("combos.slots.name")
                        error: card.modelData.nameError
                        reserveMessage: true
                        DashTextInput {
                            objectName: "slotName" + card.index
                            width: parent.width; enabled: slotsEditor.editor.canEdit
                            value: card.modelData.name
                            placeholder: Tr.lang.t("combos.slots.namePlaceholder")
                            onEdited: (text) => slotsEditor.editor.setSlotField(card.index, "name", text)
                            onSubmitted: slotsEditor.editor.save()
                        }
                    }
                    DashFormField {
                        width: parent.nameWidth
                        label: Tr.lang.t("combos.slots.nameAr")
                        DashTextInput {
                            width: parent.width; enabled: slotsEditor.editor.canEdit
                            value: card.modelData.nameAr
                            placeholder: "مشروب"
                            textDirection: Kit.RightToLeft
                            onEdited: (text) => slotsEditor.editor.setSlotField(card.index, "nameAr", text)
                            onSubmitted: slotsEditor.editor.save()
                        }
                    }
                    Repeater {
                        model: [{ f: "min", invalid: card.modelData.minInvalid }, { f: "max", invalid: card.modelData.maxInvalid }]
                        delegate: DashFormField {
                            required property var modelData
                            width: card.wide ? 80 : parent.width
                            label: Tr.lang.t("combos.slots." + modelData.f)
                            error: modelData.invalid ? " " : ""
                            DashTextInput {
                                objectName: "slot_" + modelData.f + card.index
                                width: parent.width; enabled: slotsEditor.editor.canEdit
                                mono: true; textDirection: Kit.LeftToRight; inputMethodHints: Qt.ImhDigitsOnly; reader: Kit.JsNumber
                                // Digits (Latin or Arabic-Indic), a point and a minus: an edit with
                                // anything else is refused whole; the form keeps the digits in Latin.
                                value: card.modelData[modelData.f]
                                onEdited: (text) => slotsEditor.editor.setSlotField(card.index, modelData.f, text)
                                onSubmitted: slotsEditor.editor.save()
                            }
                        }
                    }
                }
                Text { visible: card.modelData.countError.length > 0; width: parent.width; text: card.modelData.countError; font: Theme.small; color: Theme.colors.toneForeground(Theme.Danger); wrapMode: Text.Wrap; textFormat: Text.PlainText }
                Text { visible: card.modelData.optional; width: parent.width; text: Tr.lang.t("combos.slots.optionalHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap }
                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("combos.slots.choices"); font: Theme.smallStrong; color: Theme.textSecondary }
                // Each choice's row keyed by the choice's local key, as the cards are.
                Repeater {
                    model: slotsEditor.editor.choiceModel(card.modelData.key || "")
                    delegate: Rectangle {
                        id: choiceRow
                        required property int index
                        required property var model
                        readonly property var modelData: model.entry || ({})
                        width: cardBody.width
                        height: choiceBody.implicitHeight + 12
                        radius: 8; color: Theme.transparent; border.width: 1
                        border.color: modelData.missing ? Theme.colors.toneForeground(Theme.Warning) : Theme.divider
                        Column {
                            id: choiceBody
                            x: 6; y: 6
                            width: parent.width - 12
                            spacing: 4
                            // Wide, one line: kind, choice, surcharge, remove. Narrow, the
                            // kind and the remove button share a line above the other two.
                            Flow {
                                id: choiceLine
                                readonly property bool wide: width >= 520
                                readonly property bool removable: slotsEditor.editor.canEdit
                                width: parent.width
                                spacing: 8
                                DashSegmentedControl {
                                    id: choiceTarget
                                    enabled: slotsEditor.editor.canEdit
                                    value: choiceRow.modelData.target
                                    options: [{ value: "item", label: Tr.lang.t("combos.choice.item") },
                                              { value: "category", label: Tr.lang.t("combos.choice.category") }]
                                    onChanged: (v) => slotsEditor.editor.setChoiceTarget(card.index, choiceRow.index, v)
                                }
                                Item {
                                    visible: !choiceLine.wide
                                    width: Math.max(0, choiceLine.width - choiceTarget.width - (choiceLine.removable ? narrowRemove.width + 16 : 8))
                                    height: 1
                                }
                                DashIconButton {
                                    id: narrowRemove
                                    objectName: "choiceRemoveAbove" + card.index + "_" + choiceRow.index
                                    visible: !choiceLine.wide && choiceLine.removable
                                    icon.name: "trash-2"; label: Tr.lang.t("combos.choice.remove")
                                    color: Theme.colors.toneForeground(Theme.Danger)
                                    onClicked: slotsEditor.editor.removeChoice(card.index, choiceRow.index)
                                }
                                DashSelect {
                                    objectName: "choiceTarget" + card.index + "_" + choiceRow.index
                                    width: choiceLine.wide ? choiceLine.width - choiceTarget.width - surchargeBox.width - (choiceLine.removable ? choiceRemove.width + 24 : 16)
                                                           : choiceLine.width - surchargeBox.width - 8
                                    enabled: slotsEditor.editor.canEdit
                                    invalid: choiceRow.modelData.targetError.length > 0
                                    searchable: choiceRow.modelData.target === "item"
                                    searchHint: Tr.lang.t("common.search")
                                    emptyText: Tr.lang.t("common.noResults")
                                    options: choiceRow.modelData.target === "item" ? slotsEditor.editor.itemOptions : slotsEditor.editor.categoryOptions
                                    value: choiceRow.modelData.targetId.length > 0 ? choiceRow.modelData.targetId : undefined
                                    placeholder: choiceRow.modelData.target === "item" ? Tr.lang.t("combos.choice.pickItem") : Tr.lang.t("combos.choice.pickCategory")
                                    semanticLabel: placeholder
                                    onChanged: (v) => slotsEditor.editor.setChoiceId(card.index, choiceRow.index, v)
                                }
                                // The surcharge box with its label beside it, level with the row.
                                Row {
                                    id: surchargeBox
                                    spacing: 8
                                    Text {
                                        objectName: "choiceSurchargeLabel" + card.index + "_" + choiceRow.index
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: Tr.lang.t("combos.choice.surcharge")
                                        font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                                    }
                                    DashTextInput {
                                        objectName: "choiceSurcharge" + card.index + "_" + choiceRow.index
                                        width: 112; enabled: slotsEditor.editor.canEdit
                                        mono: true; textDirection: Kit.LeftToRight; inputMethodHints: Qt.ImhFormattedNumbersOnly; reader: Kit.MoneyIn
                                        placeholder: "0"
                                        semanticLabel: Tr.lang.t("combos.choice.surcharge")
                                        // Marked, so a save refused for it is scrolled to.
                                        invalid: (choiceRow.modelData.surchargeError || "").length > 0
                                        value: choiceRow.modelData.surcharge
                                        onEdited: (text) => slotsEditor.editor.setChoiceSurcharge(card.index, choiceRow.index, text)
                                        onSubmitted: slotsEditor.editor.save()
                                    }
                                }
                                DashIconButton {
                                    id: choiceRemove
                                    objectName: "choiceRemove" + card.index + "_" + choiceRow.index
                                    visible: choiceLine.wide && choiceLine.removable
                                    icon.name: "trash-2"; label: Tr.lang.t("combos.choice.remove")
                                    color: Theme.colors.toneForeground(Theme.Danger)
                                    onClicked: slotsEditor.editor.removeChoice(card.index, choiceRow.index)
                                }
                            }
                            Text {
                                visible: text.length > 0
                                width: parent.width
                                text: [choiceRow.modelData.targetError || "", choiceRow.modelData.surchargeError || ""].filter(t => t.length > 0).join(" · ")
                                textFormat: Text.PlainText
                                font: Theme.small; color: Theme.colors.toneForeground(Theme.Danger); wrapMode: Text.Wrap
                            }
                            Row {
                                spacing: 8
                                anchors.left: parent.left
                                visible: choiceRow.modelData.inactive === true || choiceRow.modelData.categoryCount >= 0
                                DashBadge { visible: choiceRow.modelData.inactive === true; label: Tr.lang.t("common.inactive") }
                                Text {
                                    visible: choiceRow.modelData.categoryCount >= 0
                                    text: Tr.lang.t("combos.choice.categoryCount", "", { count: choiceRow.modelData.categoryCount }, choiceRow.modelData.categoryCount)
                                    font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                                }
                            }
                            // The sizes: which one the combo price includes, and the
                            // extra for each other size (blank charges the difference).
                            Flow {
                                objectName: "choiceSizes" + card.index + "_" + choiceRow.index
                                visible: choiceRow.modelData.sizeLabels >= 2
                                width: parent.width
                                spacing: 12
                                DashSelectField {
                                    objectName: "choiceIncluded" + card.index + "_" + choiceRow.index
                                    width: choiceLine.wide ? 192 : parent.width
                                    label: Tr.lang.t("combos.choice.includedSize")
                                    enabled: slotsEditor.editor.canEdit
                                    value: choiceRow.modelData.included || ""
                                    options: choiceRow.modelData.includedOptions || []
                                    onChanged: (v) => slotsEditor.editor.setChoiceIncludedSize(card.index, choiceRow.index, v)
                                }
                                Column {
                                    visible: (choiceRow.modelData.extras || []).length > 0
                                    width: choiceLine.wide ? parent.width - 192 - 12 : parent.width
                                    spacing: 6
                                    Text { width: parent.width; text: Tr.lang.t("combos.choice.otherSizes"); font: Theme.smallStrong; color: Theme.textSecondary }
                                    Flow {
                                        width: parent.width
                                        spacing: 8
                                        Repeater {
                                            model: (choiceRow.modelData.extras || []).length
                                            delegate: DashFormField {
                                                id: extraBox
                                                required property int index
                                                readonly property var extra: choiceRow.modelData.extras[index] || ({})
                                                width: 112
                                                label: extraBox.extra.display || ""
                                                // A text that is not an amount is marked at once.
                                                error: extraBox.extra.invalid === true ? " " : ""
                                                DashTextInput {
                                                    objectName: "sizeExtra" + card.index + "_" + choiceRow.index + "_" + extraBox.index
                                                    width: parent.width; enabled: slotsEditor.editor.canEdit
                                                    mono: true; textDirection: Kit.LeftToRight; inputMethodHints: Qt.ImhFormattedNumbersOnly; reader: Kit.MoneyIn
                                                    placeholder: extraBox.extra.placeholder || ""
                                                    semanticLabel: Tr.lang.t("combos.choice.sizeExtra", "", { size: extraBox.extra.display || "" })
                                                    value: extraBox.extra.text || ""
                                                    onEdited: (text) => slotsEditor.editor.setChoiceSizeExtra(card.index, choiceRow.index, extraBox.extra.label, text)
                                                    onSubmitted: slotsEditor.editor.save()
                                                }
                                            }
                                        }
                                    }
                                    Text { width: parent.width; text: Tr.lang.t("combos.choice.blankMeansDifference"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap }
                                }
                            }
                        }
                    }
                }
                Text { visible: card.modelData.choicesError.length > 0; width: parent.width; text: card.modelData.choicesError; font: Theme.small; color: Theme.colors.toneForeground(Theme.Danger); wrapMode: Text.Wrap; textFormat: Text.PlainText }
                Row {
                    anchors.left: parent.left
                    visible: slotsEditor.editor.canEdit
                    spacing: 8
                    DashButton { variant: Kit.Outline; size: Kit.Compact; icon.name: "tag"; text: Tr.lang.t("combos.slots.addItem"); onClicked: slotsEditor.editor.addChoice(card.index, "item") }
                    DashButton { variant: Kit.Outline; size: Kit.Compact; icon.name: "folder-tree"; text: Tr.lang.t("combos.slots.addCategory"); onClicked: slotsEditor.editor.addChoice(card.index, "category") }
                }
                Rectangle { width: parent.width; height: 1; color: Theme.divider }
                Flow {
                    width: parent.width
                    spacing: 12
                    DashSelectField {
                        objectName: "slotDefault" + card.index
                        width: card.wide ? (parent.width - 12) / 2 : parent.width
                        label: Tr.lang.t("combos.slots.default")
                        errorText: card.modelData.defaultError || ""
                        enabled: slotsEditor.editor.canEdit
                        value: card.modelData.defaultItemId || ""
                        options: card.modelData.defaultOptions || []
                        onChanged: (v) => slotsEditor.editor.setSlotField(card.index, "defaultItemId", v)
                    }
                    DashSelectField {
                        objectName: "slotDefaultSize" + card.index
                        visible: (card.modelData.defaultSizeOptions || []).length > 0
                        width: card.wide ? (parent.width - 12) / 2 : parent.width
                        label: Tr.lang.t("combos.slots.defaultSize")
                        enabled: slotsEditor.editor.canEdit
                        value: card.modelData.defaultSizeLabel || ""
                        options: card.modelData.defaultSizeOptions || []
                        onChanged: (v) => slotsEditor.editor.setSlotField(card.index, "defaultSizeLabel", v)
                    }
                }
                Text { width: parent.width; text: Tr.lang.t("combos.slots.defaultHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap }
            }
        }
    }
    Text { visible: slotsEditor.editor.slotListError.length > 0; width: parent.width; text: slotsEditor.editor.slotListError; font: Theme.small; color: Theme.colors.toneForeground(Theme.Danger); textFormat: Text.PlainText }
    DashButton {
        objectName: "slotAdd"
        anchors.left: parent.left
        visible: slotsEditor.editor.canEdit
        variant: Kit.Outline
        icon.name: "plus"
        text: Tr.lang.t("combos.slots.add")
        onClicked: slotsEditor.editor.addSlot()
    }
}
