import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// The organisation's accounts: counts by role, a searchable list, and the
// dialogs that create and edit an account and choose its branches.
Flickable {
    id: page
    objectName: "adminUsersPage"
    property var shell: null
    contentHeight: body.implicitHeight + 48
    clip: true

    UsersPageModel { id: model }

    // The open dialogs live in the address: "edit" ("new" or a user id),
    // "branches" and "access" (a user id).
    AdminLocation { id: where; shell: page.shell }
    function openUser(id) { where.set("edit", id.length > 0 ? id : "new") }
    function resync() { editLink.sync(); branchesLink.sync(); accessLink.sync() }
    Connections {
        target: model
        function onListChanged() { Qt.callLater(page.resync) }
        function onPermissionsChanged() { Qt.callLater(page.resync) }
    }
    AdminDialogLink {
        id: editLink
        state: where; key: "edit"; popup: userDialog
        resolve: (v) => model.dialogFor("edit", v)
        prepare: (subject) => { userDialog.subject = subject }
    }
    AdminDialogLink {
        id: branchesLink
        state: where; key: "branches"; popup: branchDialog
        resolve: (v) => model.dialogFor("branches", v)
        prepare: (subject) => { branchDialog.subject = subject }
    }
    AdminDialogLink {
        id: accessLink
        state: where; key: "access"; popup: accessSheet
        resolve: (v) => model.dialogFor("access", v)
        prepare: (subject) => { accessSheet.subject = subject }
    }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16

        Item {
            width: body.width
            height: Math.max(titles.implicitHeight, newUser.implicitHeight)
            Column {
                id: titles
                anchors.left: parent.left
                width: parent.width - newUser.width - 16
                spacing: 4
                Text { width: parent.width; text: Tr.lang.t("users.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: parent.width; text: Tr.lang.t("users.subtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
            DashButton {
                id: newUser
                objectName: "users-new"
                anchors.right: parent.right
                visible: model.canCreate && model.orgId.length > 0
                icon.name: "plus"
                text: Tr.lang.t("common.new")
                onClicked: page.openUser("")
            }
        }

        AdminAccessTabs { width: body.width; shell: page.shell; current: "users"; showReview: model.canReview }
        // A platform user who has not picked an organisation picks one first.
        DashEmptyState {
            objectName: "users-pick-org"
            visible: model.orgId.length === 0
            width: body.width
            icon: "users"
            title: Tr.lang.t("access.pickOrg")
        }
        Flow {
            visible: model.orgId.length > 0
            width: body.width
            spacing: 12
            readonly property real cardWidth: (body.width - 36) / 4
            DashStatCard { width: parent.cardWidth; label: Tr.lang.t("users.totalUsers"); value: model.total; loading: model.loading }
            DashStatCard { width: parent.cardWidth; label: Tr.lang.t("users.orgAdmins"); value: model.orgAdmins; loading: model.loading }
            DashStatCard { width: parent.cardWidth; label: Tr.lang.t("users.branchManagers"); value: model.branchManagers; loading: model.loading }
            DashStatCard { width: parent.cardWidth; label: Tr.lang.t("users.tellers"); value: model.tellers; loading: model.loading }
        }

        DashCard {
            visible: model.orgId.length > 0
            width: body.width
            Column {
                width: parent.width
                spacing: 8
                DashSearchInput {
                    objectName: "users-search"
                    width: Math.min(320, parent.width)
                    value: model.search
                    onSearched: (text) => model.search = text
                }
                DashEmptyState {
                    visible: model.status === ViewModel.Ready && model.rows.count === 0
                    width: parent.width
                    icon: "users"
                    title: Tr.lang.t("users.empty")
                }
                Repeater {
                    model: model.rows
                    delegate: Rectangle {
                        id: row
                        required property int index
                        required property string id
                        required property string name
                        required property string initials
                        required property string email
                        required property string phone
                        required property string roleLabel
                        required property bool active
                        required property bool assignable
                        objectName: "user-" + id
                        width: parent.width
                        height: 60
                        color: rowArea.containsMouse && model.canEdit ? Theme.surfaceSunken : Theme.transparent
                        radius: 8
                        Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: Theme.divider }
                        MouseArea {
                            id: rowArea
                            anchors.fill: parent
                            hoverEnabled: true
                            // Only someone who may edit opens the editor.
                            onClicked: if (model.canEdit) page.openUser(row.id)
                        }
                        Row {
                            anchors.left: parent.left
                            anchors.leftMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            width: parent.width * 0.4
                            Rectangle {
                                width: 32; height: 32; radius: 16
                                color: Theme.infoSoft
                                Text { anchors.centerIn: parent; text: row.initials; font: Theme.smallStrong; color: Theme.info }
                            }
                            Column {
                                width: parent.width - 44
                                Text { width: parent.width; text: row.name; elide: Text.ElideRight; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                                Text { width: parent.width; text: row.email.length > 0 ? row.email : "—"; elide: Text.ElideRight; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                            }
                        }
                        Text {
                            x: LayoutMirroring.enabled ? parent.width - parent.width * 0.42 - width : parent.width * 0.42
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.phone.length > 0 ? row.phone : "—"
                            font: Theme.body; color: row.phone.length > 0 ? Theme.textPrimary : Theme.textMuted
                            textFormat: Text.PlainText
                            LayoutMirroring.enabled: false
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            DashBadge { label: row.roleLabel; anchors.verticalCenter: parent.verticalCenter }
                            DashBadge {
                                label: row.active ? Tr.lang.t("common.active") : Tr.lang.t("common.inactive")
                                tone: row.active ? Theme.Success : Theme.Neutral
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            DashIconButton {
                                objectName: "user-access-" + row.id
                                visible: model.canSeeAccess
                                icon.name: "shield"
                                label: Tr.lang.t("users.permissions")
                                onClicked: where.set("access", row.id)
                            }
                            DashIconButton {
                                objectName: "user-branches-" + row.id
                                visible: row.assignable
                                icon.name: "git-branch"
                                label: Tr.lang.t("users.assignBranches")
                                onClicked: where.set("branches", row.id)
                            }
                            DashIconButton {
                                objectName: "user-edit-" + row.id
                                visible: model.canEdit
                                icon.name: "pencil"
                                label: Tr.lang.t("common.edit")
                                onClicked: page.openUser(row.id)
                            }
                            DashIconButton {
                                objectName: "user-delete-" + row.id
                                visible: model.canDelete
                                icon.name: "trash-2"
                                label: Tr.lang.t("common.delete")
                                onClicked: { confirm.userId = row.id; confirm.message = Tr.lang.t("users.deleteDescription"); confirm.title = Tr.lang.t("users.deleteTitle", "", { name: row.name }); confirm.open() }
                            }
                        }
                    }
                }
            }
        }
    }

    AdminUserDialog { id: userDialog }
    AdminBranchAccessDialog { id: branchDialog }
    AdminPersonAccessSheet { id: accessSheet }
    DashConfirmDialog {
        id: confirm
        property string userId
        confirmLabel: Tr.lang.t("common.delete")
        destructive: true
        onAnswered: (yes) => { if (yes) model.deleteUser(confirm.userId) }
    }
}
