import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The organisation's payment methods: four counts, the table with each
// method's type, partner visibility and a switch that turns it on or off, the
// workbook export, and a second tab that narrows which methods a branch, its
// tellers and its devices may take. The address opens the dialog ("edit" =
// "new" or a method id) and closing it takes "edit" away again.
SettingsShell {
    id: page
    objectName: "paymentMethodsPage"
    pageTitle: Tr.lang.t("settings.paymentMethods")
    pageSubtitle: methods.hasOrg ? Tr.lang.t("settings.paymentMethodsHint") : ""

    PaymentMethodsPageModel { id: methods }
    TabState { id: tabs; memoryKey: "setup.paymentMethods"; tabs: ["methods", "availability"] }
    readonly property bool wideWindow: (Window.window ? Window.window.width : page.width) >= 1024

    DashEmptyState {
        objectName: "pm-pick-org"
        visible: !methods.hasOrg
        width: parent.width
        icon: "credit-card"
        title: Tr.lang.t("users.pickOrg")
    }

    Column {
        visible: methods.hasOrg
        width: parent.width
        spacing: 16

        Item {
            width: parent.width
            height: Math.max(strip.implicitHeight, actions.implicitHeight)
            DashTabStrip {
                id: strip
                objectName: "pm-tabs"
                anchors.left: parent.left
                width: parent.width - actions.width - 16
                selected: tabs.tab
                tabs: [{ value: "methods", label: Tr.lang.t("settings.paymentMethods") },
                       { value: "availability", label: Tr.lang.t("paymentMethods.availability.title") }]
                onSelect: (value) => tabs.tab = value
                onIntent: (value) => { if (value === "availability") methods.warmAvailability() }
            }
            Row {
                id: actions
                anchors.right: parent.right
                spacing: 8
                DashExportButton {
                    objectName: "pm-export"
                    enabled: methods.totalCount > 0
                    loading: methods.exporting
                    onExcel: methods.exportList()
                }
                DashButton {
                    objectName: "pm-add"
                    visible: methods.canCreate
                    icon.name: "plus"
                    text: Tr.lang.t("common.add")
                    onClicked: methods.setEdit("new")
                }
            }
        }

        Column {
            visible: tabs.tab === "methods"
            width: parent.width
            spacing: 16
            Grid {
                id: counts
                width: parent.width
                columns: page.wideWindow && width >= 640 ? 4 : 2
                spacing: 12
                readonly property real cell: (width - spacing * (columns - 1)) / columns
                DashStatCard { width: counts.cell; compact: true; label: Tr.lang.t("common.total"); value: methods.totalCount; loading: !methods.loaded && methods.status !== ViewModel.Error }
                DashStatCard { width: counts.cell; compact: true; label: Tr.lang.t("common.active"); value: methods.activeCount; tone: Theme.Success; loading: !methods.loaded && methods.status !== ViewModel.Error }
                DashStatCard { width: counts.cell; compact: true; label: Tr.lang.t("common.inactive"); value: methods.inactiveCount; tone: Theme.Warning; loading: !methods.loaded && methods.status !== ViewModel.Error }
                DashStatCard { width: counts.cell; compact: true; label: Tr.lang.t("settings.pm.systemMethods"); value: methods.systemCount; tone: Theme.Info; loading: !methods.loaded && methods.status !== ViewModel.Error }
            }
            DashSearchInput {
                objectName: "pm-search"
                width: Math.min(288, parent.width)
                value: methods.search
                placeholder: Tr.lang.t("common.search")
                onSearched: (text) => methods.search = text
            }
            DashDataTable {
                id: table
                objectName: "pm-table"
                width: parent.width
                source: methods.rows
                rowKeyRole: "id"
                serverPaging: true
                serverPage: methods.page
                serverPageCount: methods.pageCount
                pageSize: 10
                rowsPressable: methods.canEdit
                hideColumnsMenu: true
                rowLabel: (record) => record.label
                loading: !methods.loaded && methods.status !== ViewModel.Error
                error: methods.status === ViewModel.Error ? methods.errorText : ""
                canRetry: true
                emptyTitle: Tr.lang.t("common.noResults")
                columns: [
                    { id: "label", label: Tr.lang.t("common.name"), flex: 3, minWidth: 160, phoneRole: "title" },
                    { id: "name", label: Tr.lang.t("settings.pm.id"), flex: 2, minWidth: 120 },
                    { id: "typeText", label: Tr.lang.t("common.type"), flex: 2, minWidth: 100 }
                ]
                trailingWidth: 300
                trailing: rowActions
                onRowTapped: (row, record) => { if (methods.canEdit) methods.setEdit(record.id) }
                onPageRequested: (p) => methods.page = p
                onRetry: methods.retry()
            }
        }

        PmAvailabilityTab {
            visible: tabs.tab === "availability"
            active: visible
            width: parent.width
        }
    }

    Component {
        id: rowActions
        Row {
            id: cells
            property var record: parent && parent.row !== undefined ? table.state_.rowAt(parent.row) : null
            layoutDirection: Qt.RightToLeft
            spacing: 8
            DashIconButton {
                objectName: "pm-edit-" + (cells.record ? cells.record.id : "")
                visible: methods.canEdit
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "pencil"
                label: Tr.lang.t("common.edit")
                onClicked: if (cells.record) methods.setEdit(cells.record.id)
            }
            DashBadge {
                anchors.verticalCenter: parent.verticalCenter
                label: cells.record ? cells.record.statusText : ""
                tone: cells.record && cells.record.active ? Theme.Success : Theme.Neutral
            }
            DashSwitch {
                objectName: "pm-active-" + (cells.record ? cells.record.id : "")
                anchors.verticalCenter: parent.verticalCenter
                changeable: methods.canEdit
                value: cells.record ? cells.record.active : false
                label: cells.record ? cells.record.label : ""
                onChanged: if (cells.record) methods.toggle(cells.record.id)
            }
            DashStatusPill {
                objectName: "pm-hidden-" + (cells.record ? cells.record.id : "")
                visible: cells.record !== null && !cells.record.visible
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                icon: "eye-off"
                label: Tr.lang.t("settings.pm.hiddenFromPartners")
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 28; height: 28; radius: 14
                color: cells.record && cells.record.color.length > 0 ? cells.record.color : Theme.brandAccent
                DashIcon { anchors.centerIn: parent; size: 14; name: cells.record ? cells.record.glyph : "banknote"; color: Theme.plainWhite }
            }
        }
    }

    PaymentMethodDialog {
        id: dialog
        onClosedWith: methods.dialogClosed()
    }
    Connections {
        target: methods
        function onEditingChanged() { page.followAddress() }
    }
    Component.onCompleted: followAddress()
    function followAddress() {
        if (methods.editing.length > 0 && !dialog.opened) {
            dialog.methodId = methods.editing
            dialog.open()
        }
    }
}
