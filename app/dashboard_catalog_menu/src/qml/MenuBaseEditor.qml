import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Catalog
import Palvo.Menu

// Creates a recipe base or edits one: its names, whether it is active, and
// its ingredient quantities for all sizes or per size label; it lists the
// item sizes that use it.
MenuModelingEditor {
    id: dialog
    objectName: "menuBaseEditor"
    property string baseId
    property alias form: form
    maxWidth: 768
    editor: form
    bodySpacing: 20
    saveName: "baseSave"
    title: form.editing ? Tr.lang.t("modeling.bases.edit") : Tr.lang.t("modeling.bases.new")
    subtitle: form.usageText

    onAboutToShow: form.start(dialog.baseId)

    BaseEditorModel {
        id: form
        onSaved: dialog.done(true)
    }

    MenuBilingualField {
        objectName: "baseName"
        width: dialog.bodyWidth
        label: Tr.lang.t("common.name")
        value: form.name
        arabicValue: form.nameAr
        error: form.nameError
        onEdited: (text) => form.name = text
        onArabicEdited: (text) => form.nameAr = text
        onSubmitted: form.save()
    }
    MenuModelingSwitch {
        objectName: "baseActive"
        label: Tr.lang.t("common.active")
        value: form.active
        onChanged: (on) => form.active = on
    }
    MenuLabelGrid {
        objectName: "baseGrid"
        width: dialog.bodyWidth
        grid: form.grid
        onCellEdited: (key, ingredient, text) => form.gridSetCell(key, ingredient, text)
        onRowAdded: (ingredient) => form.gridAddRow(ingredient)
        onRowRemoved: (ingredient) => form.gridRemoveRow(ingredient)
        onLabelAdded: (label) => form.gridAddLabel(label)
        onLabelRemoved: (key) => form.gridRemoveLabel(key)
        onSubmitted: form.save()
    }
    // The item sizes using the base, folded away until asked for.
    MenuModelingDisclosure {
        id: usage
        objectName: "baseUsage"
        visible: form.usedBy.length > 0
        width: dialog.bodyWidth
        title: Tr.lang.t("modeling.bases.usedBy")
        Repeater {
            model: usage.open ? form.usedBy : []
            delegate: Text {
                required property var modelData
                objectName: modelData.key
                width: dialog.bodyWidth
                text: modelData.name + " · " + modelData.size
                font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
