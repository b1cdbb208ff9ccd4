import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Offers

// The deals: ten to a page in their sort order, each with its rule, its pools,
// when it is sold and its status, and (for editors) the delete of a deal.
Item {
    id: page
    objectName: "dealsPage"
    property var shell: null

    DealsPageModel { id: deals }

    DashPageScaffold {
        id: frame
        anchors.fill: parent
        title: Tr.lang.t("deals.title")
        subtitle: Tr.lang.t("deals.subtitle")
        actions: Component {
            DashButton {
                objectName: "dealsNew"
                visible: deals.canEdit && deals.orgId.length > 0
                size: Kit.Compact
                icon.name: "plus"
                text: Tr.lang.t("deals.new")
                onClicked: page.openDialog("new")
            }
        }

        Column {
            width: parent.width
            spacing: 16
            DashEmptyState {
                objectName: "dealsPickOrg"
                visible: deals.orgId.length === 0
                width: parent.width
                icon: "badge-percent"
                message: Tr.lang.t("deals.pickOrg")
            }
            DashDataTable {
                id: table
                objectName: "dealsTable"
                visible: deals.orgId.length > 0
                width: parent.width
                source: deals.rows
                rowKeyRole: "id"
                serverPaging: true
                serverPage: deals.page
                serverPageCount: deals.pageCount
                pageSize: 10
                rowLabel: (record) => record.name
                loading: !deals.loaded && deals.status !== ViewModel.Error
                error: deals.status === ViewModel.Error ? deals.errorText : ""
                canRetry: true
                emptyTitle: Tr.lang.t("deals.empty")
                emptyMessage: Tr.lang.t("deals.emptyHint")
                emptyIcon: "badge-percent"
                emptyAction: deals.canEdit && deals.orgId.length > 0 ? emptyNew : null
                cellViews: ({ name: nameCell, when: whenCell, statusText: statusCell })
                columns: [
                    { id: "name", label: Tr.lang.t("deals.col.name"), flex: 3, minWidth: 200, phoneRole: "title" },
                    { id: "rule", label: Tr.lang.t("deals.col.rule"), flex: 3, minWidth: 180, hideable: true },
                    { id: "pool", label: Tr.lang.t("deals.col.pool"), flex: 3, minWidth: 180, hideable: true },
                    { id: "when", label: Tr.lang.t("deals.col.when"), flex: 3, minWidth: 180, hideable: true },
                    { id: "statusText", label: Tr.lang.t("combos.col.status"), flex: 3, minWidth: 170, hideable: true }
                ]
                trailingWidth: deals.canEdit ? 104 : 0
                trailing: deals.canEdit ? rowActions : null
                rowsPressable: deals.canEdit
                onRowTapped: (row, record) => page.openDialog(record.id)
                onPageRequested: (p) => deals.page = p
                onRetry: deals.retry()
            }
        }
    }

    Component {
        id: emptyNew
        DashButton {
            objectName: "dealsEmptyNew"
            icon.name: "plus"
            text: Tr.lang.t("deals.new")
            onClicked: page.openDialog("new")
        }
    }
    // The deal's name with its Arabic name under it.
    Component {
        id: nameCell
        Item {
            id: nameBox
            readonly property var rec: parent && parent.record ? parent.record : ({})
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                Text {
                    width: parent.width
                    text: nameBox.rec.name || ""
                    font: Theme.bodyStrong; color: Theme.textPrimary
                    elide: Text.ElideRight; textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    objectName: "dealArabicName"
                    visible: (nameBox.rec.arName || "").length > 0 && nameBox.rec.arName !== nameBox.rec.name
                    width: parent.width
                    text: nameBox.rec.arName || ""
                    font: Theme.small; color: Theme.textSecondary
                    elide: Text.ElideRight; textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }
    // Active or not, and a second pill counting the branch exceptions.
    Component {
        id: statusCell
        // The active pill over the branch exceptions, each whole.
        Item {
            id: statusBox
            readonly property var rec: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Column {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                DashStatusPill {
                    id: activePill
                    compact: (statusBox.rec.exceptions || 0) > 0
                    label: statusBox.rec.statusText || ""
                    tone: statusBox.rec.active ? Theme.Success : Theme.Neutral
                }
                DashStatusPill {
                    objectName: "dealExceptionsPill"
                    visible: (statusBox.rec.exceptions || 0) > 0
                    compact: true
                    tone: Theme.Info
                    label: statusBox.rec.exceptionsText || ""
                }
            }
        }
    }
    // When the deal is sold, on as many lines as the row holds.
    Component {
        id: whenCell
        Item {
            id: whenBox
            readonly property var rec: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                objectName: "dealWhen"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: whenBox.rec.when || ""
                font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
    Component {
        id: rowActions
        Row {
            id: actionsRow
            property var record: parent && parent.row !== undefined ? table.state_.rowAt(parent.row) : null
            spacing: 4
            DashIconButton {
                icon.name: "pencil"
                label: Tr.lang.t("common.edit")
                semanticLabel: actionsRow.record ? Tr.lang.t("named.edit", "", { name: actionsRow.record.name }) : label
                onClicked: if (actionsRow.record) page.openDialog(actionsRow.record.id)
            }
            DashIconButton {
                icon.name: "trash-2"
                label: Tr.lang.t("common.delete")
                semanticLabel: actionsRow.record ? Tr.lang.t("named.delete", "", { name: actionsRow.record.name }) : label
                color: Theme.colors.toneForeground(Theme.Danger)
                onClicked: if (actionsRow.record) page.askDelete(actionsRow.record.id)
            }
        }
    }

    function askDelete(id) {
        confirmLoader.active = true
        const confirm = confirmLoader.item
        confirm.dealId = id
        confirm.title = Tr.lang.t("deals.deleteTitle", "", { name: deals.shownName(id) })
        confirm.open()
    }
    // The question and the dialog are made when first asked for, so the
    // page's first frame does not wait for them; once made they stay.
    Loader {
        id: confirmLoader
        active: false
        visible: false
        sourceComponent: DashConfirmDialog {
            id: confirm
            objectName: "dealsConfirm"
            property string dealId
            message: Tr.lang.t("deals.deleteBody")
            confirmLabel: Tr.lang.t("common.delete")
            destructive: true
            onAnswered: (yes) => { if (yes) deals.remove(confirm.dealId) }
        }
    }

    // Every open writes "edit" into the address and the dialog follows the
    // address, so a link with "edit" opens its deal; closing clears it. A deal
    // deleted elsewhere while its dialog is open closes the dialog.
    function openDialog(id) { deals.setEdit(id) }
    Loader {
        id: dialogLoader
        active: false
        visible: false
        sourceComponent: DealDialog {
            onClosedWith: if (deals.editing.length > 0) deals.setEdit("")
        }
    }
    Connections {
        target: deals
        function onEditingChanged() { page.followAddress() }
    }
    Component.onCompleted: followAddress()
    function followAddress() {
        if (deals.editing.length > 0) {
            dialogLoader.active = true
            const dealDialog = dialogLoader.item
            dealDialog.dealId = deals.editing
            if (!dealDialog.opened) dealDialog.open()
        } else if (dialogLoader.item && dialogLoader.item.opened) {
            dialogLoader.item.close()
        }
    }
}
