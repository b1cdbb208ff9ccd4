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
    // The dialog follows "edit" in the address; the page stays as it changes.
    followsAddress: true
    pageTitle: Tr.lang.t("integrations.title")
    pageSubtitle: integrations.hasOrg ? Tr.lang.t(integrations.canManage ? "integrations.hint" : "integrations.hintReadOnly") : ""

    DashDrawn { id: drawn }
    IntegrationsPageModel { id: integrations }

    DashRefusedState {
        objectName: "integrations-restricted"
        visible: !integrations.mayRead
        width: parent.width
        icon: "lock"
        title: Tr.lang.t("common.restrictedTitle")
        message: Tr.lang.t("integrations.noAccess")
    }
    DashEmptyState {
        objectName: "integrations-pick-org"
        visible: integrations.mayRead && !integrations.hasOrg
        width: parent.width
        icon: "plug"
        title: Tr.lang.t("users.pickOrg")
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
                objectName: "integrations-issue"
                anchors.right: parent.right
                icon.name: "plus"
                text: Tr.lang.t("integrations.issue")
                onClicked: integrations.issue()
                onIntent: integrations.warmBranches()
            }
        }

        Row {
            id: stats
            visible: integrations.status !== ViewModel.Error || integrations.loaded
            width: parent.width
            spacing: 12
            readonly property real cell: (width - 24) / 3
            // While the first answer is awaited, a card too narrow for its own
            // skeleton is a plain card with two pulsing bars.
            readonly property bool narrowWait: !integrations.loaded && cell < 136
            Repeater {
                model: [{ name: "integrations-total", key: "common.total", value: integrations.allCount },
                        { name: "integrations-active", key: "common.active", value: integrations.activeCount },
                        { name: "integrations-revoked", key: "integrations.revokedStatus", value: integrations.revokedCount }]
                Item {
                    required property var modelData
                    width: stats.cell
                    height: card.implicitHeight
                    DashStatCard {
                        id: card
                        objectName: modelData.name
                        visible: !stats.narrowWait
                        width: parent.width
                        label: Tr.lang.t(modelData.key)
                        value: modelData.value
                        loading: !integrations.loaded
                        failed: integrations.readFailed
                    }
                    Rectangle {
                        id: narrowCard
                        objectName: "integrations-stat-skeleton"
                        visible: stats.narrowWait
                        width: parent.width
                        height: parent.height
                        radius: 16
                        color: Theme.surface
                        border.width: 1; border.color: Theme.divider
                        Column {
                            x: 12; anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 24
                            spacing: 12
                            DashSkeleton { width: parent.width * 0.7; height: 12 }
                            DashSkeleton { width: parent.width * 0.45; height: 20 }
                        }
                    }
                }
            }
        }

        DashSearchInput {
            objectName: "integrationsSearch"
            width: Math.min(288, parent.width)
            value: integrations.search
            placeholder: Tr.lang.t("common.search")
            label: Tr.lang.t("settings.searchIntegrations")
            onSearched: (text) => integrations.search = text
        }

        DashDataTable {
            id: table
            objectName: "integrations-table"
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
            emptyMessage: Tr.lang.t("integrations.emptyHint")
            emptyIcon: "key-round"
            cellViews: ({ name: labelCell, lastUsed: lastUsedCell, status: statusCell })
            columns: [
                { id: "name", label: Tr.lang.t("integrations.label"), flex: 2, minWidth: 180, phoneRole: "title" },
                { id: "branch", label: Tr.lang.t("integrations.branch"), flex: 1, minWidth: 120 },
                { id: "lastUsed", label: Tr.lang.t("integrations.lastUsed"), flex: 1, minWidth: 190 },
                { id: "status", role: "statusText", label: Tr.lang.t("common.status"), flex: 1, minWidth: 120, searchable: false, sortable: false }
            ]
            trailingWidth: integrations.canManage ? 96 : 0
            trailing: integrations.canManage ? rowActions : null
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
                objectName: "integrations-revoke-" + (cells.record ? (cells.record.id || "") : "")
                visible: integrations.canManage && !!cells.record && cells.record.active === true
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "trash-2"
                label: Tr.lang.t("integrations.revoke")
                color: Theme.colors.toneForeground(Theme.Danger)
                onClicked: page.ask(cells.record.id, false)
            }
            DashIconButton {
                objectName: "integrations-rotate-" + (cells.record ? (cells.record.id || "") : "")
                visible: integrations.canManage && !!cells.record && cells.record.active === true
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "refresh-cw"
                label: Tr.lang.t("integrations.rotate")
                onClicked: page.ask(cells.record.id, true)
            }
        }
    }

    // The label, and under it the user name as the partner types it.
    Component {
        id: labelCell
        Item {
            id: labelBox
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                Text {
                    width: parent.width
                    text: labelBox.record ? (labelBox.record.name || "") : ""
                    elide: Text.ElideRight; maximumLineCount: 1
                    font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: labelBox.record ? (labelBox.record.username || "") : ""
                    elide: Text.ElideRight; maximumLineCount: 1
                    LayoutMirroring.enabled: false
                    horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft
                    font: Theme.font("mono", Theme.small.pixelSize); color: Theme.textMuted; textFormat: Text.PlainText
                }
            }
        }
    }
    Component {
        id: lastUsedCell
        Item {
            id: usedBox
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: usedBox.record ? (usedBox.record.lastUsed || "") : ""
                elide: Text.ElideRight
                font: usedBox.record && usedBox.record.used === true ? Theme.mono : Theme.body
                color: usedBox.record && usedBox.record.used === true ? Theme.textPrimary : Theme.textMuted
                textFormat: Text.PlainText
            }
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
                label: parent.record ? (parent.record.statusText || "") : ""
                tone: parent.record && parent.record.active === true ? Theme.Success : Theme.Neutral
            }
        }
    }

    function ask(id, rotating) {
        const confirm = confirmLater.make().dialog
        confirm.credentialId = id
        confirm.rotating = rotating
        const name = { name: integrations.credentialName(id) }
        confirm.title = Tr.lang.t(rotating ? "integrations.rotateTitle" : "integrations.revokeTitle")
        confirm.message = Tr.lang.t(rotating ? "integrations.rotateHint" : "integrations.revokeHint", "", name)
        confirm.confirmLabel = Tr.lang.t(rotating ? "integrations.rotate" : "integrations.revoke")
        confirm.open()
    }
    // The dialogs are made between the frames after the page's first has
    // been drawn, or at once when first opened (the address may open the credential's); then kept.
    DashLater {
        id: credentialLater
        now: integrations.issuing
        ahead: drawn.done
        sourceComponent: Item {
            property alias dialog: credentialDialog
            CredentialDialog {
                id: credentialDialog
                onClosedWith: integrations.dialogClosed()
            }
        }
    }
    Connections {
        target: integrations
        function onIssuingChanged() { page.followAddress() }
    }
    // Once the page stands in its window: a dialog needs one to open in.
    Component.onCompleted: Qt.callLater(page.followAddress)
    function followAddress() {
        if (!integrations.issuing || !page.Window.window) return
        const dialog = credentialLater.make().dialog
        if (!dialog.opened) dialog.open()
    }
    DashLater {
        id: confirmLater
        ahead: drawn.done
        sourceComponent: Item {
            property alias dialog: confirm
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
    }
}
