import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Offers

// The entries of a deal's pool: each names one item or one whole category;
// editors add, change and remove entries.
Column {
    id: editor
    property DealDialogModel form
    property bool reward: false
    property string label
    readonly property var entries: reward ? form.rewardPool : form.pool
    spacing: 8
    Accessible.name: label

    Repeater {
        model: editor.entries.length
        delegate: Rectangle {
            id: row
            required property int index
            readonly property var modelData: editor.entries[index] || ({ error: "", target: "item", targetId: "", sizeOptions: [] })
            width: editor.width
            height: rowContent.implicitHeight + 16
            radius: 8
            color: Theme.transparent
            border.width: 1
            border.color: modelData.error.length > 0 ? Theme.colors.toneForeground(Theme.Danger) : Theme.divider
            Column {
                id: rowContent
                x: 8; y: 8
                width: parent.width - 16
                spacing: 6
                Row {
                    width: parent.width
                    spacing: 8
                    DashSegmentedControl {
                        id: targetControl
                        enabled: editor.form.canEdit
                        value: row.modelData.target
                        semanticLabel: Tr.lang.t("deals.fields.pool")
                        options: [{ value: "item", label: Tr.lang.t("combos.choice.item") },
                                  { value: "category", label: Tr.lang.t("combos.choice.category") }]
                        onChanged: (v) => editor.form.setEntryTarget(editor.reward, row.index, v)
                    }
                    DashSelect {
                        objectName: "poolTarget" + row.index
                        enabled: editor.form.canEdit
                        width: parent.width - targetControl.width - (removeButton.visible ? removeButton.width + 16 : 8)
                               - (sizeSelect.visible ? sizeSelect.width + 8 : 0)
                        invalid: row.modelData.error.length > 0
                        searchable: row.modelData.target === "item"
                        searchHint: Tr.lang.t("common.search")
                        emptyText: Tr.lang.t("common.noResults")
                        options: row.modelData.target === "item" ? editor.form.itemOptions : editor.form.categoryOptions
                        value: row.modelData.targetId.length > 0 ? row.modelData.targetId : undefined
                        placeholder: row.modelData.target === "item" ? Tr.lang.t("combos.choice.pickItem") : Tr.lang.t("combos.choice.pickCategory")
                        semanticLabel: placeholder
                        onChanged: (v) => editor.form.setEntryId(editor.reward, row.index, v)
                    }
                    // Held to one size when the item or category comes in two or more.
                    DashSelect {
                        id: sizeSelect
                        objectName: "poolSize" + row.index
                        visible: (row.modelData.sizeOptions || []).length > 0
                        enabled: editor.form.canEdit
                        width: 144
                        options: row.modelData.sizeOptions || []
                        value: row.modelData.sizeLabel || ""
                        semanticLabel: Tr.lang.t("deals.pool.size")
                        onChanged: (v) => editor.form.setEntrySize(editor.reward, row.index, v)
                    }
                    DashIconButton {
                        id: removeButton
                        visible: editor.form.canEdit
                        icon.name: "trash-2"
                        label: Tr.lang.t("deals.pool.remove")
                        color: Theme.colors.toneForeground(Theme.Danger)
                        onClicked: editor.form.removeEntry(editor.reward, row.index)
                    }
                }
                DashFieldError {
                    width: parent.width
                    error: row.modelData.error
                }
            }
        }
    }
    Row {
        anchors.left: parent.left
        visible: editor.form.canEdit
        spacing: 8
        DashButton {
            objectName: editor.reward ? "rewardAddItem" : "poolAddItem"
            variant: Kit.Outline; size: Kit.Compact
            icon.name: "tag"
            text: Tr.lang.t("combos.slots.addItem")
            onClicked: editor.form.addEntry(editor.reward, "item")
        }
        DashButton {
            objectName: editor.reward ? "rewardAddCategory" : "poolAddCategory"
            variant: Kit.Outline; size: Kit.Compact
            icon.name: "folder-tree"
            text: Tr.lang.t("combos.slots.addCategory")
            onClicked: editor.form.addEntry(editor.reward, "category")
        }
    }
}
