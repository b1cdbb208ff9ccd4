import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// The organisation's branches and warehouses with their counts, and the
// dialog that creates or edits one.
DashPageScaffold {
    id: page
    objectName: "adminBranchesPage"
    property var shell: null
    // Its dialogs and filters follow the address (AdminLocation): the shell
    // keeps the page, with what was typed in it, as the address changes.
    followsAddress: true
    title: Tr.lang.t("branches.title")
    titleName: "branches-title"
    subtitle: Tr.lang.t("branches.subtitle")
    actions: model.orgId.length > 0 ? headerActions : null
    Component {
        id: headerActions
        DashPageActions {
            objectName: "branches-actions"
            room: page.bodyWidth
            DashExportButton {
                objectName: "branches-export"
                enabled: model.total > 0
                loading: model.exporting
                onExcel: model.exportAll()
            }
            DashButton {
                objectName: "branches-new-warehouse"
                visible: model.canCreate
                variant: Kit.Outline
                icon.name: "warehouse"
                text: Tr.lang.t("branches.newWarehouse")
                onIntent: model.warm()
                onClicked: page.openBranch("", "warehouse")
            }
            DashButton {
                objectName: "branches-new"
                visible: model.canCreate
                icon.name: "plus"
                text: Tr.lang.t("common.new")
                onIntent: model.warm()
                onClicked: page.openBranch("", "branch")
            }
        }
    }
    // What is made ahead of need waits for the page's first frame.
    DashDrawn { id: drawn }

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
        state: where; key: "edit"; popup: dialogLater.item ? dialogLater.item.dialog : null
        resolve: (v) => model.dialogFor(v)
        prepare: (subject) => { dialogLater.item.dialog.subject = subject }
    }

    Column {
        id: body
        width: parent.width
        spacing: 16

        // A platform user who has not picked an organisation picks one first;
        // made only for that user, most never see it.
        Loader {
            active: model.orgId.length === 0
            visible: active
            width: body.width
            sourceComponent: AdminPickOrg {
                objectName: "branches-pick-org"
                icon: "git-branch"
                heading: Tr.lang.t("branches.pickOrg")
                description: Tr.lang.t("branches.pickOrgDescription")
            }
        }
        Flow {
            visible: model.orgId.length > 0
            width: body.width
            spacing: 12
            readonly property int perRow: body.width >= 1024 ? 4 : 2
            readonly property real cardWidth: (body.width - 12 * (perRow - 1)) / perRow
            DashStatCard { objectName: "branches-total"; width: parent.cardWidth; label: Tr.lang.t("common.total"); value: model.total; loading: model.awaiting; refused: model.readRefused; failed: model.readFailed }
            DashStatCard { objectName: "branches-active"; width: parent.cardWidth; label: Tr.lang.t("common.active"); value: model.active; loading: model.awaiting; refused: model.readRefused; failed: model.readFailed }
            DashStatCard { objectName: "branches-warehouses"; width: parent.cardWidth; label: Tr.lang.t("branches.warehouses"); value: model.warehouses; loading: model.awaiting; refused: model.readRefused; failed: model.readFailed }
            DashStatCard { objectName: "branches-inactive"; width: parent.cardWidth; label: Tr.lang.t("common.inactive"); value: model.inactive; loading: model.awaiting; refused: model.readRefused; failed: model.readFailed }
        }

        DashDataTable {
            id: branchesTable
            objectName: "branches-table"
            semanticLabel: Tr.lang.t("branches.title")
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
            searchLabel: Tr.lang.t("branches.searchLabel")
            // A row opens its branch for those who may change it.
            rowsPressable: model.canEdit
            rowLabel: (r) => r ? r.name : ""
            onRowTapped: (sourceRow, record) => page.openBranch(record.id, "")
            onRowIntent: model.warm()
            emptyTitle: Tr.lang.t("branches.empty")
            emptyIcon: "git-branch"
            readonly property int rowActions: (model.canEdit ? 1 : 0) + (model.canDelete ? 1 : 0)
            trailing: rowActions > 0 ? branchRowActions : null
            trailingWidth: rowActions * 40 + (rowActions - 1) * 8
            cellViews: ({ name: branchNameCell, phone: branchPhoneCell, printer: branchPrinterCell, status: branchStatusCell })
            columns: [
                { id: "name", label: Tr.lang.t("common.name"), flex: 3, minWidth: 240, phoneRole: "title", hideable: true },
                { id: "phone", label: Tr.lang.t("branches.phone"), flex: 1, minWidth: 130, hideable: true, searchable: model.phoneSearchable },
                { id: "printer", label: Tr.lang.t("branches.printer"), flex: 1, minWidth: 160, hideable: true, searchable: model.printerSearchable },
                { id: "status", role: "statusText", label: Tr.lang.t("common.status"), flex: 1, minWidth: 100, hideable: true, searchable: false }
            ]
        }
    }

    // The kind's tile, the name (a warehouse marked so) and the address under it.
    Component {
        id: branchNameCell
        Item {
            id: nameCell
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            // Placed by hand: the tile at the reading start, the texts after it.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            Rectangle {
                x: Tr.rightToLeft ? nameCell.width - width : 0
                anchors.verticalCenter: parent.verticalCenter
                width: 32; height: 32; radius: 8
                color: Theme.surfaceSunken
                DashIcon { anchors.centerIn: parent; name: nameCell.record && nameCell.record.warehouse ? "warehouse" : "git-branch"; size: 16 }
            }
            Column {
                x: Tr.rightToLeft ? 0 : 42
                width: nameCell.width - 42
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Row {
                    width: parent.width
                    layoutDirection: Tr.rightToLeft ? Qt.RightToLeft : Qt.LeftToRight
                    spacing: 6
                    Text {
                        objectName: nameCell.record ? "branch-" + nameCell.record.id : ""
                        width: Math.min(implicitWidth, parent.width - (kindPill.active ? kindPill.width + 6 : 0))
                        text: nameCell.record ? nameCell.record.name : ""
                        elide: Text.ElideRight; maximumLineCount: 1
                        font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                    }
                    // Only a warehouse's row has the pill: most rows are branches.
                    Loader {
                        id: kindPill
                        active: !!nameCell.record && nameCell.record.warehouse
                        visible: active
                        sourceComponent: DashStatusPill { compact: true; label: Tr.lang.t("branches.kindWarehouse"); tone: Theme.Info }
                    }
                }
                Row {
                    visible: !!nameCell.record && nameCell.record.address.length > 0
                    width: parent.width
                    layoutDirection: Tr.rightToLeft ? Qt.RightToLeft : Qt.LeftToRight
                    spacing: 4
                    DashIcon { anchors.verticalCenter: parent.verticalCenter; name: "map-pin"; size: 12; color: Theme.textMuted }
                    Text { width: parent.width - 16; text: nameCell.record ? nameCell.record.address : ""; elide: Text.ElideRight; maximumLineCount: 1; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft }
                }
            }
        }
    }
    Component {
        id: branchPhoneCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                readonly property bool has: !!record && record.phone.length > 0
                // A phone number reads left to right in both languages.
                text: has ? "\u200e" + record.phone : "—"
                elide: Text.ElideRight; maximumLineCount: 1
                font: Theme.body; color: has ? Theme.textPrimary : Theme.textMuted
                textFormat: Text.PlainText
                LayoutMirroring.enabled: false
                horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft
            }
        }
    }
    Component {
        id: branchPrinterCell
        Item {
            id: printerCell
            readonly property var record: parent && parent.record ? parent.record : null
            readonly property bool has: !!record && record.printer.length > 0
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                visible: !printerCell.has
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: Tr.lang.t("branches.noPrinter")
                font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
            }
            Row {
                visible: printerCell.has
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 6
                DashIcon { anchors.verticalCenter: parent.verticalCenter; name: "printer"; size: 14; color: Theme.textSecondary }
                Column {
                    width: parent.width - 20
                    Text { width: parent.width; text: printerCell.record ? printerCell.record.printerLabel : ""; elide: Text.ElideRight; maximumLineCount: 1; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                    // The address reads left to right in both languages.
                    Text { width: parent.width; text: printerCell.record ? "\u200e" + printerCell.record.printerAddress : ""; elide: Text.ElideRight; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                }
            }
        }
    }
    Component {
        id: branchStatusCell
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
        id: branchRowActions
        // Edit, then Delete: the order a reader and the keyboard meet them in,
        // at the row's end.
        Item {
            id: actions
            readonly property var record: parent && parent.row !== undefined ? branchesTable.state_.rowAt(parent.row) : null
            width: branchesTable.trailingWidth
            height: actionsRow.height
            Row {
                id: actionsRow
                anchors.right: parent.right
                spacing: 8
                AdminRowAction {
                    objectName: actions.record ? "branch-edit-" + actions.record.id : ""
                    visible: model.canEdit
                    icon.name: "pencil"
                    label: Tr.lang.t("common.edit")
                    semanticLabel: actions.record ? Tr.lang.t("named.edit", "", { name: actions.record.name }) : label
                    onIntent: model.warm()
                    run: () => page.openBranch(actions.record.id, "")
                }
                AdminRowAction {
                    objectName: actions.record ? "branch-delete-" + actions.record.id : ""
                    visible: model.canDelete
                    icon.name: "trash-2"
                    label: Tr.lang.t("common.delete")
                    semanticLabel: actions.record ? Tr.lang.t("named.delete", "", { name: actions.record.name }) : label
                    danger: true
                    run: () => page.askDelete(actions.record)
                }
            }
        }
    }
    function askDelete(record) {
        const confirm = confirmLater.make().confirm
        confirm.branchId = record.id
        confirm.title = Tr.lang.t("branches.deleteTitle", "", { name: record.name })
        confirm.open()
    }

    // The dialogs start closed: they are made between the frames after the
    // page's first, or at once when first needed (the address naming the
    // branch to edit), and kept.
    DashLater {
        id: dialogLater
        ahead: drawn.done
        now: where.param("edit").length > 0
        onLoaded: editLink.sync()
        sourceComponent: Item { property alias dialog: dialog; AdminBranchDialog { id: dialog } }
    }
    DashLater {
        id: confirmLater
        ahead: drawn.done
        sourceComponent: Item {
            property alias confirm: confirm
            DashConfirmDialog {
                id: confirm
                property string branchId
                message: Tr.lang.t("branches.deleteDescription")
                confirmLabel: Tr.lang.t("common.delete")
                destructive: true
                onAnswered: (yes) => { if (yes) model.deleteBranch(confirm.branchId) }
            }
        }
    }
}
