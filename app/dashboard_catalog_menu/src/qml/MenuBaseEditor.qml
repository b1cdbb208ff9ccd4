import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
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
            Row {
                spacing: 8
                DashSwitch {
                    objectName: "baseActive"
                    value: form.active
                    label: Tr.lang.t("common.active")
                    onChanged: (on) => form.active = on
                }
                Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("common.active"); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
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
            Column {
                id: usage
                property bool open: false
                visible: form.usedBy.length > 0
                width: content.bodyWidth
                spacing: 4
                Row {
                    spacing: 8
                    Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("modeling.bases.usedBy"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                    DashButton {
                        objectName: "baseUsageToggle"
                        variant: Kit.Ghost; size: Kit.Compact
                        icon.name: usage.open ? "chevron-up" : "chevron-down"
                        text: usage.open ? Tr.lang.t("modeling.bases.hideUsage") : Tr.lang.t("modeling.bases.showUsage")
                        onClicked: usage.open = !usage.open
                    }
                }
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
