import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// The organisation's accounts: counts by role, a searchable list, and the
// dialogs that create and edit an account and choose its branches.
DashPageScaffold {
    id: page
    objectName: "adminUsersPage"
    property var shell: null
    // Its dialogs and filters follow the address (AdminLocation): the shell
    // keeps the page, with what was typed in it, as the address changes.
    followsAddress: true
    title: Tr.lang.t("users.title")
    titleName: "users-title"
    subtitle: Tr.lang.t("users.subtitle")
    actions: model.orgId.length > 0 ? headerActions : null
    tabs: Component { AdminAccessTabs { shell: page.shell; current: "users"; showReview: model.canReview } }
    Component {
        id: headerActions
        DashPageActions {
            objectName: "users-actions"
            room: page.bodyWidth
            DashExportButton {
                objectName: "users-export"
                enabled: model.total > 0
                loading: model.exporting
                onExcel: model.exportAll()
            }
            DashButton {
                id: newUser
                objectName: "users-new"
                visible: model.canCreate
                icon.name: "plus"
                text: Tr.lang.t("common.new")
                onIntent: model.warmNew()
                onClicked: page.openUser("")
            }
        }
    }
    // What is made ahead of need waits for the page's first frame.
    DashDrawn { id: drawn }

    UsersPageModel {
        id: model
        // "Make employee": the team's add-employee dialog, over this page, for that user.
        onMakeEmployeeAsked: (dialog, userId) => {
            const made = Qt.createComponent(dialog)
            if (made.status !== Component.Ready) return
            const shown = made.createObject(page, { forUser: userId })
            shown.closed.connect(() => shown.destroy())
            shown.open()
        }
    }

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
        state: where; key: "edit"; later: userLater
        resolve: (v) => model.dialogFor("edit", v)
        prepare: (subject) => { userLater.item.dialog.subject = subject }
    }
    AdminDialogLink {
        id: branchesLink
        state: where; key: "branches"; later: branchLater
        resolve: (v) => model.dialogFor("branches", v)
        prepare: (subject) => { branchLater.item.dialog.subject = subject }
    }
    AdminDialogLink {
        id: accessLink
        state: where; key: "access"; later: accessLater
        resolve: (v) => model.dialogFor("access", v)
        prepare: (subject) => { accessLater.item.dialog.subject = subject }
    }

    Column {
        id: body
        width: parent.width
        spacing: 16

        // A platform user who has not picked an organisation picks one first.
        AdminPickOrg {
            objectName: "users-pick-org"
            visible: model.orgId.length === 0
            width: body.width
            icon: "users"
            heading: Tr.lang.t("users.pickOrg")
        }
        Flow {
            objectName: "users-figures"
            visible: model.orgId.length > 0
            width: body.width
            spacing: 12
            readonly property int perRow: body.width >= 1024 ? 4 : 2
            readonly property real cardWidth: (body.width - 12 * (perRow - 1)) / perRow
            DashStatCard { objectName: "users-total-users"; width: parent.cardWidth; label: Tr.lang.t("users.totalUsers"); value: model.total; loading: model.loading; refused: model.readRefused; failed: model.readFailed }
            DashStatCard { objectName: "users-org-admins"; width: parent.cardWidth; label: Tr.lang.t("users.orgAdmins"); value: model.orgAdmins; loading: model.loading; refused: model.readRefused; failed: model.readFailed }
            DashStatCard { objectName: "users-branch-managers"; width: parent.cardWidth; label: Tr.lang.t("users.branchManagers"); value: model.branchManagers; loading: model.loading; refused: model.readRefused; failed: model.readFailed }
            DashStatCard { objectName: "users-tellers"; width: parent.cardWidth; label: Tr.lang.t("users.tellers"); value: model.tellers; loading: model.loading; refused: model.readRefused; failed: model.readFailed }
        }

        DashDataTable {
            id: usersTable
            objectName: "users-table"
            semanticLabel: Tr.lang.t("users.title")
            visible: model.orgId.length > 0
            width: body.width
            source: model.rows
            rowKeyRole: "id"
            pageSize: 10
            loading: model.awaiting
            error: model.listError
            canRetry: true
            retrying: model.refreshing
            onRetry: model.retry()
            searchHint: Tr.lang.t("common.search")
            searchLabel: Tr.lang.t("users.searchLabel")
            // A row opens its account for those who may change it, as its edit action does.
            rowsPressable: model.canEdit
            rowLabel: (r) => r ? r.name : ""
            onRowTapped: (sourceRow, record) => page.openUser(record.id)
            emptyTitle: Tr.lang.t("users.empty")
            emptyIcon: "users"
            trailing: userActions
            trailingWidth: model.actionSlots * 40 + 8
            cellViews: ({ name: nameCell, role: roleCell, status: statusCell, phone: phoneCell })
            columns: [
                { id: "name", label: Tr.lang.t("common.name"), flex: 2, minWidth: 200, hideable: true, phoneRole: "title" },
                { id: "phone", label: Tr.lang.t("users.phone"), flex: 1, minWidth: 130, hideable: true, searchable: model.phoneSearchable },
                { id: "role", role: "roleText", label: Tr.lang.t("users.role"), flex: 1, minWidth: 130, hideable: true },
                { id: "status", label: Tr.lang.t("common.status"), flex: 1, minWidth: 100, hideable: true, searchable: false }
            ]
        }
    }

    // The initials, the name in its own direction and the e-mail under it.
    Component {
        id: nameCell
        Row {
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            spacing: 10
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 32; height: 32; radius: 16
                color: Theme.infoSoft
                Text { anchors.centerIn: parent; text: record ? record.initials : ""; font: Theme.smallStrong; color: Theme.info; textFormat: Text.PlainText }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 42
                Text { objectName: record ? "user-" + record.id : ""; width: parent.width; text: record ? record.name : ""; elide: Text.ElideRight; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                Text { width: parent.width; text: record && record.email.length > 0 ? record.email : "—"; elide: Text.ElideRight; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; LayoutMirroring.enabled: false; horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft }
            }
        }
    }
    Component {
        id: phoneCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: record && record.phone.length > 0 ? record.phone : "—"
                font: Theme.body; color: record && record.phone.length > 0 ? Theme.textPrimary : Theme.textMuted
                elide: Text.ElideRight
                textFormat: Text.PlainText
                LayoutMirroring.enabled: false
                horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft
            }
        }
    }
    Component {
        id: roleCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            DashBadge { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; label: record ? record.roleLabel : "" }
        }
    }
    Component {
        id: statusCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            DashStatusPill {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                label: record ? record.status : ""
                tone: record && record.active ? Theme.Success : Theme.Neutral
            }
        }
    }
    Component {
        id: userActions
        // At the end of the row, in their reading order: the keyboard reaches
        // them from the row's start, as they stand.
        Item {
            id: userRowActions
            readonly property var record: parent && parent.row !== undefined ? usersTable.state_.rowAt(parent.row) : null
            width: model.actionSlots * 40 + 8
            height: actionsRow.height
            Row {
                id: actionsRow
                anchors.right: parent.right
                AdminRowAction {
                    objectName: userRowActions.record ? "user-access-" + userRowActions.record.id : ""
                    visible: model.canSeeAccess
                    icon.name: "shield"
                    label: Tr.lang.t("users.permissions")
                    semanticLabel: userRowActions.record ? Tr.lang.t("named.of", "", { label: label, name: userRowActions.record.name }) : label
                    onIntent: model.warmAccess(userRowActions.record.id)
                    onClicked: where.set("access", userRowActions.record.id)
                }
                AdminRowAction {
                    objectName: userRowActions.record ? "user-branches-" + userRowActions.record.id : ""
                    visible: model.canAssignBranches && !!(userRowActions.record && userRowActions.record.assignable)
                    icon.name: "git-branch"
                    label: Tr.lang.t("users.assignBranches")
                    semanticLabel: userRowActions.record ? Tr.lang.t("named.of", "", { label: label, name: userRowActions.record.name }) : label
                    onIntent: model.warmBranches(userRowActions.record.id)
                    onClicked: where.set("branches", userRowActions.record.id)
                }
                AdminRowAction {
                    objectName: userRowActions.record ? "user-employee-" + userRowActions.record.id : ""
                    visible: model.canMakeEmployee && !!(userRowActions.record && userRowActions.record.linkable)
                    icon.name: "briefcase-business"
                    label: Tr.lang.t("kelmo.makeEmployee")
                    semanticLabel: userRowActions.record ? Tr.lang.t("named.of", "", { label: label, name: userRowActions.record.name }) : label
                    onIntent: model.warmMakeEmployee()
                    onClicked: model.makeEmployee(userRowActions.record.id)
                }
                AdminRowAction {
                    objectName: userRowActions.record ? "user-edit-" + userRowActions.record.id : ""
                    visible: model.canEdit
                    icon.name: "pencil"
                    label: Tr.lang.t("common.edit")
                    semanticLabel: userRowActions.record ? Tr.lang.t("named.edit", "", { name: userRowActions.record.name }) : label
                    onClicked: page.openUser(userRowActions.record.id)
                }
                AdminRowAction {
                    objectName: userRowActions.record ? "user-delete-" + userRowActions.record.id : ""
                    visible: model.canDelete
                    icon.name: "trash-2"
                    label: Tr.lang.t("common.delete")
                    semanticLabel: userRowActions.record ? Tr.lang.t("named.delete", "", { name: userRowActions.record.name }) : label
                    danger: true
                    onClicked: { const r = userRowActions.record; const confirm = confirmLater.make().dialog; confirm.userId = r.id; confirm.message = Tr.lang.t("users.deleteDescription"); confirm.title = Tr.lang.t("users.deleteTitle", "", { name: r.name }); confirm.open() }
                }
            }
        }
    }

    // The dialogs and the access sheet are made between the frames after the
    // page's first, or at once when first opened; then kept.
    DashLater { id: userLater; ahead: drawn.done; sourceComponent: Item { property alias dialog: userDialog; AdminUserDialog { id: userDialog } } }
    DashLater { id: branchLater; ahead: drawn.done; sourceComponent: Item { property alias dialog: branchDialog; AdminBranchAccessDialog { id: branchDialog } } }
    DashLater { id: accessLater; ahead: drawn.done; sourceComponent: Item { property alias dialog: accessSheet; AdminPersonAccessSheet { id: accessSheet } } }
    DashLater {
        id: confirmLater
        ahead: drawn.done
        sourceComponent: Item {
            property alias dialog: confirm
            DashConfirmDialog {
                id: confirm
                property string userId
                confirmLabel: Tr.lang.t("common.delete")
                destructive: true
                onAnswered: (yes) => { if (yes) model.deleteUser(confirm.userId) }
            }
        }
    }
}
