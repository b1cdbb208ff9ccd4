import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Catalog
import Palvo.Menu

// Creates a packaging rule or edits one: its name, which sizes it matches
// (a category, a size label, an item, or any), whether it is active, and the
// packaging ingredients with their quantities.
MenuDialogFrame {
    id: dialog
    objectName: "menuRuleEditor"
    property string ruleId
    property alias form: form
    maxWidth: 672

    onAboutToShow: form.start(dialog.ruleId)

    RuleEditorModel {
        id: form
        onSaved: dialog.done(true)
    }

    contentItem: Flickable {
        id: body
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        implicitHeight: content.implicitHeight
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            width: body.width
            padding: 24
            spacing: 16
            readonly property real bodyWidth: width - 48
            readonly property bool wide: (dialog.Window.width > 0 ? dialog.Window.width : width) >= 640
            readonly property real third: wide ? (bodyWidth - 24) / 3 : bodyWidth

            Column {
                width: content.bodyWidth
                spacing: 4
                Text {
                    width: parent.width
                    text: form.editing ? Tr.lang.t("modeling.packaging.edit") : Tr.lang.t("modeling.packaging.new")
                    font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: Tr.lang.t("modeling.packaging.matchHelp")
                    font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
            }
            DashTextField {
                objectName: "ruleName"
                width: content.bodyWidth
                label: Tr.lang.t("common.name")
                value: form.name
                errorText: form.nameError
                onChanged: (t) => form.name = t
                onSubmitted: form.save()
            }
            Flow {
                width: content.bodyWidth
                spacing: 12
                DashFormField {
                    width: content.third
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
                    width: content.third
                    label: Tr.lang.t("modeling.packaging.matchSize")
                    placeholder: Tr.lang.t("modeling.packaging.any")
                    value: form.sizeLabel
                    onChanged: (t) => form.sizeLabel = t
                    onSubmitted: form.save()
                }
                DashFormField {
                    width: content.third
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
                width: content.bodyWidth
                grid: form.grid
                canAddLabels: false
                onCellEdited: (key, ingredient, text) => form.gridSetCell(key, ingredient, text)
                onRowAdded: (ingredient) => form.gridAddRow(ingredient)
                onRowRemoved: (ingredient) => form.gridRemoveRow(ingredient)
                onSubmitted: form.save()
            }
            Row {
                spacing: 8
                layoutDirection: Qt.RightToLeft
                width: content.bodyWidth
                DashButton {
                    objectName: "ruleSave"
                    text: Tr.lang.t("common.save")
                    loading: form.saving
                    onClicked: form.save()
                }
                DashButton {
                    variant: Kit.Outline
                    text: Tr.lang.t("common.cancel")
                    onClicked: dialog.close()
                }
            }
        }
    }
}
