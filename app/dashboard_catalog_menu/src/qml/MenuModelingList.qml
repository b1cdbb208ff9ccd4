import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The body of a modelling page of the menu: its title and subtitle, the new
// button (and the page's own action beside it), the list's empty, failed and
// loading states, and a row per record with edit and delete, the delete asked
// first. Each page gives its model, editor, texts and control names.
Column {
    id: body
    // The page's model: a ModelingPageModel with its own retry and remove.
    property QtObject model: null
    // The editor dialog; the record's id ("" for a new one) goes in its `editorIdProperty`.
    property Component editor: null
    property string editorIdProperty
    // The prefix of the page's texts: title, subtitle, new, empty, emptyHint,
    // loadError, deleteTitle and deleteDesc follow it.
    property string texts
    property string emptyIcon
    // The controls are "<rowName>-row-<id>", "<rowName>Edit-<id>",
    // "<rowName>Delete-<id>" and "<rowName>DeleteConfirm".
    property string rowName
    property string newName
    property bool clipSubtitles: false
    // The page's own action, at the new button's side while `actionShown`.
    property Component action: null
    property bool actionShown: false
    // What the page's action last did, above the list while `noticeShown`.
    property Component notice: null
    property bool noticeShown: false
    // Resting on a row's edit action, so the page can read the editor's data ahead.
    signal editIntent(string id)
    spacing: 16

    function openEditor(id) {
        editorLoader.active = true
        editorLoader.item[body.editorIdProperty] = id
        editorLoader.item.open()
    }
    Item {
        width: body.width
        height: Math.max(titles.implicitHeight, newRecord.implicitHeight)
        Column {
            id: titles
            // At the start edge in either language; the buttons hold the far end.
            anchors.left: parent.left
            width: body.width - (newRecord.visible ? newRecord.width + 16 : 0) - (ownAction.visible ? ownAction.width + 8 : 0)
            spacing: 4
            Text { width: parent.width; text: Tr.lang.t(body.texts + ".title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text { width: parent.width; text: Tr.lang.t(body.texts + ".subtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        }
        Loader {
            id: ownAction
            anchors.right: newRecord.visible ? newRecord.left : parent.right
            anchors.rightMargin: newRecord.visible ? 8 : 0
            visible: body.actionShown
            sourceComponent: body.action
        }
        DashButton {
            id: newRecord
            objectName: body.newName
            anchors.right: parent.right
            visible: body.model.canEdit
            size: Kit.Compact
            icon.name: "plus"
            text: Tr.lang.t(body.texts + ".new")
            onClicked: body.openEditor("")
        }
    }
    Loader {
        visible: body.noticeShown
        width: body.width
        sourceComponent: body.notice
    }
    DashEmptyState {
        visible: body.model.orgId.length === 0 || body.model.state === "empty"
        width: body.width
        icon: body.emptyIcon
        title: Tr.lang.t(body.texts + ".empty")
        message: Tr.lang.t(body.texts + ".emptyHint")
    }
    DashErrorState {
        visible: body.model.orgId.length > 0 && body.model.state === "failed"
        width: body.width
        title: Tr.lang.t(body.texts + ".loadError")
        message: body.model.loadError
        canRetry: true
        onRetry: body.model.retry()
    }
    MenuModelingSkeleton {
        visible: body.model.orgId.length > 0 && body.model.state === "loading"
        width: body.width
    }
    DashListCard {
        visible: body.model.state === "ready" && body.model.rows.length > 0
        width: body.width
        Repeater {
            model: body.model.state === "ready" ? body.model.rows : []
            delegate: MenuModelingRow {
                id: row
                required property var modelData
                objectName: body.rowName + "-row-" + modelData.id
                title: modelData.name
                subtitle: modelData.subtitle
                clipSubtitle: body.clipSubtitles
                active: !modelData.inactive
                inactiveLabel: Tr.lang.t("common.inactive")
                editable: body.model.canEdit
                deletable: body.model.canEdit
                editLabel: Tr.lang.t("common.edit")
                deleteLabel: Tr.lang.t("common.delete")
                editSpoken: Tr.lang.t("named.edit", "", { name: modelData.name })
                deleteSpoken: Tr.lang.t("named.delete", "", { name: modelData.name })
                editName: body.rowName + "Edit-" + modelData.id
                deleteName: body.rowName + "Delete-" + modelData.id
                onEdit: body.openEditor(row.modelData.id)
                onEditIntent: body.editIntent(row.modelData.id)
                onRemove: {
                    confirm.recordId = row.modelData.id
                    confirm.heading = Tr.lang.t(body.texts + ".deleteTitle", "", { name: body.model.nameOf(row.modelData.id) })
                    confirm.open()
                }
            }
        }
    }
    // Neither takes a place in the column: the loader stays hidden, the dialogs open over the page.
    Loader {
        id: editorLoader
        active: false
        visible: false
        sourceComponent: body.editor
    }
    MenuConfirm {
        id: confirm
        objectName: body.rowName + "DeleteConfirm"
        property string recordId
        message: Tr.lang.t(body.texts + ".deleteDesc")
        confirmLabel: Tr.lang.t("common.delete")
        onAnswered: (yes) => { if (yes) body.model.remove(confirm.recordId) }
    }
}
