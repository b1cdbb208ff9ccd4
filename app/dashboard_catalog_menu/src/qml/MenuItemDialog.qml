import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The item dialog: names, category, active switch, image, one price or
// named sizes, and add-ons; Save runs the dialog model's save steps. With an
// `itemId` it edits that item, starting from what is stored.
MenuDialogFrame {
    id: dialog
    objectName: "menuItemDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property string categoryId
    property string itemId
    // The texts of the price checks and whether messages follow the typing
    // after the first Save (see the model); the menu keeps the defaults.
    property alias priceMessages: form.priceMessages
    property alias followErrors: form.followErrors
    maxWidth: 672

    onAboutToShow: {
        body.contentY = 0
        form.itemId = dialog.itemId
        form.reset()
        recipe.model.restart()
        if (dialog.itemId.length === 0) form.categoryId = dialog.categoryId
        // The name is where a new item starts; given as the dialog starts to
        // open, since its entrance can end after typing elsewhere has begun.
        nameField.forceActiveFocus()
    }

    ItemDialogModel {
        id: form
        onSaved: dialog.done(true)
    }

    MenuCategoryDialog {
        id: categoryDialog
        onFinished: (reply) => { if (reply && reply.id) form.categoryId = reply.id }
    }

    // The header and the buttons stay in view; the form between them scrolls.
    contentItem: Column {
        id: frameColumn
        // The overlay is outside the page: the dialog mirrors itself in Arabic.
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        Item {
            id: header
            width: frameColumn.width
            height: headerText.implicitHeight + 40
            // Texts take the full width so that their alignment follows the reading direction.
            Column {
                id: headerText
                x: 24; y: 24
                width: header.width - 48 - closeButton.width - 8
                spacing: 4
                Text { id: dialogTitle; width: parent.width; text: Tr.lang.t(form.editing ? "menu.editItem" : "menu.newItem"); font: Theme.paneTitle; color: Theme.textPrimary }
                Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("menu.itemDesc"); font: Theme.small; color: Theme.textMuted }
            }
            Item { id: closeButton; anchors.right: parent.right; anchors.rightMargin: 12; y: 12; width: 32; height: 32 }  // the dialog frame's close mark stands here
        }
        Flickable {
            id: body
            objectName: "itemDialogBody"
            width: frameColumn.width
            height: Math.min(content.implicitHeight,
                             Math.max(120, (dialog.parent ? dialog.parent.height - 32 : 720) - header.height - footer.height))
            contentHeight: content.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
        Column {
            id: content
            width: parent.width
            leftPadding: 24; rightPadding: 24; bottomPadding: 16
            spacing: 16
            Row {
                width: content.width - 48
                spacing: 12
                DashFormField {
                    width: (parent.width - 12) / 2
                    label: Tr.lang.t("common.name")
                    error: form.nameError.length > 0 ? Tr.lang.t(form.nameError) : ""
                    reserveMessage: true
                    DashTextInput {
                        id: nameField
                        objectName: "itemName"
                        width: parent.width
                        value: form.name
                        // The English name reads left to right whatever the page's direction.
                        textDirection: Kit.LeftToRight
                        onEdited: (text) => form.name = text
                        onSubmitted: form.save()
                    }
                }
                DashFormField {
                    width: (parent.width - 12) / 2
                    label: Kit.lang.text("bilingualField.arabicLabel", { label: Tr.lang.t("common.name") })
                    DashTextInput {
                        objectName: "itemNameAr"
                        width: parent.width
                        value: form.nameAr
                        textDirection: Kit.RightToLeft
                        onEdited: (text) => form.nameAr = text
                        onSubmitted: form.save()
                    }
                }
            }
            MenuBilingualField {
                objectName: "itemDescription"
                width: content.width - 48
                multiline: true
                label: Tr.lang.t("common.description")
                value: form.description
                arabicValue: form.descriptionAr
                onEdited: (text) => form.description = text
                onArabicEdited: (text) => form.descriptionAr = text
            }
            Row {
                width: content.width - 48
                spacing: 12
                // The category's field frames its choice alone: its error is
                // the choice's, not the new category button's beside it.
                Row {
                    width: (parent.width - 12) / 2
                    spacing: 8
                    DashFormField {
                        id: categoryField
                        width: parent.width - (newCategory.visible ? newCategory.width + 8 : 0)
                        label: Tr.lang.t("common.category")
                        error: form.categoryError.length > 0 ? Tr.lang.t(form.categoryError) : ""
                        reserveMessage: true
                        DashSelect {
                            id: categoryChoice
                            objectName: "itemCategory"
                            width: parent.width
                            placeholder: Tr.lang.t("menu.selectCategory")
                            options: form.categoryOptions
                            value: form.categoryId
                            invalid: form.categoryError.length > 0
                            onChanged: (value) => form.categoryId = value
                        }
                    }
                    // A category made on the spot becomes the item's; it stands
                    // level with the choice.
                    DashIconButton {
                        id: newCategory
                        objectName: "itemNewCategory"
                        visible: form.caps.canCreateCategories
                        y: { categoryField.height; categoryChoice.height; return categoryChoice.mapToItem(parent, 0, 0).y + (categoryChoice.height - height) / 2 }
                        icon.name: "plus"
                        label: Tr.lang.t("menu.newCategory")
                        onClicked: { categoryDialog.categoryId = ""; categoryDialog.open() }
                    }
                }
                Item {
                    width: (parent.width - 12) / 2; height: 60
                    Row {
                        anchors.bottom: parent.bottom
                        spacing: 8
                        DashSwitch {
                            objectName: "itemActive"
                            value: form.active
                            label: Tr.lang.t("common.active")
                            onChanged: (on) => form.active = on
                        }
                        Text { text: Tr.lang.t("common.active"); font: Theme.body; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }
            // A new item's picture is held here and uploaded once the item
            // exists; a stored item's is sent (or removed) at once.
            DashSectionHeader { width: content.width - 48; title: Tr.lang.t("menu.itemImage") }
            // A full-width holder: the box sits at the reading start in both directions.
            Item {
                width: content.width - 48
                height: imageField.implicitHeight
                DashImageUploader {
                    id: imageField
                    objectName: "itemImage"
                    anchors.left: parent.left
                    width: 200
                    maxBytes: 5242880
                    enabled: !form.editing || form.caps.canEditItems
                    imageUrl: form.imageUrl
                    // A Binding rather than a plain one: the box clears its own
                    // copy on removal, and the next held file must show again.
                    Binding on localUrl { value: form.pickedImageUrl }
                    uploading: form.imageBusy
                    hint: Tr.lang.t(form.editing ? "menu.imageHint" : "menu.imageAfterSave")
                    error: form.imageFailure.length > 0 ? form.imageFailure
                         : form.imageError.length > 0 ? Tr.lang.t(form.imageError) : ""
                    canRemove: form.canRemoveImage
                    onPickRequested: form.chooseImage()
                    // The box's own remove spinner ends here; a stored item's
                    // removal shows as busy (`uploading`) until the service answers.
                    onRemoveRequested: { form.clearImage(); imageField.removing = false }
                }
            }
            DashSectionHeader {
                width: content.width - 48
                icon: "ruler"
                title: form.singlePrice ? Tr.lang.t("menu.priceSection") : Tr.lang.t("menu.sizes")
                DashButton {
                    objectName: "itemAddSize"
                    variant: Kit.Outline; size: Kit.Compact
                    icon.name: "plus"
                    text: Tr.lang.t("menu.addSize")
                    onClicked: form.addSize()
                }
            }
            // One tinted box per size (the one price, or each named size).
            Repeater {
                model: form.sizeKeys
                delegate: Rectangle {
                    id: sizeBox
                    required property var modelData
                    readonly property int key: modelData
                    readonly property var row: form.sizes.find(s => s.key === key) || ({})
                    objectName: "item-size-" + key
                    width: content.width - 48
                    height: sizeColumn.implicitHeight + 24
                    radius: 12
                    color: Theme.surfaceSunken
                    border.width: 1
                    border.color: Theme.border
                    Column {
                        id: sizeColumn
                        x: 12; y: 12
                        width: sizeBox.width - 24
                        spacing: 8
                        Row {
                            width: parent.width
                            spacing: 12
                            DashFormField {
                                visible: !form.singlePrice
                                width: (parent.width - 60) / 2
                                label: Tr.lang.t("menu.sizeLabel")
                                error: sizeBox.row.labelError
                                reserveMessage: true
                                DashTextInput {
                                    width: parent.width
                                    value: sizeBox.row.label
                                    placeholder: Tr.lang.t("menu.sizeLabelPlaceholder")
                                    onEdited: (text) => form.setSizeLabel(sizeBox.key, text)
                                    onSubmitted: form.save()
                                }
                            }
                            DashFormField {
                                width: form.singlePrice ? parent.width : (parent.width - 60) / 2
                                label: Tr.lang.t("common.price") + " (" + Kit.lang.currencyLabel() + ")"
                                error: sizeBox.row.priceError
                                reserveMessage: true
                                MenuPriceInput {
                                    objectName: "sizePrice-" + sizeBox.key
                                    // The onboarding's copy cleans a price as it is typed and reads what is
                                    // left whole; the menu's reads the number a price starts with.
                                    reader: form.priceMessages.readsWhole === true ? Kit.CleanDecimal : Kit.JsParseFloat
                                    width: parent.width
                                    price: sizeBox.row.priceText
                                    onPriceEdited: (text) => form.setSizePrice(sizeBox.key, text)
                                    onSubmitted: form.save()
                                }
                            }
                            DashIconButton {
                                visible: !form.singlePrice
                                anchors.verticalCenter: parent.verticalCenter
                                icon.name: "trash-2"
                                label: Tr.lang.t("menu.removeSize")
                                enabled: form.sizes.length > 1
                                onClicked: form.removeSize(sizeBox.key)
                            }
                        }
                        PriceTaxHint { shown: form.singlePrice; width: parent.width }
                        Text {
                            visible: form.singlePrice
                            width: parent.width
                            text: Tr.lang.t("menu.addSizeHint")
                            wrapMode: Text.Wrap
                            font: Theme.small; color: Theme.textMuted
                        }
                    }
                }
            }
            Text {
                objectName: "item-sizes-error"
                visible: form.sizesError.length > 0
                width: content.width - 48
                text: form.sizesError.length > 0 ? Tr.lang.t(form.sizesError) : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.small; color: Theme.errorText
            }
            DashSectionHeader {
                visible: form.caps.canReadRecipes
                width: content.width - 48
                icon: "book-open"
                title: Tr.lang.t("menu.recipe")
                subtitle: Tr.lang.t("menu.recipeHint")
            }
            MenuRecipeBuilder {
                id: recipe
                objectName: "itemRecipe"
                visible: form.caps.canReadRecipes
                width: content.width - 48
                live: true
                sizes: form.recipeSizes
                prices: form.sizePrices
                // A stored item's recipe is where its editor starts.
                Binding on initialRows { when: form.editing; value: form.storedRecipe }
                Connections {
                    target: recipe.model
                    function onChanged(rows) { form.setRecipeRows(rows) }
                }
            }
            DashSectionHeader {
                width: content.width - 48
                icon: "cup-soda"
                title: Tr.lang.t("menu.addons")
                subtitle: Tr.lang.t("menu.addonsHint")
            }
            Text {
                visible: form.selectedAddons.length === 0
                width: content.width - 48
                text: Tr.lang.t("menu.addonsEmpty")
                font: Theme.small; color: Theme.textMuted
            }
            // What is chosen stays in view whatever the search shows.
            Flow {
                visible: form.selectedAddons.length > 0
                width: content.width - 48
                spacing: 6
                Repeater {
                    model: form.selectedAddons
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "addon-chip-" + modelData.id
                        height: 30
                        width: chipRow.implicitWidth + 16
                        radius: 15
                        color: Theme.surfaceSunken
                        border.width: 1
                        border.color: Theme.border
                        Row {
                            id: chipRow
                            anchors.verticalCenter: parent.verticalCenter
                            x: 10
                            spacing: 2
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.name
                                textFormat: Text.PlainText
                                font: Theme.small; color: Theme.textPrimary
                            }
                            DashIconButton {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 24; height: 24
                                icon.name: "x"
                                iconSize: 12
                                label: Tr.lang.t("common.remove")
                                onActivated: form.toggleAddon(modelData.id)
                            }
                        }
                    }
                }
            }
            Rectangle {
                id: addonBox
                width: content.width - 48
                height: addonSearch.height + 1 + addonList.height
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: Theme.border
                DashSearchInput {
                    id: addonSearch
                    objectName: "addon-search"
                    x: 8; y: 8
                    width: parent.width - 16
                    placeholder: Tr.lang.t("menu.searchAddons")
                    value: form.addonSearch
                    onSearched: (text) => form.addonSearch = text
                }
                Rectangle { y: addonSearch.y + addonSearch.height + 8; width: parent.width; height: 1; color: Theme.divider }
                Flickable {
                    id: addonList
                    y: addonSearch.y + addonSearch.height + 9
                    width: parent.width
                    height: Math.min(208, Math.max(48, addonGroupsColumn.implicitHeight + 16))
                    contentHeight: addonGroupsColumn.implicitHeight + 16
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    Column {
                        id: addonGroupsColumn
                        x: 12; y: 8
                        width: addonList.width - 24
                        spacing: 10
                        Repeater {
                            model: form.addonGroups
                            delegate: Column {
                                required property var modelData
                                objectName: "addon-group-" + modelData.type
                                width: addonGroupsColumn.width
                                spacing: 6
                                Item {
                                    width: parent.width
                                    height: Math.max(groupTitle.implicitHeight, groupAll.implicitHeight)
                                    Text {
                                        id: groupTitle
                                        anchors.verticalCenter: parent.verticalCenter
                                        anchors.left: parent.left
                                        width: parent.width - groupAll.width - 8
                                        text: modelData.title + "  (" + Kit.lang.number(modelData.count) + ")"
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: Theme.smallStrong; color: Theme.textSecondary
                                    }
                                    DashButton {
                                        id: groupAll
                                        objectName: "addon-group-all-" + modelData.type
                                        anchors.verticalCenter: parent.verticalCenter
                                        anchors.right: parent.right
                                        variant: Kit.Link
                                        size: Kit.Compact
                                        implicitHeight: 28
                                        text: Kit.lang.text(modelData.allSelected ? "common.deselectAll" : "common.selectAll")
                                        onActivated: form.toggleGroup(modelData.type)
                                    }
                                }
                                Flow {
                                    width: parent.width
                                    spacing: 6
                                    Repeater {
                                        model: modelData.addons
                                        delegate: DashCheckChip {
                                            required property var modelData
                                            objectName: "addon-pick-" + modelData.id
                                            text: modelData.name
                                            value: modelData.selected
                                            onChanged: form.toggleAddon(modelData.id)
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Text {
                        objectName: "addon-no-match"
                        visible: form.addonGroups.length === 0
                        anchors.centerIn: parent
                        text: Tr.lang.t("menu.noAddonsMatch")
                        font: Theme.small; color: Theme.textMuted
                    }
                }
            }
            Row {
                objectName: "addon-groups-missing"
                visible: form.groupsMissing
                width: content.width - 48
                spacing: 8
                PalvoFitText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(naturalWidth, parent.width - (groupsRetry.visible ? groupsRetry.width + 8 : 0))
                    text: Tr.lang.t("menu.addonGroupsNotReady")
                    wrapMode: Text.Wrap
                    font: Theme.small; color: Theme.errorText
                }
                DashButton {
                    id: groupsRetry
                    objectName: "addon-groups-retry"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: form.groupsFailed
                    variant: Kit.Link
                    size: Kit.Compact
                    loading: form.groupsLoading
                    text: Tr.lang.t("common.retry")
                    onActivated: form.retryGroups()
                }
            }
        }
        }
        Rectangle { width: frameColumn.width; height: 1; color: Theme.divider }
        Item {
            id: footer
            width: frameColumn.width
            height: 68
            // At the end, cancel then save: Tab reaches them as they read.
            Row {
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 24
                spacing: 8
                DashButton {
                    variant: Kit.Outline
                    text: Tr.lang.t("common.cancel")
                    onClicked: dialog.close()
                }
                DashButton {
                    objectName: "itemSave"
                    text: Tr.lang.t("common.save")
                    loading: form.saving
                    enabled: form.editing ? form.caps.canEditItems : form.caps.canCreateItems
                    onClicked: form.save()
                }
            }
        }
    }
}
