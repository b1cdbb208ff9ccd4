import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// The organisation's branches and warehouses with their counts, and the
// dialog that creates or edits one.
Flickable {
    id: page
    objectName: "adminBranchesPage"
    property var shell: null
    contentHeight: body.implicitHeight + 48
    clip: true

    BranchesPageModel { id: model }

    // The open dialog lives in the address: "edit" is "new", "new-warehouse" or a branch id.
    AdminLocation { id: where; shell: page.shell }
    function openBranch(id, kind) { where.set("edit", id.length > 0 ? id : (kind === "warehouse" ? "new-warehouse" : "new")) }
    Connections {
        target: model
        function onListChanged() { Qt.callLater(editLink.sync) }
        function onPermissionsChanged() { Qt.callLater(editLink.sync) }
    }
    AdminDialogLink {
        id: editLink
        state: where; key: "edit"; popup: dialog
        resolve: (v) => model.dialogFor(v)
        prepare: (subject) => { dialog.subject = subject }
    }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16

        Item {
            width: body.width
            height: Math.max(titles.implicitHeight, actions.implicitHeight)
            Column {
                id: titles
                anchors.left: parent.left
                width: parent.width - actions.width - 16
                spacing: 4
                Text { width: parent.width; text: Tr.lang.t("branches.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: parent.width; text: Tr.lang.t("branches.subtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
            Row {
                id: actions
                anchors.right: parent.right
                spacing: 8
                DashButton {
                    objectName: "branches-new-warehouse"
                    visible: model.canCreate && model.orgId.length > 0
                    variant: Kit.Outline
                    icon.name: "warehouse"
                    text: Tr.lang.t("branches.newWarehouse")
                    onHoveredChanged: if (hovered) model.warm()
                    onClicked: page.openBranch("", "warehouse")
                }
                DashButton {
                    objectName: "branches-new"
                    visible: model.canCreate && model.orgId.length > 0
                    icon.name: "plus"
                    text: Tr.lang.t("common.new")
                    onHoveredChanged: if (hovered) model.warm()
                    onClicked: page.openBranch("", "branch")
                }
            }
        }

        // A platform user who has not picked an organisation picks one first.
        AdminPickOrg {
            objectName: "branches-pick-org"
            visible: model.orgId.length === 0
            width: body.width
            icon: "git-branch"
            heading: Tr.lang.t("branches.pickOrg")
            description: Tr.lang.t("branches.pickOrgDescription")
        }
        Flow {
            visible: model.orgId.length > 0
            width: body.width
            spacing: 12
            readonly property real cardWidth: (body.width - 36) / 4
            DashStatCard { width: parent.cardWidth; label: Tr.lang.t("common.total"); value: model.total; loading: model.loading }
            DashStatCard { width: parent.cardWidth; label: Tr.lang.t("common.active"); value: model.active; loading: model.loading }
            DashStatCard { width: parent.cardWidth; label: Tr.lang.t("branches.warehouses"); value: model.warehouses; loading: model.loading }
            DashStatCard { width: parent.cardWidth; label: Tr.lang.t("common.inactive"); value: model.inactive; loading: model.loading }
        }

        DashCard {
            visible: model.orgId.length > 0
            width: body.width
            Column {
                width: parent.width
                spacing: 8
                DashSearchInput {
                    width: Math.min(320, parent.width)
                    value: model.search
                    onSearched: (text) => model.search = text
                }
                DashEmptyState {
                    visible: model.status === ViewModel.Ready && model.rows.count === 0
                    width: parent.width
                    icon: "git-branch"
                    title: Tr.lang.t("branches.empty")
                }
                Repeater {
                    model: model.rows
                    delegate: Rectangle {
                        id: row
                        required property int index
                        required property string id
                        required property string name
                        required property string address
                        required property string phone
                        required property bool warehouse
                        required property bool active
                        required property string printer
                        objectName: "branch-" + id
                        width: parent.width
                        height: 60
                        radius: 8
                        color: rowArea.containsMouse && model.canEdit ? Theme.surfaceSunken : Theme.transparent
                        Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: Theme.divider }
                        MouseArea {
                            id: rowArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onContainsMouseChanged: if (containsMouse) model.warm()
                            onClicked: if (model.canEdit) page.openBranch(row.id, "")
                        }
                        Row {
                            anchors.left: parent.left
                            anchors.leftMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width * 0.4
                            spacing: 12
                            Rectangle {
                                width: 32; height: 32; radius: 8
                                color: Theme.surfaceSunken
                                DashIcon { anchors.centerIn: parent; name: row.warehouse ? "warehouse" : "git-branch"; size: 16 }
                            }
                            Column {
                                width: parent.width - 44
                                Row {
                                    spacing: 6
                                    Text { text: row.name; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                                    DashBadge { visible: row.warehouse; label: Tr.lang.t("branches.kindWarehouse"); tone: Theme.Info }
                                }
                                Text { width: parent.width; visible: row.address.length > 0; text: row.address; elide: Text.ElideRight; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                            }
                        }
                        Column {
                            x: LayoutMirroring.enabled ? parent.width - parent.width * 0.42 - width : parent.width * 0.42
                            anchors.verticalCenter: parent.verticalCenter
                            LayoutMirroring.enabled: false
                            Text { text: row.phone.length > 0 ? row.phone : "—"; font: Theme.body; color: row.phone.length > 0 ? Theme.textPrimary : Theme.textMuted; textFormat: Text.PlainText }
                            Text { text: row.printer.length > 0 ? row.printer : Tr.lang.t("branches.noPrinter"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            DashBadge {
                                anchors.verticalCenter: parent.verticalCenter
                                label: row.active ? Tr.lang.t("common.active") : Tr.lang.t("common.inactive")
                                tone: row.active ? Theme.Success : Theme.Neutral
                            }
                            AdminRowAction { objectName: "branch-edit-" + row.id; visible: model.canEdit; icon.name: "pencil"; label: Tr.lang.t("common.edit"); onClicked: page.openBranch(row.id, "") }
                            AdminRowAction {
                                objectName: "branch-delete-" + row.id
                                danger: true
                                visible: model.canDelete
                                icon.name: "trash-2"
                                label: Tr.lang.t("common.delete")
                                onClicked: { confirm.branchId = row.id; confirm.title = Tr.lang.t("branches.deleteTitle", "", { name: row.name }); confirm.open() }
                            }
                        }
                    }
                }
            }
        }
    }

    AdminBranchDialog { id: dialog }
    DashConfirmDialog {
        id: confirm
        property string branchId
        message: Tr.lang.t("branches.deleteDescription")
        confirmLabel: Tr.lang.t("common.delete")
        destructive: true
        onAnswered: (yes) => { if (yes) model.deleteBranch(confirm.branchId) }
    }
}
