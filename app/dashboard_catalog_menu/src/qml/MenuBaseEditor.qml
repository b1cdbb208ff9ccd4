import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Catalog
import Palvo.Menu

// Creates a recipe base or edits one: its names, whether it is active, and
// its ingredient quantities for all sizes or per size label; it lists the
// item sizes that use it.
MenuDialogFrame {
    id: dialog
    objectName: "menuBaseEditor"
    property string baseId
    property alias form: form
    maxWidth: 768

    onAboutToShow: form.start(dialog.baseId)

    BaseEditorModel {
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
            spacing: 20
            readonly property real bodyWidth: width - 48

            Column {
                width: content.bodyWidth
                spacing: 4
                Text {
                    width: parent.width
                    text: form.editing ? Tr.lang.t("modeling.bases.edit") : Tr.lang.t("modeling.bases.new")
                    font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: form.usageText
                    font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
            }
            MenuBilingualField {
                objectName: "baseName"
                width: content.bodyWidth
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
                width: content.bodyWidth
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
                width: content.bodyWidth
                title: Tr.lang.t("modeling.bases.usedBy")
                Repeater {
                    model: usage.open ? form.usedBy : []
                    delegate: Text {
                        required property var modelData
                        objectName: modelData.key
                        width: content.bodyWidth
                        text: modelData.name + " · " + modelData.size
                        font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
            Row {
                spacing: 8
                layoutDirection: Qt.RightToLeft
                width: content.bodyWidth
                DashButton {
                    objectName: "baseSave"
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
