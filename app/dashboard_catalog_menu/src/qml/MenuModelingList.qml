import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The body of a modelling page of the menu: the list's empty, failed and
// loading states, and a row per record with edit and delete, the delete asked
// first. Each page gives its model, editor, texts and control names; its
// header (title, subtitle, the new button) is the page's, and its new button
// opens the editor through `openEditor("")`.
Column {
    id: body
    // The page's model: a ModelingPageModel with its own retry and remove.
    property QtObject model: null
    // The editor dialog; the record's id ("" for a new one) goes in its `editorIdProperty`.
    property Component editor: null
    property string editorIdProperty
    // The prefix of the page's texts: empty, emptyHint, loadError,
    // deleteTitle and deleteDesc follow it.
    property string texts
    property string emptyIcon
    // The controls are "<rowName>-row-<id>", "<rowName>Edit-<id>",
    // "<rowName>Delete-<id>" and "<rowName>DeleteConfirm".
    property string rowName
    property bool clipSubtitles: false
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
        objectName: body.rowName + "-list"
        // A list of the records to a screen reader, named as the page is.
        Accessible.role: Accessible.List
        Accessible.name: Tr.lang.t(body.texts + ".title")
        Repeater {
            model: body.model.state === "ready" ? body.model.rows : []
            delegate: MenuModelingRow {
                id: row
                required property var modelData
                objectName: body.rowName + "-row-" + modelData.id
                title: modelData.name
                subtitle: modelData.subtitle
                spoken: modelData.spoken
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
