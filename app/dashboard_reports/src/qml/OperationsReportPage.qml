import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The operations report: how the staff and the branches of the scope did over
// its period, one ranking per tab; the open tab is kept for the session and
// starts over in another organisation.
DashPageScaffold {
    id: page
    objectName: "operationsReportPage"
    property var shell: null
    property alias tab: remembered.tab
    // Nothing of the report until the access list is in and allows the sales
    // read, and an organisation is in scope (a platform user picks one first).
    readonly property bool allowedHere: exporter.access === "ready" && exporter.allowed
    readonly property bool shown: allowedHere && exporter.orgId.length > 0
    title: Tr.lang.t("reports.operations.title")
    subtitleItem: Component { ReportPeriodSubtitle {} }
    // One export of the open tab's rows; the overview and the tables have none.
    actions: page.shown && remembered.tab !== "overview" && remembered.tab !== "tables" ? exportAction : null
    tabs: page.shown ? tabRow : null

    OpsExportModel { id: exporter; objectName: "opsExportModel" }
    TabState { id: remembered; memoryKey: "reports.operations"; tabs: ["tables", "overview", "items", "tellers", "waiters", "branches"] }

    Component {
        id: exportAction
        DashExportButton {
            id: exportButton
            objectName: "ops-export-" + remembered.tab
            csv: true
            enabled: exporter.canExport(remembered.tab)
            // Its own tab's workbook only (the read of `exporting` keeps it current).
            loading: exporter.exporting && exporter.busyFor(remembered.tab)
            onExcel: exporter.exportTab(remembered.tab, false)
            onCsvRequested: exporter.exportTab(remembered.tab, true)
        }
    }
    Component {
        id: tabRow
        DashTabStrip {
            objectName: "opsTabs"
            selected: remembered.tab
            tabs: [{ value: "tables", label: Tr.lang.t("reports.operations.tabs.tables") },
                   { value: "overview", label: Tr.lang.t("reports.operations.tabs.overview") },
                   { value: "items", label: Tr.lang.t("reports.operations.tabs.items") },
                   { value: "tellers", label: Tr.lang.t("reports.operations.tabs.tellers") },
                   { value: "waiters", label: Tr.lang.t("reports.operations.tabs.waiters") },
                   { value: "branches", label: Tr.lang.t("reports.operations.tabs.branches") }]
            onSelect: (value) => remembered.tab = value
            onIntent: (value) => exporter.warmTab(value)
        }
    }

    Column {
        id: body
        width: parent.width
        spacing: 16

        DashErrorState {
            objectName: "opsAccessError"
            visible: exporter.access === "error"
            width: body.width
            title: Tr.lang.t("shell.accessLoadError")
            message: exporter.accessError
            canRetry: true
            onRetry: exporter.retryAccess()
        }
        DashRefusedState {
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

        // Keyed by the tab: a tab's content starts afresh whenever another opens.
        Repeater {
            model: page.shown && remembered.tab === "items" ? [remembered.tab] : []
            delegate: OpsItemsTab {
                required property string modelData
                objectName: "ops-tab-" + modelData
                width: body.width
                visibleIn: page
                // It leads the body: at 0 the page has not laid its body out under the header yet.
                placed: page.bodyTop > 0
            }
        }
        Repeater {
            model: page.shown && remembered.tab === "overview" ? [remembered.tab] : []
            delegate: OpsOverviewTab {
                required property string modelData
                objectName: "ops-tab-" + modelData
                width: body.width
            }
        }
        Repeater {
            model: page.shown && remembered.tab === "tables" ? [remembered.tab] : []
            delegate: OpsTablesTab {
                required property string modelData
                objectName: "ops-tab-" + modelData
                width: body.width
            }
        }
        Repeater {
            model: !page.shown || remembered.tab === "items" || remembered.tab === "overview" || remembered.tab === "tables" ? [] : [remembered.tab]
            delegate: OpsStaffTab {
                required property string modelData
                objectName: "ops-tab-" + modelData
                width: body.width
                kind: modelData
                visibleIn: page
                // It leads the body: at 0 the page has not laid its body out under the header yet.
                placed: page.bodyTop > 0
            }
        }
    }
}
