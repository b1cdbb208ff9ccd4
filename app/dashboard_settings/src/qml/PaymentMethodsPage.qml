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
    // The dialog follows "edit" in the address; the page stays as it changes,
    // so the dialog being typed in is never replaced by a new page's.
    followsAddress: true
    pageTitle: Tr.lang.t("settings.paymentMethods")
    pageSubtitle: methods.hasOrg ? Tr.lang.t("settings.paymentMethodsHint") : ""

    DashDrawn { id: drawn }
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
                DashStatCard { objectName: "methods-total"; width: counts.cell; compact: true; label: Tr.lang.t("common.total"); value: methods.totalCount; loading: !methods.loaded && methods.status !== ViewModel.Error; refused: methods.readRefused; failed: methods.readFailed }
                DashStatCard { objectName: "methods-active"; width: counts.cell; compact: true; label: Tr.lang.t("common.active"); value: methods.activeCount; tone: Theme.Success; loading: !methods.loaded && methods.status !== ViewModel.Error; refused: methods.readRefused; failed: methods.readFailed }
                DashStatCard { objectName: "methods-inactive"; width: counts.cell; compact: true; label: Tr.lang.t("common.inactive"); value: methods.inactiveCount; tone: Theme.Warning; loading: !methods.loaded && methods.status !== ViewModel.Error; refused: methods.readRefused; failed: methods.readFailed }
                DashStatCard { objectName: "methods-system-methods"; width: counts.cell; compact: true; label: Tr.lang.t("settings.pm.systemMethods"); value: methods.systemCount; tone: Theme.Info; loading: !methods.loaded && methods.status !== ViewModel.Error; refused: methods.readRefused; failed: methods.readFailed }
            }
            DashSearchInput {
                objectName: "pm-search"
                width: Math.min(288, parent.width)
                value: methods.search
                placeholder: Tr.lang.t("common.search")
                label: Tr.lang.t("settings.searchPaymentMethods")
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
                rowsPressable: true
                hideColumnsMenu: true
                rowLabel: (record) => record.label
                loading: !methods.loaded && methods.status !== ViewModel.Error
                error: methods.status === ViewModel.Error ? methods.errorText : ""
                canRetry: true
                emptyTitle: Tr.lang.t("common.noResults")
                cellViews: ({ name: nameCell, cash: cashCell, visible: partnersCell, active: activeCell })
                // The name column's text is the identifier: the table searches and sorts by it.
                columns: [
                    { id: "name", label: Tr.lang.t("common.name"), flex: 3, minWidth: 180, phoneRole: "title" },
                    { id: "cash", role: "typeText", label: Tr.lang.t("common.type"), flex: 2, minWidth: 120, searchable: false },
                    { id: "visible", role: "partnersText", label: Tr.lang.t("settings.pm.partners"), flex: 2, minWidth: 150, searchable: false },
                    { id: "active", role: "statusText", label: Tr.lang.t("common.status"), flex: 2, minWidth: 150, searchable: false }
                ]
                trailingWidth: 48
                trailing: rowActions
                onRowTapped: (row, record) => methods.setEdit(record.id)
                onPageRequested: (p) => methods.page = p
                onRetry: methods.retry()
            }
        }

        // The second tab is made between the frames after the page's first,
        // or at once when it is chosen.
        DashLater {
            id: availabilityLater
            visible: tabs.tab === "availability"
            now: visible
            width: parent.width
            sourceComponent: PmAvailabilityTab {
                active: availabilityLater.visible
                width: availabilityLater.width
            }
        }
    }

    Component {
        id: rowActions
        Row {
            id: cells
            property var record: parent && parent.row !== undefined ? table.state_.rowAt(parent.row) : null
            layoutDirection: Qt.RightToLeft
            DashIconButton {
                objectName: "pm-edit-" + (cells.record ? (cells.record.id || "") : "")
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "pencil"
                label: Tr.lang.t("common.edit")
                semanticLabel: cells.record ? Tr.lang.t("named.edit", "", { name: cells.record.label || "" }) : label
                onClicked: if (cells.record) methods.setEdit(cells.record.id)
            }
        }
    }

    // The method's disc, its label in the reader's language and, for a
    // system method, a muted line saying so.
    Component {
        id: nameCell
        Item {
            id: nameBox
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 10
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28; height: 28; radius: 14
                    color: nameBox.record && (nameBox.record.color || "").length > 0 ? nameBox.record.color : Theme.brandAccent
                    DashIcon { anchors.centerIn: parent; size: 14; name: (nameBox.record && nameBox.record.glyph) || "banknote"; color: Theme.plainWhite }
                }
                Column {
                    width: parent.width - 38
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        text: nameBox.record ? (nameBox.record.label || "") : ""
                        elide: Text.ElideRight; maximumLineCount: 1
                        font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
                    }
                    Text {
                        visible: !!nameBox.record && nameBox.record.system === true
                        width: parent.width
                        text: Tr.lang.t("settings.pm.system")
                        elide: Text.ElideRight
                        font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                    }
                }
            }
        }
    }
    Component {
        id: cashCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            DashBadge {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                label: parent.record ? (parent.record.typeText || "") : ""
                tone: parent.record && parent.record.cash === true ? Theme.Success : Theme.Neutral
            }
        }
    }
    // "—" for a method partners see; a pill for one kept from them.
    Component {
        id: partnersCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            Text {
                visible: !!parent.record && parent.record.visible === true
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "—"
                font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
            }
            DashStatusPill {
                objectName: "pm-hidden-" + (parent.record ? (parent.record.id || "") : "")
                visible: !!parent.record && parent.record.visible === false
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                icon: "eye-off"
                label: Tr.lang.t("settings.pm.hiddenFromPartners")
            }
        }
    }
    // The switch turns the method on or off; the badge says where it stands.
    Component {
        id: activeCell
        Item {
            id: activeBox
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            Row {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                DashSwitch {
                    objectName: "pm-active-" + (activeBox.record ? (activeBox.record.id || "") : "")
                    anchors.verticalCenter: parent.verticalCenter
                    value: !!activeBox.record && activeBox.record.active === true
                    label: activeBox.record ? (activeBox.record.label || "") : ""
                    onChanged: if (activeBox.record) methods.toggle(activeBox.record.id)
                }
                DashBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    label: activeBox.record ? (activeBox.record.statusText || "") : ""
                    tone: activeBox.record && activeBox.record.active === true ? Theme.Success : Theme.Neutral
                }
            }
        }
    }

    // The dialog is made between the frames after the page's first has been
    // drawn, or at once when the address opens it; then kept.
    DashLater {
        id: dialogLater
        now: methods.editing.length > 0 && page.Window.window !== null
        ahead: drawn.done
        sourceComponent: Item {
            property alias dialog: dialog
            PaymentMethodDialog {
                id: dialog
                onClosedWith: methods.dialogClosed()
            }
        }
    }
    Connections {
        target: methods
        function onEditingChanged() { page.followAddress() }
    }
    // After the frame: the dialog opens once the page is in its window.
    Component.onCompleted: Qt.callLater(followAddress)
    function followAddress() {
        if (!page.Window.window) return
        // "edit" gone from the address (going back): the dialog closes.
        if (methods.editing.length === 0) {
            if (dialogLater.item && dialogLater.item.dialog.opened) dialogLater.item.dialog.close()
            return
        }
        const dialog = dialogLater.make().dialog
        if (dialog.opened && dialog.methodId === methods.editing) return
        dialog.methodId = methods.editing
        if (!dialog.opened) dialog.open()
    }
}
