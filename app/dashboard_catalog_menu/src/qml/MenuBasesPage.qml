import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The recipe bases: shared sets of ingredient lines that item sizes take over
// as their recipe, each with how many items and sizes use it; new, edit and
// delete for editors.
Flickable {
    id: basesPage
    objectName: "menuBasesPage"
    property var shell: null
    property alias model: page
    contentHeight: body.implicitHeight + 48
    clip: true

    BasesPageModel { id: page }
    function openEditor(id) {
        editor.active = true
        editor.item.baseId = id
        editor.item.open()
    }
    Loader {
        id: editor
        active: false
        visible: false
        sourceComponent: MenuBaseEditor {}
    }

    Column {
        id: body
        x: 24; y: 24
        width: basesPage.width - 48
        spacing: 16
        Item {
            width: body.width
            height: Math.max(titles.implicitHeight, newBase.implicitHeight)
            Column {
                id: titles
                // At the start edge in either language; the buttons hold the far end.
                anchors.left: parent.left
                width: body.width - (newBase.visible ? newBase.width + 16 : 0)
                spacing: 4
                Text { width: parent.width; text: Tr.lang.t("modeling.bases.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: parent.width; text: Tr.lang.t("modeling.bases.subtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
            DashButton {
                id: newBase
                objectName: "newBase"
                anchors.right: parent.right
                visible: page.canEdit
                size: Kit.Compact
                icon.name: "plus"
                text: Tr.lang.t("modeling.bases.new")
                onClicked: basesPage.openEditor("")
            }
        }
        DashEmptyState {
            visible: page.orgId.length === 0 || page.state === "empty"
            width: body.width
            icon: "layers-3"
            title: Tr.lang.t("modeling.bases.empty")
            message: Tr.lang.t("modeling.bases.emptyHint")
        }
        DashErrorState {
            visible: page.orgId.length > 0 && page.state === "failed"
            width: body.width
            title: Tr.lang.t("modeling.bases.loadError")
            message: page.loadError
            canRetry: true
            onRetry: page.retry()
        }
        MenuModelingSkeleton {
            visible: page.orgId.length > 0 && page.state === "loading"
            width: body.width
        }
        DashListCard {
            visible: page.state === "ready" && page.rows.length > 0
            width: body.width
            Repeater {
                model: page.state === "ready" ? page.rows : []
                delegate: MenuModelingRow {
                    id: row
                    required property var modelData
                    objectName: "base-row-" + modelData.id
                    title: modelData.name
                    subtitle: modelData.subtitle
                    active: !modelData.inactive
                    inactiveLabel: Tr.lang.t("common.inactive")
                    editable: page.canEdit
                    deletable: page.canEdit
                    editLabel: Tr.lang.t("common.edit")
                    deleteLabel: Tr.lang.t("common.delete")
                    editName: "baseEdit-" + modelData.id
                    deleteName: "baseDelete-" + modelData.id
                    onEdit: basesPage.openEditor(row.modelData.id)
                    onEditIntent: page.warmUsage(row.modelData.id)
                    onRemove: {
                        confirm.baseId = row.modelData.id
                        confirm.heading = Tr.lang.t("modeling.bases.deleteTitle", "", { name: page.nameOf(row.modelData.id) })
                        confirm.open()
                    }
                }
            }
        }
    }
    MenuConfirm {
        id: confirm
        objectName: "baseDeleteConfirm"
        property string baseId
        message: Tr.lang.t("modeling.bases.deleteDesc")
        confirmLabel: Tr.lang.t("common.delete")
        onAnswered: (yes) => { if (yes) page.remove(confirm.baseId) }
    }
}
