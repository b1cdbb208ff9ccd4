import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Onboarding

// The small form of a step (a branch, a payment method, an ingredient, a
// category or a menu item), centred over a scrim; `finished()` when it
// closes, saved or not.
T.Popup {
    id: dialog
    objectName: "onbQuickAdd"
    property string kind
    // The recipes step: the item whose recipe the form edits.
    property string itemId
    signal finished()

    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(512, (parent ? parent.width : 512) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
    implicitHeight: contentItem ? contentItem.implicitHeight : 0
    padding: 0
    clip: true
    T.Overlay.modal: Rectangle { color: Theme.scrim }
    background: Rectangle { radius: 12; color: Theme.background; border.width: 1; border.color: Theme.divider }
    onClosed: finished()

    contentItem: Loader {
        // A fresh form each time the dialog opens.
        active: dialog.visible
        sourceComponent: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 16
            readonly property real inner: dialog.width - 48

            QuickAddModel {
                id: form
                kind: dialog.kind
                itemId: dialog.itemId
                onSaved: dialog.close()
            }

            Text {
                width: parent.inner
                wrapMode: Text.Wrap
                text: Tr.lang.t("onboarding.quick." + dialog.kind + ".title", "", { name: form.name })
                font: Theme.paneTitle; color: Theme.textPrimary
            }
            // Payment methods: the identifier the tills use.
            DashTextField {
                visible: dialog.kind === "payment_methods"
                objectName: "pm-id"
                width: parent.inner
                label: Tr.lang.t("onboarding.quick.identifier")
                description: Tr.lang.t("onboarding.quick.identifierHint")
                mono: true
                textDirection: Kit.LeftToRight
                value: form.identifier
                errorText: form.errors.identifier ? form.errors.identifier : ""
                onChanged: (text) => form.identifier = text
            }
            Row {
                visible: dialog.kind !== "recipes"
                width: parent.inner
                spacing: 12
                DashTextField {
                    objectName: "quickName"
                    width: dialog.kind === "branch" || dialog.kind === "ingredients" ? parent.width : (parent.width - 12) / 2
                    label: Tr.lang.t(dialog.kind === "payment_methods" ? "onboarding.quick.labelEn" : "common.name")
                    value: form.name
                    autofocus: true
                    errorText: form.errors.name ? form.errors.name : ""
                    onChanged: (text) => form.name = text
                    onSubmitted: form.save()
                }
                DashTextField {
                    visible: dialog.kind !== "branch" && dialog.kind !== "ingredients"
                    width: (parent.width - 12) / 2
                    label: Tr.lang.t(dialog.kind === "payment_methods" ? "onboarding.quick.labelAr" : "onboarding.quick.arabicName")
                    value: form.nameAr
                    textDirection: Kit.RightToLeft
                    onChanged: (text) => form.nameAr = text
                    onSubmitted: form.save()
                }
            }
            DashTextField {
                visible: dialog.kind === "branch"
                width: parent.inner
                label: Tr.lang.t("onboarding.quick.address")
                value: form.address
                onChanged: (text) => form.address = text
            }
            DashSelectField {
                visible: dialog.kind === "ingredients" || dialog.kind === "menu_items"
                objectName: "quickCategory"
                width: parent.inner
                label: Tr.lang.t("onboarding.quick.category")
                placeholder: Tr.lang.t("onboarding.quick.category")
                options: form.categories
                value: form.categoryId
                errorText: form.errors.category ? form.errors.category : ""
                onChanged: (v) => form.categoryId = v
            }
            Row {
                visible: dialog.kind === "ingredients"
                width: parent.inner
                spacing: 12
                DashSelectField {
                    objectName: "quickUnit"
                    width: (parent.width - 12) / 2
                    label: Tr.lang.t("onboarding.quick.unit")
                    options: form.units.map(function (u) { return { value: u, label: Tr.lang.t("onboarding.units." + u) } })
                    value: form.unit
                    onChanged: (v) => form.unit = v
                }
                DashTextField {
                    objectName: "quickCost"
                    width: (parent.width - 12) / 2
                    label: Tr.lang.t("onboarding.quick.costPerUnit")
                    placeholder: "—"
                    textDirection: Kit.LeftToRight
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    value: form.cost
                    onChanged: (text) => form.cost = text
                }
            }
            DashTextField {
                visible: dialog.kind === "menu_items"
                objectName: "quickPrice"
                width: parent.inner
                label: Tr.lang.t("onboarding.quick.price")
                textDirection: Kit.LeftToRight
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                value: form.price
                errorText: form.errors.price ? form.errors.price : ""
                onChanged: (text) => form.price = text
                onSubmitted: form.save()
            }
            // Menu items: the recipe of the item's one size, a row per ingredient.
            Column {
                visible: dialog.kind === "menu_items" || dialog.kind === "recipes"
                width: parent.inner
                spacing: 8
                Text { visible: dialog.kind === "menu_items"; text: Tr.lang.t("onboarding.quick.recipe"); font: Theme.bodyStrong; color: Theme.textPrimary }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: Tr.lang.t("onboarding.quick.recipeHint")
                    font: Theme.small; color: Theme.textMuted
                }
                // By count: typing in a row does not rebuild the rows.
                Repeater {
                    model: form.recipeCount
                    Row {
                        id: line
                        required property int index
                        readonly property var row: form.recipe[index]
                        width: parent.width
                        spacing: 8
                        DashSelectField {
                            objectName: "recipeIngredient-" + line.index
                            width: parent.width - qty.width - lineCost.width - remove.width - 24
                            label: Tr.lang.t("onboarding.quick.ingredient")
                            options: form.ingredients
                            value: line.row ? line.row.ingredientId : ""
                            onChanged: (v) => form.setRecipeIngredient(line.index, v)
                        }
                        DashTextField {
                            id: qty
                            objectName: "recipeQty-" + line.index
                            width: 110
                            label: Tr.lang.t("onboarding.quick.quantity") + (line.row && line.row.unit.length > 0 ? " (" + line.row.unit + ")" : "")
                            textDirection: Kit.LeftToRight
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            value: line.row ? line.row.quantity : ""
                            onChanged: (text) => form.setRecipeQuantity(line.index, text)
                        }
                        // The line's cost by the menu's rules; "—" until it can be worked out.
                        Text {
                            id: lineCost
                            objectName: "recipeCost-" + line.index
                            width: 84
                            height: qty.height
                            verticalAlignment: Text.AlignBottom
                            bottomPadding: 12
                            text: line.row && line.row.cost !== undefined && line.row.cost !== null ? Kit.lang.money(line.row.cost) : "\u2014"
                            font: Theme.small; color: Theme.textSecondary
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        DashIconButton {
                            id: remove
                            anchors.bottom: parent.bottom
                            icon.name: "x"
                            label: Tr.lang.t("onboarding.quick.removeLine")
                            onClicked: form.removeRecipeLine(line.index)
                        }
                    }
                }
                // The estimate of the whole recipe, and its food cost against the price.
                Row {
                    objectName: "recipeEstimate"
                    visible: form.recipeCount > 0 && form.costing.estimate !== undefined && form.costing.estimate !== null
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Tr.lang.t(form.costing.incomplete ? "onboarding.quick.estimatePartial" : "onboarding.quick.estimate", "",
                                        { cost: form.costing.estimate !== undefined && form.costing.estimate !== null ? Kit.lang.money(form.costing.estimate) : "" })
                        font: Theme.small; color: Theme.textPrimary
                        textFormat: Text.PlainText
                    }
                    DashFoodCostChip {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: form.costing.tone.length > 0
                        cost: form.costing.estimate || 0
                        price: form.costing.price || 0
                    }
                }
                Text {
                    visible: text.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: form.errors.recipe ? form.errors.recipe : ""
                    font: Theme.small; color: Theme.errorText
                }
                DashButton {
                    objectName: "recipeAddLine"
                    variant: Kit.Outline; size: Kit.Compact
                    icon.name: "plus"
                    text: Tr.lang.t("onboarding.quick.addLine")
                    enabled: form.ingredients.length > 0
                    onClicked: form.addRecipeLine()
                }
            }
            DashSelectField {
                objectName: "pm-icon"
                visible: dialog.kind === "payment_methods"
                width: parent.inner
                label: Tr.lang.t("settings.pm.icon")
                options: form.methodIcons.map(i => ({ value: i.value, icon: i.glyph, label: Tr.lang.t("settings.pm.iconLabel." + i.value) }))
                value: form.icon
                onChanged: (v) => form.icon = v
            }
            DashFormField {
                visible: dialog.kind === "payment_methods"
                width: parent.inner
                label: Tr.lang.t("settings.pm.color")
                Flow {
                    objectName: "pm-colors"
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: form.methodColors
                        delegate: DashPressable {
                            id: swatch
                            required property string modelData
                            objectName: "pm-color-" + modelData
                            width: 40; height: 40
                            semanticLabel: modelData
                            selected: form.color === modelData
                            onActivated: form.color = swatch.modelData
                            contentItem: Rectangle {
                                radius: 20
                                color: swatch.modelData
                                border.width: swatch.visualFocus ? 2 : 0
                                border.color: Theme.textPrimary
                                DashIcon { visible: swatch.selected; anchors.centerIn: parent; name: "check"; size: 16; color: Theme.onPrimary }
                            }
                        }
                    }
                }
            }
            DashSwitchField {
                visible: dialog.kind === "payment_methods"
                width: parent.inner
                title: Tr.lang.t("onboarding.quick.acceptsCash")
                value: form.isCash
                onChanged: (on) => form.isCash = on
            }
            DashSwitchField {
                visible: dialog.kind === "payment_methods"
                width: parent.inner
                title: Tr.lang.t("common.active")
                value: form.isActive
                onChanged: (on) => form.isActive = on
            }
            DashSwitchField {
                visible: dialog.kind === "payment_methods"
                width: parent.inner
                title: Tr.lang.t("onboarding.quick.visibleInIntegrations")
                value: form.visibleInIntegrations
                onChanged: (on) => form.visibleInIntegrations = on
            }
            Row {
                width: parent.inner
                spacing: 8
                layoutDirection: Qt.RightToLeft
                DashButton {
                    objectName: "quickSave"
                    text: Tr.lang.t("common.save")
                    loading: form.saving
                    enabled: form.canSave
                    onClicked: form.save()
                }
                DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
            }
        }
    }
}
