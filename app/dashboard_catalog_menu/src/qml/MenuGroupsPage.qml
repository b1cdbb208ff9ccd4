import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The modifier groups page: the groups that add-ons belong to, in the order
// the tills show them, with their pick rule, effect, option count and the
// number of items using them; new, edit, move and delete for editors.
DashPageScaffold {
    id: groupsPage
    objectName: "menuGroupsPage"
    property var shell: null
    title: Tr.lang.t("menu.groups.title")
    subtitle: Tr.lang.t("menu.groups.subtitle")
    actions: page.orgId.length > 0 && page.canEdit ? newAction : null

    GroupsPageModel { id: page }
    Component {
        id: newAction
        DashButton {
            id: newGroup
            objectName: "newGroup"
            size: Kit.Compact
            icon.name: "plus"
            text: Tr.lang.t("menu.groups.new")
            onClicked: groupsPage.openEditor("")
            onIntent: page.warmEditor("")
        }
    }

    function openEditor(id) {
        editor.active = true
        editor.item.groupId = id
        // The listed copy shows until the full list has the group (or if it lost it).
        editor.item.passedGroup = id.length > 0 ? page.groupRecord(id) : ""
        editor.item.open()
    }
    // Where a group is used, with its items to attach or detach.
    function openUsage(id) {
        usageDialog.active = true
        usageDialog.item.groupId = id
        usageDialog.item.open()
    }
    Loader {
        id: usageDialog
        active: false
        visible: false
        sourceComponent: MenuGroupUsageDialog {}
    }
    Loader {
        id: editor
        active: false
        visible: false
        sourceComponent: MenuGroupEditor {
            canManageItems: true
            onFinished: groupsPage.editorClosed()
            onManageItems: (id) => groupsPage.openUsage(id)
        }
    }

    // The route's "edit" value (a group id or "new") opens the editor, so that
    // an editor can be linked to; closing it takes the value off the route.
    readonly property string editParam: {
        const location = groupsPage.shell ? String(groupsPage.shell.location) : ""
        const at = location.indexOf("?")
        if (at < 0) return ""
        for (const part of location.substring(at + 1).split("&")) {
            const eq = part.indexOf("=")
            if (eq > 0 && part.substring(0, eq) === "edit") return decodeURIComponent(part.substring(eq + 1).replace(/\+/g, " "))
        }
        return ""
    }
    property string handledEdit: ""
    property int waitTurns: 0
    function syncEditor() {
        if (groupsPage.editParam.length === 0) { groupsPage.handledEdit = ""; return }
        if (!groupsPage.Window.window) {
            // A dialog opens once the page is in its window: try again on the next turns.
            if (groupsPage.waitTurns++ < 50) Qt.callLater(groupsPage.syncEditor)
            return
        }
        if (groupsPage.editParam === groupsPage.handledEdit) return
        if (groupsPage.editParam === "new") {
            if (!page.canEdit) return
        } else if (!page.rows.some(r => r.id === groupsPage.editParam)) {
            return  // not loaded yet, or not a shared group
        }
        groupsPage.handledEdit = groupsPage.editParam
        groupsPage.openEditor(groupsPage.editParam === "new" ? "" : groupsPage.editParam)
    }
    function editorClosed() {
        if (groupsPage.shell && groupsPage.editParam.length > 0) groupsPage.shell.navigate(groupsPage.shell.path)
    }
    onEditParamChanged: syncEditor()
    Connections {
        target: page
        function onRowsChanged() { groupsPage.syncEditor() }
    }
    Component.onCompleted: syncEditor()

    Column {
        id: body
        width: parent.width
        spacing: 16

        Loader { active: page.orgId.length === 0; visible: active; width: body.width; sourceComponent: MenuNoOrgState {} }
        // A failed first read stays told while its retry runs, which spins.
        readonly property bool failed: page.orgId.length > 0 && (page.status === ViewModel.Error
                                       || (page.status === ViewModel.Loading && page.errorText.length > 0))
        DashErrorState {
            objectName: "groupsLoadError"
            visible: body.failed
            width: body.width
            message: page.errorText
            canRetry: true
            retrying: page.status === ViewModel.Loading
            onRetry: page.retry()
        }
        Column {
            objectName: "groupsLoading"
            visible: page.orgId.length > 0 && page.status === ViewModel.Loading && !body.failed
            width: body.width
            spacing: 8
            Repeater {
                model: parent.visible ? 4 : 0
                DashSkeleton { width: body.width; height: 64; radiusValue: 12 }
            }
        }
        DashEmptyState {
            visible: page.orgId.length > 0 && page.status === ViewModel.Ready && page.empty
            width: body.width
            icon: "layers"
            title: Tr.lang.t("menu.groups.empty")
        }
        Repeater {
            model: page.rows
            delegate: DashCard {
                id: row
                required property var modelData
                required property int index
                readonly property bool wide: width >= 960
                // Distance from one row's top to the next one's: turns a drag into places.
                readonly property real stride: height + body.spacing
                objectName: "group-row-" + modelData.id
                width: body.width
                insets: 10
                // While dragged by its handle the row follows the pointer, lifted over its neighbours.
                opacity: drag.active ? 0.7 : 1
                z: drag.active ? 2 : 0
                transform: Translate { y: drag.active ? drag.translation.y : 0 }
                Column {
                    width: row.width - 20
                    spacing: 4
                    Row {
                        width: parent.width
                        spacing: 12
                        Item {
                            id: handle
                            objectName: "groupDragHandle-" + row.index
                            visible: page.canEdit
                            width: 44; height: 44
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.role: Accessible.Button
                            Accessible.name: Tr.lang.t("menu.groups.dragToReorder", "", { name: row.modelData.name })
                            DashIcon { anchors.centerIn: parent; name: "grip-vertical"; size: 16; color: Theme.textMuted }
                            HoverHandler { cursorShape: drag.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor }
                            DragHandler {
                                id: drag
                                target: null
                                xAxis.enabled: false
                                // One order is written at a time, as with the arrows.
                                enabled: page.canEdit && !page.reordering
                                onActiveChanged: {
                                    if (active) return
                                    const to = Math.max(0, Math.min(page.rows.length - 1,
                                                                    row.index + Math.round(drag.translation.y / row.stride)))
                                    if (to !== row.index) page.move(row.index, to)
                                }
                            }
                        }
                        Column {
                            width: parent.width - (row.wide ? badges.width + buttons.width + 24 : 0) - (handle.visible ? handle.width + 12 : 0)
                            anchors.verticalCenter: parent.verticalCenter
                            DashPressable {
                                width: parent.width; height: names.implicitHeight
                                semanticLabel: row.modelData.name
                                onActivated: groupsPage.openEditor(row.modelData.id)
                                onIntent: page.warmEditor(row.modelData.id)
                                Column {
                                    id: names
                                    width: parent.width
                                    // Both names at the row's start whatever their script (a set
                                    // alignment follows the page's mirroring; the default follows the text).
                                    Text {
                                        width: parent.width
                                        text: row.modelData.name
                                        horizontalAlignment: Text.AlignLeft
                                        elide: Text.ElideRight
                                        font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
                                    }
                                    Text {
                                        visible: row.modelData.nameAr.length > 0
                                        width: parent.width
                                        text: row.modelData.nameAr
                                        horizontalAlignment: Text.AlignLeft
                                        elide: Text.ElideRight
                                        font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                                    }
                                }
                            }
                        }
                        Flow {
                            id: badges
                            visible: row.wide
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            MenuGroupBadge { label: row.modelData.pick; variant: MenuGroupBadge.Outline }
                            MenuGroupBadge { objectName: "groupEffect-" + row.modelData.id; label: row.modelData.effect; variant: row.modelData.effectFilled ? MenuGroupBadge.Filled : MenuGroupBadge.Secondary }
                            MenuGroupBadge { label: row.modelData.optionCount }
                            MenuGroupBadge { visible: !row.modelData.active; label: Tr.lang.t("common.inactive"); variant: MenuGroupBadge.Outline }
                            DashButton {
                                objectName: "groupUsage-" + row.modelData.id
                                variant: Kit.Ghost; size: Kit.Compact
                                text: row.modelData.usedOn.length > 0 ? row.modelData.usedOn : "…"
                                semanticLabel: Tr.lang.t("named.of", "", { label: row.modelData.usedOn.length > 0 ? row.modelData.usedOn : Kit.lang.text("common.loading"), name: row.modelData.name })
                                // Nothing to show until the group's where-used list has loaded.
                                enabled: row.modelData.usedOn.length > 0
                                onClicked: groupsPage.openUsage(row.modelData.id)
                                onIntent: page.warmUsage()
                            }
                        }
                        Row {
                            id: buttons
                            visible: row.wide && page.canEdit
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            DashIconButton { objectName: "groupUp-" + row.index; icon.name: "arrow-up"; label: Tr.lang.t("menu.studio.steps.moveUp"); semanticLabel: Tr.lang.t("named.moveUp", "", { name: row.modelData.name }); enabled: !page.reordering && !row.modelData.first; onClicked: page.move(row.index, row.index - 1) }
                            DashIconButton { objectName: "groupDown-" + row.index; icon.name: "arrow-down"; label: Tr.lang.t("menu.studio.steps.moveDown"); semanticLabel: Tr.lang.t("named.moveDown", "", { name: row.modelData.name }); enabled: !page.reordering && !row.modelData.last; onClicked: page.move(row.index, row.index + 1) }
                            DashIconButton { icon.name: "pencil"; label: Tr.lang.t("common.edit"); semanticLabel: Tr.lang.t("named.edit", "", { name: row.modelData.name }); onClicked: groupsPage.openEditor(row.modelData.id); onIntent: page.warmEditor(row.modelData.id) }
                            DashIconButton { objectName: "groupDelete-" + row.index; icon.name: "trash-2"; label: Tr.lang.t("common.delete"); semanticLabel: Tr.lang.t("named.delete", "", { name: row.modelData.name }); onClicked: groupsPage.confirmDelete(row.modelData.id) }
                        }
                    }
                    // Narrow rows: the badges and buttons on a second line,
                    // made only for a narrow row (a wide one has them on its first).
                    Loader {
                        active: !row.wide
                        visible: active
                        width: parent.width
                        sourceComponent: Flow {
                            visible: !row.wide
                            width: parent.width
                            spacing: 6
                            MenuGroupBadge { label: row.modelData.pick; variant: MenuGroupBadge.Outline }
                            MenuGroupBadge { label: row.modelData.effect; variant: row.modelData.effectFilled ? MenuGroupBadge.Filled : MenuGroupBadge.Secondary }
                            MenuGroupBadge { label: row.modelData.optionCount }
                            MenuGroupBadge { visible: !row.modelData.active; label: Tr.lang.t("common.inactive"); variant: MenuGroupBadge.Outline }
                            DashButton { variant: Kit.Ghost; size: Kit.Compact; text: row.modelData.usedOn.length > 0 ? row.modelData.usedOn : "…"; semanticLabel: Tr.lang.t("named.of", "", { label: row.modelData.usedOn.length > 0 ? row.modelData.usedOn : Kit.lang.text("common.loading"), name: row.modelData.name }); enabled: row.modelData.usedOn.length > 0; onClicked: groupsPage.openUsage(row.modelData.id); onIntent: page.warmUsage() }
                            DashIconButton { visible: page.canEdit; icon.name: "arrow-up"; label: Tr.lang.t("menu.studio.steps.moveUp"); semanticLabel: Tr.lang.t("named.moveUp", "", { name: row.modelData.name }); enabled: !page.reordering && !row.modelData.first; onClicked: page.move(row.index, row.index - 1) }
                            DashIconButton { visible: page.canEdit; icon.name: "arrow-down"; label: Tr.lang.t("menu.studio.steps.moveDown"); semanticLabel: Tr.lang.t("named.moveDown", "", { name: row.modelData.name }); enabled: !page.reordering && !row.modelData.last; onClicked: page.move(row.index, row.index + 1) }
                            DashIconButton { icon.name: "pencil"; label: Tr.lang.t("common.edit"); semanticLabel: Tr.lang.t("named.edit", "", { name: row.modelData.name }); onClicked: groupsPage.openEditor(row.modelData.id); onIntent: page.warmEditor(row.modelData.id) }
                            DashIconButton { visible: page.canEdit; icon.name: "trash-2"; label: Tr.lang.t("common.delete"); semanticLabel: Tr.lang.t("named.delete", "", { name: row.modelData.name }); onClicked: groupsPage.confirmDelete(row.modelData.id) }
                        }
                    }
                }
            }
        }
    }
    // Made when first asked for, so the page's first frame does not wait for it.
    function confirmDelete(id) {
        confirm.active = true
        const question = confirm.item
        question.groupId = id
        question.heading = Tr.lang.t("menu.groups.deleteTitle", "", { name: page.shownNameOf(id) })
        question.open()
    }
    Loader {
        id: confirm
        active: false
        visible: false
        sourceComponent: MenuConfirm {
            id: question
            objectName: "groupDeleteConfirm"
            property string groupId
            message: Tr.lang.t("menu.groups.deleteConsequence")
            confirmLabel: Tr.lang.t("common.delete")
            onAnswered: (yes) => { if (yes) page.remove(question.groupId) }
        }
    }
}
