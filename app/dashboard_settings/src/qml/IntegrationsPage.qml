import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The analytics API credentials of the organisation: who may read which
// branch's orders. Platform staff issue, rotate and revoke them.
SettingsShell {
    id: page
    objectName: "integrationsPage"
    pageTitle: Tr.lang.t("integrations.title")
    pageSubtitle: integrations.hasOrg ? Tr.lang.t(integrations.canManage ? "integrations.hint" : "integrations.hintReadOnly") : ""

    IntegrationsPageModel { id: integrations }

    DashEmptyState {
        visible: !integrations.mayRead
        width: parent.width
        icon: "lock"
        title: Tr.lang.t("common.restrictedTitle")
        message: Tr.lang.t("integrations.noAccess")
    }
    DashEmptyState {
        visible: integrations.mayRead && !integrations.hasOrg
        width: parent.width
        icon: "plug"
        title: Tr.lang.t("integrations.pickOrg")
    }

    Column {
        visible: integrations.mayRead && integrations.hasOrg
        width: parent.width
        spacing: 16

        Item {
            visible: integrations.canManage
            width: parent.width
            height: issueButton.implicitHeight
            DashButton {
                id: issueButton
                objectName: "integrationsIssue"
                anchors.right: parent.right
                icon.name: "plus"
                text: Tr.lang.t("integrations.issue")
                onClicked: credentialDialog.open()
            }
        }

        Row {
            visible: integrations.status !== ViewModel.Error || integrations.loaded
            width: parent.width
            spacing: 12
            Repeater {
                model: [{ key: "common.total", value: integrations.allCount },
                        { key: "common.active", value: integrations.activeCount },
                        { key: "integrations.revokedStatus", value: integrations.revokedCount }]
                DashStatCard {
                    required property var modelData
                    width: (parent.width - 24) / 3
                    label: Tr.lang.t(modelData.key)
                    value: modelData.value
                    loading: !integrations.loaded
                }
            }
        }

        DashDataTable {
            id: table
            objectName: "integrationsTable"
            width: parent.width
            source: integrations.rows
            rowKeyRole: "id"
            serverPaging: true
            serverPage: integrations.page
            serverPageCount: integrations.pageCount
            pageSize: 10
            hideColumnsMenu: true
            rowLabel: (record) => record.name
            loading: !integrations.loaded && integrations.status !== ViewModel.Error
            error: integrations.status === ViewModel.Error && !integrations.loaded ? integrations.errorText : ""
            canRetry: true
            emptyTitle: Tr.lang.t("integrations.emptyTitle")
            columns: [
                { id: "name", label: Tr.lang.t("integrations.label"), flex: 2, minWidth: 180, phoneRole: "title" },
                { id: "username", label: Tr.lang.t("integrations.username"), flex: 2, minWidth: 180 },
                { id: "branch", label: Tr.lang.t("integrations.branch"), flex: 1, minWidth: 120 },
                { id: "lastUsed", label: Tr.lang.t("integrations.lastUsed"), flex: 1, minWidth: 160 }
            ]
            trailingWidth: integrations.canManage ? 200 : 110
            trailing: rowActions
            onPageRequested: (p) => integrations.page = p
            onRetry: integrations.retry()
        }
    }

    Component {
        id: rowActions
        Row {
            id: cells
            property var record: parent && parent.row !== undefined ? table.state_.rowAt(parent.row) : null
            layoutDirection: Qt.RightToLeft
            spacing: 4
            DashIconButton {
                objectName: "integrationsRevoke-" + (cells.record ? cells.record.id : "")
                visible: integrations.canManage && cells.record !== null && cells.record.active
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "trash-2"
                label: Tr.lang.t("integrations.revoke")
                color: Theme.toneForeground(Theme.Danger)
                onClicked: page.ask(cells.record.id, false)
            }
            DashIconButton {
                objectName: "integrationsRotate-" + (cells.record ? cells.record.id : "")
                visible: integrations.canManage && cells.record !== null && cells.record.active
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "refresh-cw"
                label: Tr.lang.t("integrations.rotate")
                onClicked: page.ask(cells.record.id, true)
            }
            DashStatusPill {
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                label: cells.record ? cells.record.statusText : ""
                tone: cells.record && cells.record.active ? Theme.Success : Theme.Neutral
            }
        }
    }

    function ask(id, rotating) {
        confirm.credentialId = id
        confirm.rotating = rotating
        const name = { name: integrations.credentialName(id) }
        confirm.title = Tr.lang.t(rotating ? "integrations.rotateTitle" : "integrations.revokeTitle")
        confirm.message = Tr.lang.t(rotating ? "integrations.rotateHint" : "integrations.revokeHint", "", name)
        confirm.confirmLabel = Tr.lang.t(rotating ? "integrations.rotate" : "integrations.revoke")
        confirm.open()
    }
    CredentialDialog { id: credentialDialog }
    DashConfirmDialog {
        id: confirm
        objectName: "integrationsConfirm"
        property string credentialId
        property bool rotating
        destructive: true
        onAnswered: (yes) => {
            if (!yes) return
            if (confirm.rotating) integrations.rotate(confirm.credentialId)
            else integrations.revoke(confirm.credentialId)
        }
    }
}
