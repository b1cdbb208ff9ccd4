import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// The platform's organisations: each one's short name, currency and tax,
// changing one, and retiring one once the user confirms.
DashPageScaffold {
    id: page
    objectName: "adminOrgsPage"
    property var shell: null
    // Its dialogs and filters follow the address (AdminLocation): the shell
    // keeps the page, with what was typed in it, as the address changes.
    followsAddress: true
    title: Tr.lang.t("orgs.title")
    titleName: "orgs-title"
    subtitle: Tr.lang.t("orgs.subtitle")
    actions: model.platform ? headerActions : null
    Component {
        id: headerActions
        DashPageActions {
            objectName: "orgs-actions"
            room: page.bodyWidth
            DashExportButton {
                objectName: "orgs-export"
                enabled: model.total > 0
                loading: model.exporting
                onExcel: model.exportAll()
                // The workbook carries the brand's logo: read it ahead, on the
                // pointer's or the keyboard's way to the button.
                onIntent: model.warmExport()
            }
            DashButton {
                id: newOrg
                objectName: "orgs-new"
                icon.name: "plus"
                text: Tr.lang.t("common.new")
                onIntent: model.warmEditor(true)
                onClicked: page.openOrg("new")
            }
        }
    }

    OrgsPageModel { id: model }

    // The open dialog lives in the address: "edit" is "new" (the wizard) or an organisation id.
    AdminLocation { id: where; shell: page.shell }
    function openOrg(id) { where.set("edit", id) }
    function resync() { editLink.sync(); newLink.sync() }
    Connections {
        target: model
        function onListChanged() { Qt.callLater(page.resync) }
        function onPermissionsChanged() { Qt.callLater(page.resync) }
    }
    AdminDialogLink {
        id: editLink
        state: where; key: "edit"; popup: dialog
        resolve: (v) => v === "new" ? ({}) : model.dialogFor(v)
        prepare: (subject) => { dialog.subject = subject }
    }
    AdminDialogLink {
        id: newLink
        state: where; key: "edit"; popup: provision
        resolve: (v) => v === "new" ? model.dialogFor(v) : ({})
    }
    function askDelete(id) { model.askDelete(id); retire.open() }

    Column {
        id: body
        width: parent.width
        spacing: 16

        Flow {
            width: body.width
            spacing: 12
            readonly property int perRow: body.width >= 1024 ? 4 : 2
            readonly property real cardWidth: (body.width - 12 * (perRow - 1)) / perRow
            DashStatCard { objectName: "orgs-total"; width: parent.cardWidth; label: Tr.lang.t("common.total"); value: model.total; loading: model.awaiting; failed: model.readFailed }
            DashStatCard { objectName: "orgs-active"; width: parent.cardWidth; label: Tr.lang.t("common.active"); value: model.active; loading: model.awaiting; failed: model.readFailed }
            DashStatCard { objectName: "orgs-inactive"; width: parent.cardWidth; label: Tr.lang.t("common.inactive"); value: model.inactive; loading: model.awaiting; failed: model.readFailed }
            DashStatCard { objectName: "orgs-avg-tax"; width: parent.cardWidth; label: Tr.lang.t("orgs.avgTax"); text: model.averageTax; loading: model.awaiting; failed: model.readFailed }
        }
        DashDataTable {
            id: orgsTable
            objectName: "orgs-table"
            semanticLabel: Tr.lang.t("orgs.title")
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
            searchLabel: Tr.lang.t("orgs.searchLabel")
            rowsPressable: model.platform
            rowLabel: (r) => r ? r.name : ""
            onRowTapped: (sourceRow, record) => { if (model.platform) page.openOrg(record.id) }
            onRowIntent: model.warmEditor(false)
            emptyTitle: Tr.lang.t("orgs.empty")
            emptyIcon: "building-2"
            trailing: orgRowActions
            trailingWidth: 2 * 40 + 8
            cellViews: ({ name: orgNameCell, currency: orgCurrencyCell, tax: orgTaxCell, branding: orgBrandingCell, status: orgStatusCell })
            columns: [
                { id: "name", label: Tr.lang.t("common.name"), flex: 3, minWidth: 220, phoneRole: "title" },
                { id: "currency", label: Tr.lang.t("orgs.currency"), flex: 1, minWidth: 96, hideable: true },
                { id: "tax", role: "taxValue", label: Tr.lang.t("orgs.taxRate"), flex: 1, minWidth: 96, numeric: true, hideable: true },
                { id: "branding", label: Tr.lang.t("orgs.customBranding"), flex: 1, minWidth: 120, hideable: true, searchable: false },
                { id: "status", role: "active", label: Tr.lang.t("common.status"), flex: 1, minWidth: 100, hideable: true, searchable: false }
            ]
        }
    }

    // The logo (or the name's first letters), the name and the short name under it.
    Component {
        id: orgNameCell
        Item {
            id: orgName
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            // Placed by hand: the tile at the reading start, the texts after it.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            AdminOrgLogoTile {
                id: orgTile
                x: Tr.rightToLeft ? orgName.width - width : 0
                anchors.verticalCenter: parent.verticalCenter
                name: record ? record.name : ""
                initials: record ? record.initials : ""
                logoUrl: record ? record.logoUrl : ""
            }
            Column {
                x: Tr.rightToLeft ? 0 : 42
                width: orgName.width - 42
                anchors.verticalCenter: parent.verticalCenter
                Text { objectName: record ? "org-" + record.id : ""; width: parent.width; text: record ? record.name : ""; elide: Text.ElideRight; maximumLineCount: 1; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText; horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft }
                Text { visible: !!record && record.slug.length > 0; width: parent.width; text: record ? record.slug : ""; elide: Text.ElideRight; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; LayoutMirroring.enabled: false; horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft }
            }
        }
    }
    Component {
        id: orgCurrencyCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            DashBadge { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; label: record ? record.currency : "" }
        }
    }
    Component {
        id: orgTaxCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: record ? record.taxText : ""
                font: Theme.body; color: Theme.textPrimary
                textFormat: Text.PlainText
                LayoutMirroring.enabled: false
                horizontalAlignment: Tr.rightToLeft ? Text.AlignLeft : Text.AlignRight
            }
        }
    }
    Component {
        id: orgBrandingCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            DashStatusPill {
                visible: !!record && record.branding
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                label: Tr.lang.t("common.on")
                tone: Theme.Info
            }
            Text {
                visible: !record || !record.branding
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.lang.t("common.off")
                font: Theme.body; color: Theme.textSecondary
                textFormat: Text.PlainText
            }
        }
    }
    Component {
        id: orgStatusCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            DashStatusPill {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                label: record && record.active ? Tr.lang.t("common.active") : Tr.lang.t("common.inactive")
                tone: record && record.active ? Theme.Success : Theme.Neutral
            }
        }
    }
    Component {
        id: orgRowActions
        // Edit, then Delete: the order a reader and the keyboard meet them in,
        // at the row's end.
        Item {
            id: actions
            readonly property var record: parent && parent.row !== undefined ? orgsTable.state_.rowAt(parent.row) : null
            width: 2 * 40 + 8
            height: actionsRow.height
            Row {
                id: actionsRow
                anchors.right: parent.right
                spacing: 8
                AdminRowAction {
                    objectName: actions.record ? "org-edit-" + actions.record.id : ""
                    visible: model.platform
                    icon.name: "pencil"
                    label: Tr.lang.t("common.edit")
                    semanticLabel: actions.record ? Tr.lang.t("named.edit", "", { name: actions.record.name }) : label
                    onIntent: model.warmEditor(false)
                    run: () => page.openOrg(actions.record.id)
                }
                AdminRowAction {
                    objectName: actions.record ? "org-delete-" + actions.record.id : ""
                    visible: model.platform
                    icon.name: "trash-2"
                    label: Tr.lang.t("common.delete")
                    semanticLabel: actions.record ? Tr.lang.t("named.delete", "", { name: actions.record.name }) : label
                    danger: true
                    run: () => page.askDelete(actions.record.id)
                }
            }
        }
    }

    AdminOrgDialog { id: dialog }
    AdminProvisionDialog { id: provision }

    // Retiring an organisation asks first, in the kit's destructive question.
    DashConfirmDialog {
        id: retire
        objectName: "adminOrgRetire"
        title: Tr.lang.t("orgs.deleteTitle", "", { name: model.deleteName })
        message: Tr.lang.t("orgs.deleteDescription")
        confirmLabel: Tr.lang.t("common.delete")
        destructive: true
        onAnswered: (yes) => { if (yes) model.confirmDelete() }
    }
}
