import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Onboarding

// The small form of a step (a branch, a payment method, an ingredient or a
// category), in a kit dialog; `finished()` when it closes, saved or not.
DashDialog {
    id: dialog
    objectName: "onbQuickAdd"
    property string kind
    signal finished()

    maxWidth: kind === "payment_methods" ? 480 : 512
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
                onSaved: dialog.close()
            }

            // The heading leaves the dialog's close mark its corner.
            Item {
                width: parent.inner
                height: heading.implicitHeight
                Column {
                    id: heading
                    width: parent.width - 32
                    spacing: 4
                    // The menu's own words for a new category and a new ingredient.
                    Text {
                        id: dialogTitle
                        width: parent.width
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        wrapMode: Text.Wrap
                        text: dialog.kind === "categories" ? Tr.lang.t("menu.newCategory")
                            : dialog.kind === "ingredients" ? Tr.lang.t("recipes.createIngredient")
                            : dialog.kind === "payment_methods" ? Tr.lang.t("settings.pm.newTitle")
                            : Tr.lang.t("onboarding.quick." + dialog.kind + ".title", "", { name: form.name })
                        textFormat: Text.PlainText
                        font: Theme.paneTitle; color: Theme.textPrimary
                    }
                    // The dialog is named by this heading for a screen reader.
                    Binding { target: dialog; property: "title"; value: dialogTitle.text }
                    Text {
                        visible: dialog.kind !== "branch"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: dialog.kind === "categories" ? Tr.lang.t("menu.categoryDesc")
                            : dialog.kind === "ingredients" ? Tr.lang.t("recipes.subtitle")
                            : Tr.lang.t("settings.paymentMethodsHint")
                        textFormat: Text.PlainText
                        font: Theme.small; color: Theme.textMuted
                    }
                }
            }
            // Payment methods: the identifier the tills use.
            DashTextField {
                visible: dialog.kind === "payment_methods"
                objectName: "pm-id"
                width: parent.inner
                label: Tr.lang.t("settings.pm.id")
                description: Tr.lang.t("settings.pm.idHint")
                placeholder: "e.g. visa_card"
                mono: true
                textDirection: Kit.LeftToRight
                value: form.identifier
                errorText: form.errors.identifier ? form.errors.identifier : ""
                onChanged: (text) => form.identifier = text
            }
            // A category's name in both languages, side by side on a wide window.
            DashBilingualField {
                visible: dialog.kind === "categories"
                objectName: "quickCategoryName"
                width: parent.inner
                label: Tr.lang.t("common.name")
                englishValue: form.name
                arabicValue: form.nameAr
                englishErrorText: form.errors.name ? form.errors.name : ""
                onEnglishChanged: (text) => form.name = text
                onArabicChanged: (text) => form.nameAr = text
            }
            // A payment method's two labels side by side, one above the other on a phone.
            Flow {
                visible: dialog.kind !== "categories"
                width: parent.inner
                spacing: 12
                readonly property real half: dialog.kind === "payment_methods" && !Theme.isPhone(Window.width > 0 ? Window.width : width)
                                             ? (width - 12) / 2 : width
                DashTextField {
                    objectName: "quickName"
                    width: parent.half
                    label: Tr.lang.t(dialog.kind === "payment_methods" ? "settings.pm.labelEn"
                                     : dialog.kind === "ingredients" ? "inventory.catalog.name" : "common.name")
                    placeholder: dialog.kind === "payment_methods" ? "Visa Card" : ""
                    value: form.name
                    autofocus: dialog.kind !== "categories"
                    errorText: form.errors.name ? form.errors.name : ""
                    onChanged: (text) => form.name = text
                    onSubmitted: form.save()
                }
                DashTextField {
                    objectName: "pm-label-ar"
                    visible: dialog.kind === "payment_methods"
                    width: parent.half
                    label: Tr.lang.t("settings.pm.labelAr")
                    placeholder: "فيزا"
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
            Row {
                visible: dialog.kind === "ingredients"
                width: parent.inner
                spacing: 12
                DashSelectField {
                    objectName: "quickCategory"
                    width: (parent.width - 12) / 2
                    label: Tr.lang.t("inventory.catalog.category")
                    placeholder: Tr.lang.t("inventory.catalog.category")
                    options: form.categories
                    value: form.categoryId
                    errorText: form.errors.category ? form.errors.category : ""
                    onChanged: (v) => form.categoryId = v
                }
                DashSelectField {
                    objectName: "quickUnit"
                    width: (parent.width - 12) / 2
                    label: Tr.lang.t("inventory.catalog.unit")
                    options: form.units.map(function (u) { return { value: u, label: Tr.lang.t("units." + u, u) } })
                    value: form.unit
                    onChanged: (v) => form.unit = v
                }
            }
            Row {
                visible: dialog.kind === "ingredients"
                width: parent.inner
                spacing: 12
                DashTextField {
                    objectName: "quickCost"
                    width: parent.width
                    label: Tr.lang.t("inventory.catalog.costPerUnit")
                    placeholder: "—"
                    textDirection: Kit.LeftToRight
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    // Cleaned as it is typed ("12.5 EGP" stands as 12.5), as the dialog keeps it.
                    reader: Kit.CleanDecimal
                    value: form.cost
                    errorText: form.errors.cost ? form.errors.cost : ""
                    onChanged: (text) => form.cost = text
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
                        model: form.methodSwatches
                        // Announced by its colour's name and as selected when chosen.
                        delegate: DashPressable {
                            id: swatch
                            required property var modelData
                            objectName: "pm-color-" + modelData.value
                            width: 40; height: 40
                            semanticLabel: modelData.name
                            selected: form.color === modelData.value
                            onActivated: form.color = swatch.modelData.value
                            contentItem: Rectangle {
                                radius: 20
                                color: swatch.modelData.value
                                border.width: swatch.visualFocus ? 2 : 0
                                border.color: Theme.textPrimary
                                DashIcon { visible: swatch.selected; anchors.centerIn: parent; name: "check"; size: 16; color: Theme.onPrimary }
                            }
                        }
                    }
                }
            }
            // The switches on cards: cash and active side by side (one above the
            // other on a phone), then what integrations see.
            Flow {
                visible: dialog.kind === "payment_methods"
                width: parent.inner
                spacing: 12
                readonly property real half: Theme.isPhone(Window.width > 0 ? Window.width : width) ? width : (width - 12) / 2
                OnbSwitchCard {
                    objectName: "pm-cash"
                    width: parent.half
                    height: Math.max(implicitHeight, activeCard.implicitHeight)
                    title: Tr.lang.t("settings.pm.acceptsCash")
                    hint: Tr.lang.t("settings.pm.acceptsCashHint")
                    value: form.isCash
                    onToggled: (on) => form.isCash = on
                }
                OnbSwitchCard {
                    id: activeCard
                    objectName: "pm-active"
                    width: parent.half
                    title: Tr.lang.t("common.active")
                    hint: Tr.lang.t("settings.pm.statusHint")
                    value: form.isActive
                    onToggled: (on) => form.isActive = on
                }
            }
            OnbSwitchCard {
                objectName: "pm-visible"
                visible: dialog.kind === "payment_methods"
                width: parent.inner
                title: Tr.lang.t("settings.pm.visibleInIntegrations")
                hint: Tr.lang.t("settings.pm.visibleInIntegrationsHint")
                value: form.visibleInIntegrations
                onToggled: (on) => form.visibleInIntegrations = on
            }
            DashActionRow {
                width: parent.inner
                DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                DashButton {
                    objectName: "quickSave"
                    text: Tr.lang.t("common.save")
                    loading: form.saving
                    enabled: form.canSave
                    onClicked: form.save()
                }
            }
        }
    }
}
