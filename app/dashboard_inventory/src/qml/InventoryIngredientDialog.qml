import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Creates an ingredient, or edits one: name, category (or a new one typed in
// place), unit, standard cost, supplier and, behind "More details", the
// description, pack, yield and density. A new ingredient may take reorder
// levels at each active branch. A number that cannot be read is marked and
// keeps the save button off.
DashDialog {
    id: dialog
    objectName: "inventoryIngredientDialog"
    property bool made: false
    property alias ingredientId: form.ingredientId
    maxWidth: 560
    // The name takes the first keys at every opening, new or edit.
    // Given as the dialog starts to open, not once its entrance has ended: on a
    // slow machine the entrance ends after typing in another field has begun,
    // and the focus taken then would carry the next keys to the name.
    onAboutToShow: { made = true; contentItem.item.nameField.input.forceActiveFocus() }

    IngredientDialogModel {
        id: form
        onSaved: (id) => dialog.close()
    }

    function invalidText(field) {
        return form.fieldErrors[field] ?? ""
    }

    // A number as typed; what still does not read as a number is marked by the form.
    component NumberInput: IngredientNumberInput {}

    // Made on the first opening and kept: a closed dialog costs its page
    // nothing when the page is built.
    contentItem: Loader {
        active: dialog.made
        sourceComponent: DashSurface {
            property alias nameField: nameInput
            title: form.editing ? Tr.lang.t("inventory.catalog.editTitle") : Tr.lang.t("inventory.catalog.newItem")
            subtitle: Tr.lang.t("inventory.catalog.title")
            actions: [
                DashButton { objectName: "ingredient-cancel"; variant: Kit.Outline; text: Kit.lang.text("common.cancel"); onClicked: dialog.close() },
                DashButton { objectName: "ingredient-save"; enabled: form.canSave; loading: form.saving || form.busy; text: Kit.lang.text("common.save")
                             Accessible.description: enabled ? "" : form.saveBlockedReason; onClicked: form.save() }
            ]

            Column {
                id: fields
                width: parent.width
                spacing: 12
                readonly property real half: (width - 12) / 2

                DashFormField {
                    width: parent.width
                    label: Tr.lang.t("inventory.catalog.name")
                    required: true
                    error: dialog.invalidText("name")
                    // Why Save waits while no name is typed.
                    description: form.name.trim().length === 0 ? form.saveBlockedReason : ""
                    DashTextInput { id: nameInput; objectName: "ingredient-name"; width: parent.width; autofocus: true; value: form.name; onEdited: (text) => form.name = text }
                }
                Row {
                    spacing: 12
                    Column {
                        width: fields.half
                        spacing: 8
                        DashFormField {
                            width: parent.width
                            label: Tr.lang.t("inventory.catalog.category")
                            DashSelect {
                                objectName: "ingredient-category"
                                width: parent.width
                                options: form.categories
                                value: form.shownCategoryId
                                placeholder: Tr.lang.t("inventory.catalog.category")
                                onChanged: (value) => form.categoryId = value
                            }
                        }
                        DashTextInput {
                            objectName: "ingredient-new-category"
                            visible: form.newCategory
                            autofocus: visible
                            width: parent.width
                            placeholder: Tr.lang.t("inventory.catalog.newCategoryName")
                            semanticLabel: Tr.lang.t("inventory.catalog.newCategoryName")
                            value: form.newCategoryName
                            onEdited: (text) => form.newCategoryName = text
                            onVisibleChanged: if (visible) forceActiveFocus()
                        }
                    }
                    DashFormField {
                        width: fields.half
                        label: Tr.lang.t("inventory.catalog.unit")
                        DashSelect { objectName: "ingredient-unit"; width: parent.width; enabled: form.units.length > 1; options: form.units; value: form.unit; onChanged: (value) => form.unit = value }
                    }
                }
                Rectangle {
                    objectName: "ingredient-unit-notice"
                    visible: form.unitChanged
                    width: parent.width
                    height: notice.implicitHeight + 16
                    radius: 8
                    color: Theme.colors.toneSoft(Theme.Warning)
                    Text {
                        id: notice
                        x: 12; y: 8
                        width: parent.width - 24
                        wrapMode: Text.Wrap
                        text: Tr.lang.t("inventory.catalog.unitChangeNotice")
                        font: Theme.small
                        color: Theme.colors.toneForeground(Theme.Warning)
                        textFormat: Text.PlainText
                    }
                }
                Row {
                    spacing: 12
                    DashFormField {
                        width: fields.half
                        label: Tr.lang.t("inventory.catalog.standardCost")
                        error: dialog.invalidText("cost") || costBox.refusal
                        NumberInput { id: costBox; objectName: "ingredient-cost"; reader: Kit.CostInputToPiastres; width: parent.width; placeholder: "—"; value: form.cost; onEdited: (text) => form.cost = text }
                    }
                    DashFormField {
                        width: fields.half
                        label: Tr.lang.t("inventory.catalog.supplier")
                        DashSelect {
                            objectName: "ingredient-supplier"
                            width: parent.width
                            searchable: true
                            searchHint: Kit.lang.text("common.search")
                            emptyText: Kit.lang.text("common.noResults")
                            options: form.suppliers
                            value: form.supplierId
                            placeholder: Tr.lang.t("inventory.catalog.noSupplier")
                            onChanged: (value) => form.supplierId = value
                        }
                    }
                }

                // More details: opening them changes nothing. A disclosure,
                // read expanded or collapsed.
                DashPressable {
                    objectName: "ingredient-advanced"
                    width: parent.width
                    height: 44
                    semanticLabel: Tr.lang.t("inventory.catalog.advanced")
                    expandable: true
                    expanded: form.advanced
                    onClicked: form.advanced = !form.advanced
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        DashIcon {
                            name: "chevron-down"
                            anchors.verticalCenter: parent.verticalCenter
                            rotation: form.advanced ? 180 : 0
                            Behavior on rotation { NumberAnimation { duration: Theme.motion(220) } }
                        }
                        Text { text: Tr.lang.t("inventory.catalog.advanced"); font: Theme.bodyStrong; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
                    }
                }
                Column {
                    visible: form.advanced
                    width: parent.width
                    spacing: 12
                    DashTextAreaField {
                        objectName: "ingredient-description"
                        width: parent.width
                        label: Tr.lang.t("inventory.catalog.description")
                        minLines: 2
                        maxLines: 4
                        value: form.description
                        onChanged: (text) => form.description = text
                    }
                    Row {
                        spacing: 12
                        DashFormField {
                            width: fields.half
                            label: Tr.lang.t("inventory.catalog.packUnit")
                            DashTextInput { objectName: "ingredient-pack-unit"; width: parent.width; placeholder: Tr.lang.t("inventory.catalog.packUnitPlaceholder"); value: form.packUnit; onEdited: (text) => form.packUnit = text }
                        }
                        DashFormField {
                            width: fields.half
                            label: Tr.lang.t("inventory.catalog.packSize")
                            error: dialog.invalidText("packSize") || packSizeBox.refusal
                            NumberInput { id: packSizeBox; objectName: "ingredient-pack-size"; reader: Kit.ParseNumberInput; width: parent.width; placeholder: "—"; value: form.packSize; onEdited: (text) => form.packSize = text }
                        }
                    }
                    Row {
                        spacing: 12
                        DashFormField {
                            width: fields.half
                            label: Tr.lang.t("inventory.catalog.yieldPct")
                            error: dialog.invalidText("yieldPct") || yieldPctBox.refusal
                            NumberInput { id: yieldPctBox; objectName: "ingredient-yield"; reader: Kit.ParseNumberInput; width: parent.width; placeholder: "100"; value: form.yieldPct; onEdited: (text) => form.yieldPct = text }
                        }
                        DashFormField {
                            width: fields.half
                            label: Tr.lang.t("inventory.catalog.density")
                            error: dialog.invalidText("density") || densityBox.refusal
                            NumberInput { id: densityBox; objectName: "ingredient-density"; reader: Kit.ParseNumberInput; width: parent.width; placeholder: "—"; value: form.density; onEdited: (text) => form.density = text }
                        }
                    }
                }

                // A new ingredient's reorder levels at each active branch.
                Rectangle {
                    objectName: "ingredient-pars"
                    visible: !form.editing && form.branchPars.length > 0
                    width: parent.width
                    height: pars.implicitHeight + 24
                    radius: 10
                    color: Theme.transparent
                    border.width: 1
                    border.color: Theme.divider
                    Column {
                        id: pars
                        x: 12; y: 12
                        width: parent.width - 24
                        spacing: 8
                        Text { width: parent.width; text: Tr.lang.t("inventory.catalog.perBranchPar"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                        Text { width: parent.width; text: Tr.lang.t("inventory.catalog.perBranchParHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                        Item {
                            width: parent.width
                            height: 18
                            Row {
                                anchors.right: parent.right
                                spacing: 8
                                Text { width: 96; horizontalAlignment: Text.AlignHCenter; text: Tr.lang.t("inventory.catalog.parMin"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                                Text { width: 96; horizontalAlignment: Text.AlignHCenter; text: Tr.lang.t("inventory.catalog.parMax"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                            }
                        }
                        Repeater {
                            model: form.branchPars.length
                            Item {
                                id: parRow
                                required property int index
                                readonly property var branch: form.branchPars[index] || ({})
                                readonly property string problem: branch.error || ""
                                width: pars.width
                                height: 40 + (problem.length > 0 ? parProblem.implicitHeight + 4 : 0)
                                Text {
                                    anchors.left: parent.left
                                    y: (40 - height) / 2
                                    width: parent.width - 96 * 2 - 8 - 12
                                    // At the reading start, whatever the name's own direction.
                                    horizontalAlignment: Text.AlignLeft
                                    text: parRow.branch.name || ""
                                    font: Theme.body
                                    color: Theme.textPrimary
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    textFormat: Text.PlainText
                                }
                                Row {
                                    anchors.right: parent.right
                                    y: (40 - height) / 2
                                    spacing: 8
                                    NumberInput {
                                        objectName: "ingredient-par-min-" + (parRow.branch.id || "")
                                        reader: Kit.DashParseNumber
                                        width: 96
                                        invalid: parRow.problem.length > 0
                                        placeholder: "—"
                                        semanticLabel: (parRow.branch.name || "") + " · " + Tr.lang.t("inventory.catalog.parMin")
                                        value: parRow.branch.min || ""
                                        onEdited: (text) => form.setPar(parRow.branch.id, "min", text)
                                    }
                                    NumberInput {
                                        objectName: "ingredient-par-max-" + (parRow.branch.id || "")
                                        reader: Kit.DashParseNumber
                                        width: 96
                                        invalid: parRow.problem.length > 0
                                        placeholder: "—"
                                        semanticLabel: (parRow.branch.name || "") + " · " + Tr.lang.t("inventory.catalog.parMax")
                                        value: parRow.branch.max || ""
                                        onEdited: (text) => form.setPar(parRow.branch.id, "max", text)
                                    }
                                }
                                // Why the save was refused for this branch's levels.
                                DashFieldError {
                                    id: parProblem
                                    objectName: "ingredient-par-error-" + (parRow.branch.id || "")
                                    y: 44
                                    width: parent.width
                                    horizontalAlignment: Text.AlignLeft
                                    error: parRow.problem
                                }
                            }
                        }
                        Text { width: parent.width; text: form.unitLabel; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    }
                }
            }
        }
    }
}
