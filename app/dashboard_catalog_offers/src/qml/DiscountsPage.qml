import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Offers

// The discounts: four counts over the whole list, a searchable table ten to a
// page with each discount's kind, value and status (pressed to switch it),
// and the dialog that the address opens ("edit" = "new" or an id).
Item {
    id: page
    objectName: "discountsPage"
    property var shell: null

    DiscountsPageModel { id: discounts }

    DashPageScaffold {
        id: frame
        anchors.fill: parent
        title: Tr.lang.t("discounts.title")
        subtitle: Tr.lang.t("discounts.subtitle")
        actions: Component {
            Row {
                spacing: 8
                visible: discounts.orgId.length > 0
                DashExportButton {
                    objectName: "discountsExport"
                    compact: true
                    enabled: discounts.totalCount > 0
                    loading: discounts.exporting
                    onExcel: discounts.exportList()
                    // The logo the workbook carries is fetched as the pointer comes near.
                    HoverHandler { onHoveredChanged: if (hovered) discounts.warmExport() }
                }
                DashButton {
                    objectName: "discountsNew"
                    visible: discounts.canCreate
                    size: Kit.Compact
                    icon.name: "plus"
                    text: Tr.lang.t("discounts.new")
                    onClicked: page.openDialog("new")
                }
            }
        }

        Column {
            width: parent.width
            spacing: 16
            DashEmptyState {
                objectName: "discountsPickOrg"
                visible: discounts.orgId.length === 0
                width: parent.width
                icon: "tag"
                message: Tr.lang.t("discounts.pickOrg")
            }
            Grid {
                id: counts
                visible: discounts.orgId.length > 0
                width: parent.width
                columns: page.width >= 1024 ? 4 : 2
                spacing: 12
                readonly property real cell: (width - spacing * (columns - 1)) / columns
                // Loading only while the first list is awaited: a failed read shows in the table.
                readonly property bool awaiting: !discounts.loaded && discounts.status !== ViewModel.Error
                DashStatCard { objectName: "discounts-total"; width: counts.cell; label: Tr.lang.t("common.total"); value: discounts.totalCount; loading: counts.awaiting; refused: discounts.readRefused; failed: discounts.readFailed }
                DashStatCard { objectName: "discounts-active"; width: counts.cell; label: Tr.lang.t("common.active"); value: discounts.activeCount; loading: counts.awaiting; refused: discounts.readRefused; failed: discounts.readFailed }
                DashStatCard { objectName: "discounts-percentage"; width: counts.cell; label: Tr.lang.t("discounts.percentage"); value: discounts.percentageCount; loading: counts.awaiting; refused: discounts.readRefused; failed: discounts.readFailed }
                DashStatCard { objectName: "discounts-fixed"; width: counts.cell; label: Tr.lang.t("discounts.fixed"); value: discounts.fixedCount; loading: counts.awaiting; refused: discounts.readRefused; failed: discounts.readFailed }
            }
            DashSearchInput {
                objectName: "discountsSearch"
                visible: discounts.orgId.length > 0
                width: Theme.isPhone(page.width) ? parent.width : 288
                value: discounts.search
                placeholder: Tr.lang.t("common.search")
                label: Tr.lang.t("discounts.searchLabel")
                onSearched: (text) => discounts.search = text
                Keys.onEscapePressed: discounts.search = ""
            }
            DashDataTable {
                id: table
                objectName: "discountsTable"
                visible: discounts.orgId.length > 0
                width: parent.width
                source: discounts.rows
                rowKeyRole: "id"
                serverPaging: true
                serverPage: discounts.page
                serverPageCount: discounts.pageCount
                pageSize: 10
                rowsPressable: discounts.canEdit
                hideColumnsMenu: true
                rowLabel: (record) => record.name
                loading: !discounts.loaded && discounts.status !== ViewModel.Error
                error: discounts.status === ViewModel.Error ? discounts.errorText : ""
                canRetry: true
                emptyTitle: Tr.lang.t("discounts.empty")
                emptyMessage: Tr.lang.t("discounts.emptyHint")
                emptyIcon: "tag"
                columns: [
                    { id: "name", label: Tr.lang.t("discounts.discountName"), flex: 3, minWidth: 220, phoneRole: "title" },
                    { id: "kindText", label: Tr.lang.t("common.type"), flex: 2, minWidth: 140 },
                    { id: "value", label: Tr.lang.t("discounts.value"), flex: 2, minWidth: 120, numeric: true },
                    { id: "statusText", label: Tr.lang.t("common.status"), flex: 2, minWidth: 120 }
                ]
                cellViews: ({ name: nameCell, kindText: kindCell, value: valueCell, statusText: statusCell })
                trailingWidth: 104
                trailing: rowActions
                onRowTapped: (row, record) => page.openDialog(record.id)
                onPageRequested: (p) => discounts.page = p
                onRetry: discounts.retry()
            }
        }
    }

    // A tile of the kind beside the name, the kind as a badge, the value as a figure.
    Component {
        id: nameCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Rectangle {
                id: tile
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: 32; height: 32; radius: 8
                color: Theme.surfaceSunken
                DashIcon { anchors.centerIn: parent; name: record.icon || "percent"; size: 16; color: Theme.textSecondary; Accessible.ignored: true }
            }
            Text {
                anchors.left: tile.right; anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: record.name || ""
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                font: Theme.isPhone(page.width) ? Theme.bodyStrong : Theme.bodyMedium
                color: Theme.textPrimary; textFormat: Text.PlainText
            }
        }
    }
    Component {
        id: kindCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            DashBadge { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; label: record.kindText || ""; tone: Theme.Neutral }
        }
    }
    Component {
        id: valueCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width)
                text: Kit.lang.dashFigure(record.value || "")
                elide: Text.ElideRight
                font: Theme.monoStrong
                color: Theme.textPrimary; textFormat: Text.PlainText
            }
        }
    }
    // Pressing the status turns the discount on or off; a discount being changed waits.
    Component {
        id: statusCell
        Item {
            id: statusItem
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            // The pill in a press area 8 px wider on each side and 44 high, the
            // keyboard's stop after the row (its ring drawn round the pill).
            DashPressArea {
                objectName: "discountToggle-" + (statusItem.record ? statusItem.record.id : "")
                anchors.left: parent.left
                anchors.leftMargin: -8
                anchors.verticalCenter: parent.verticalCenter
                width: pill.width + 16
                height: Math.max(44, pill.height)
                ringRadius: -1
                interactive: discounts.canEdit && statusItem.record !== null && !discounts.isBusy(statusItem.record.id)
                // The discount's on/off switch, named by its discount: read as a
                // check box, on while the discount is active; the hint says what a press does.
                holdHint: Tr.lang.t(statusItem.record && statusItem.record.active ? "discounts.deactivate" : "discounts.activate")
                semanticLabel: statusItem.record ? Tr.lang.t("named.of", "", { label: Tr.lang.t("common.active"), name: statusItem.record.name })
                                                 : Tr.lang.t("common.active")
                announceChecked: true
                checked: statusItem.record !== null && statusItem.record.active === true
                onActivated: discounts.toggle(statusItem.record.id)
                DashStatusPill {
                    id: pill
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    label: statusItem.record ? statusItem.record.statusText : ""
                    tone: statusItem.record && statusItem.record.active ? Theme.Success : Theme.Neutral
                    opacity: statusItem.record && discounts.isBusy(statusItem.record.id) ? 0.5 : 1
                    compact: true
                }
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
                visible: discounts.canEdit
                icon.name: "pencil"
                label: Tr.lang.t("common.edit")
                semanticLabel: actionsRow.record ? Tr.lang.t("named.edit", "", { name: actionsRow.record.name }) : label
                onClicked: if (actionsRow.record) page.openDialog(actionsRow.record.id)
            }
            DashIconButton {
                visible: discounts.canDelete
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
        confirm.discountId = id
        confirm.title = Tr.lang.t("common.confirmDelete", "", { name: discounts.shownName(id) })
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
            objectName: "discountsConfirm"
            property string discountId
            message: Tr.lang.t("discounts.deleteConsequence")
            confirmLabel: Tr.lang.t("common.delete")
            destructive: true
            onAnswered: (yes) => { if (yes) discounts.remove(confirm.discountId) }
        }
    }

    // The dialog opens from the buttons, or from the address when it names
    // "new" or a listed discount ("edit"), which is cleared when it closes. A
    // discount deleted elsewhere while its dialog is open closes the dialog.
    Loader {
        id: dialogLoader
        active: false
        visible: false
        sourceComponent: DiscountDialog {
            onClosedWith: if (discounts.editing.length > 0) discounts.setEdit("")
        }
    }
    function openDialog(id) {
        if (id !== "new" && !discounts.canEdit) return
        dialogLoader.active = true
        const dialog = dialogLoader.item
        dialog.discountId = id
        if (!dialog.opened) dialog.open()
    }
    Connections {
        target: discounts
        function onEditingChanged() { page.followAddress() }
        function onCountsChanged() {
            const dialog = dialogLoader.item
            if (dialog && dialog.opened && dialog.discountId !== "new" && discounts.shownName(dialog.discountId).length === 0) {
                dialog.reported = true
                dialog.close()
            }
        }
    }
    Component.onCompleted: followAddress()
    function followAddress() {
        if (discounts.editing.length > 0 && !(dialogLoader.item && dialogLoader.item.opened)) page.openDialog(discounts.editing)
    }
}
