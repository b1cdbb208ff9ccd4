import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Catalog
import Palvo.Menu

// Creates a packaging rule or edits one: its name, which sizes it matches
// (a category, a size label, an item, or any), whether it is active, and the
// packaging ingredients with their quantities.
MenuModelingEditor {
    id: dialog
    objectName: "menuRuleEditor"
    property string ruleId
    property alias form: form
    maxWidth: 672
    editor: form
    bodySpacing: 16
    saveName: "ruleSave"
    title: form.editing ? Tr.lang.t("modeling.packaging.edit") : Tr.lang.t("modeling.packaging.new")
    subtitle: Tr.lang.t("modeling.packaging.matchHelp")
    readonly property bool wide: (dialog.Window.width > 0 ? dialog.Window.width : dialog.bodyOuterWidth) >= 640
    readonly property real third: wide ? (dialog.bodyWidth - 24) / 3 : dialog.bodyWidth

    onAboutToShow: form.start(dialog.ruleId)

    RuleEditorModel {
        id: form
        onSaved: dialog.done(true)
    }

    DashTextField {
        objectName: "ruleName"
        width: dialog.bodyWidth
        label: Tr.lang.t("common.name")
        value: form.name
        errorText: form.nameError
        onChanged: (t) => form.name = t
        onSubmitted: form.save()
    }
    Flow {
        width: dialog.bodyWidth
        spacing: 12
        DashFormField {
            width: dialog.third
            label: Tr.lang.t("modeling.packaging.matchCategory")
            DashSelect {
                objectName: "ruleCategory"
                width: parent.width
                searchable: true
                options: form.categoryOptions
                value: form.category
                searchHint: Tr.lang.t("common.search")
                emptyText: Tr.lang.t("common.noResults")
                semanticLabel: Tr.lang.t("modeling.packaging.matchCategory")
                onChanged: (v) => form.category = v
            }
        }
        DashTextField {
            objectName: "ruleSize"
            width: dialog.third
            label: Tr.lang.t("modeling.packaging.matchSize")
            placeholder: Tr.lang.t("modeling.packaging.any")
            value: form.sizeLabel
            onChanged: (t) => form.sizeLabel = t
            onSubmitted: form.save()
        }
        DashFormField {
            width: dialog.third
            label: Tr.lang.t("modeling.packaging.matchItem")
            DashSelect {
                objectName: "ruleItem"
                width: parent.width
                searchable: true
                options: form.itemOptions
                value: form.item
                searchHint: Tr.lang.t("common.search")
                emptyText: Tr.lang.t("common.noResults")
                semanticLabel: Tr.lang.t("modeling.packaging.matchItem")
                onChanged: (v) => form.item = v
            }
        }
    }
    MenuModelingSwitch {
        objectName: "ruleActive"
        label: Tr.lang.t("common.active")
        value: form.active
        onChanged: (on) => form.active = on
    }
    MenuLabelGrid {
        objectName: "ruleGrid"
        width: dialog.bodyWidth
        grid: form.grid
        canAddLabels: false
        onCellEdited: (key, ingredient, text) => form.gridSetCell(key, ingredient, text)
        onRowAdded: (ingredient) => form.gridAddRow(ingredient)
        onRowRemoved: (ingredient) => form.gridRemoveRow(ingredient)
        onSubmitted: form.save()
    }
}
