import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The operations report: how the staff and the branches of the scope did over
// its period, one ranking per tab; the open tab is kept for the session and
// starts over in another organisation.
Flickable {
    id: page
    objectName: "operationsReportPage"
    property var shell: null
    property alias tab: tabs.tab
    // Nothing of the report until the access list is in and allows the sales
    // read, and an organisation is in scope (a platform user picks one first).
    readonly property bool allowedHere: exporter.access === "ready" && exporter.allowed
    readonly property bool shown: allowedHere && exporter.orgId.length > 0
    contentHeight: body.implicitHeight + 48
    clip: true

    OpsExportModel { id: exporter; objectName: "opsExportModel" }
    TabState { id: tabs; memoryKey: "reports.operations"; tabs: ["tables", "overview", "items", "tellers", "waiters", "branches"] }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16

        Item {
            width: body.width
            implicitHeight: Math.max(title.implicitHeight, exportButton.implicitHeight)
            Column {
                id: title
                anchors.left: parent.left
                anchors.right: exportButton.left; anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    width: parent.width
                    text: Tr.lang.t("reports.operations.title")
                    font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                ReportPeriodSubtitle { width: parent.width }
            }
            // One export of the open tab's rows; the overview has none.
            DashExportButton {
                visible: page.shown && tabs.tab !== "overview" && tabs.tab !== "tables"
                id: exportButton
                objectName: "ops-export-" + tabs.tab
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                csv: true
                enabled: exporter.canExport(tabs.tab)
                // Its own tab's workbook only (the read of `exporting` keeps it current).
                loading: exporter.exporting && exporter.busyFor(tabs.tab)
                onExcel: exporter.exportTab(tabs.tab, false)
                onCsvRequested: exporter.exportTab(tabs.tab, true)
            }
        }

        DashErrorState {
            objectName: "opsAccessError"
            visible: exporter.access === "error"
            width: body.width
            title: Tr.lang.t("shell.accessLoadError")
            message: exporter.accessError
            canRetry: true
            onRetry: exporter.retryAccess()
        }
        DashEmptyState {
            objectName: "opsNoAccess"
            visible: exporter.access === "ready" && !exporter.allowed
            width: body.width
            message: Tr.lang.t("reports.noAccess")
            icon: "lock"
        }

        DashEmptyState {
            objectName: "opsPickOrg"
            visible: page.allowedHere && exporter.orgId.length === 0
            width: body.width
            icon: "building-2"
            message: Tr.lang.t("reports.pickOrg")
        }

        DashTabStrip {
            objectName: "opsTabs"
            visible: page.shown
            width: body.width
            selected: tabs.tab
            tabs: [{ value: "tables", label: Tr.lang.t("reports.operations.tabs.tables") },
                   { value: "overview", label: Tr.lang.t("reports.operations.tabs.overview") },
                   { value: "items", label: Tr.lang.t("reports.operations.tabs.items") },
                   { value: "tellers", label: Tr.lang.t("reports.operations.tabs.tellers") },
                   { value: "waiters", label: Tr.lang.t("reports.operations.tabs.waiters") },
                   { value: "branches", label: Tr.lang.t("reports.operations.tabs.branches") }]
            onSelect: (value) => tabs.tab = value
            onIntent: (value) => exporter.warmTab(value)
        }

        // Keyed by the tab: a tab's content starts afresh whenever another opens.
        Repeater {
            model: page.shown && tabs.tab === "items" ? [tabs.tab] : []
            delegate: OpsItemsTab {
                required property string modelData
                objectName: "ops-tab-" + modelData
                width: body.width
                visibleIn: page
            }
        }
        Repeater {
            model: page.shown && tabs.tab === "overview" ? [tabs.tab] : []
            delegate: OpsOverviewTab {
                required property string modelData
                objectName: "ops-tab-" + modelData
                width: body.width
            }
        }
        Repeater {
            model: page.shown && tabs.tab === "tables" ? [tabs.tab] : []
            delegate: OpsTablesTab {
                required property string modelData
                objectName: "ops-tab-" + modelData
                width: body.width
            }
        }
        Repeater {
            model: !page.shown || tabs.tab === "items" || tabs.tab === "overview" || tabs.tab === "tables" ? [] : [tabs.tab]
            delegate: OpsStaffTab {
                required property string modelData
                objectName: "ops-tab-" + modelData
                width: body.width
                kind: modelData
            }
        }
    }
}
