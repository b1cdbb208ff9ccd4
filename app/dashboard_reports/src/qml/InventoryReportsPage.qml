import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The stock reports: consumption, shrinkage, waste and purchase lead time of
// the period for the branch or the whole organisation, and the low-stock
// list of the branch in scope. The open tab's table exports as a workbook or CSV.
DashPageScaffold {
    id: page
    objectName: "inventoryReportsPage"
    property var shell: null
    readonly property var model: inv
    property alias tab: inv.tab
    title: Tr.lang.t("inventory.reports.title")
    // The preset's name, as on every report page (not its dates).
    subtitleItem: inv.hasOrg ? periodLine : null
    actions: inv.hasOrg && inv.tab !== "lowStock" ? exportAction : null
    tabs: inv.hasOrg ? tabRow : null
    toolbar: inv.hasOrg && inv.tab !== "lowStock" ? scopeToggle : null

    InventoryReportsModel { id: inv; objectName: "inventoryReportsModel" }
    // The page's right is asked before anything is read.
    ReportGateView { page: page; screen: inv; title: Tr.lang.t("inventory.reports.title") }

    Component { id: periodLine; ReportPeriodSubtitle {} }
    Component {
        id: exportAction
        DashExportButton {
            id: exportButton
            objectName: "invExport"
            csv: true
            compact: true
            enabled: !inv.lacksBranch && inv.count > 0
            loading: inv.exporting
            onExcel: inv.exportSheet(false)
            onCsvRequested: inv.exportSheet(true)
        }
    }
    Component {
        id: tabRow
        DashTabStrip {
            objectName: "invTabs"
            selected: inv.tab
            tabs: inv.tabs
            onSelect: (value) => inv.tab = value
            onIntent: (value) => inv.warm(value, inv.inv)
        }
    }
    // At the start edge under the tabs.
    Component {
        id: scopeToggle
        Item {
            implicitHeight: scopeSwitch.implicitHeight
            DashSegmentedControl {
                id: scopeSwitch
                objectName: "invScope"
                anchors.left: parent.left
                value: inv.inv
                semanticLabel: Tr.lang.t("inventory.reports.scope")
                options: [{ value: "branch", label: Tr.lang.t("inventory.reports.branch") },
                          { value: "org", label: Tr.lang.t("inventory.reports.org") }]
                onChanged: (value) => inv.inv = value
                onIntent: (value) => inv.warm(inv.tab, value)
            }
        }
    }

    Column {
        id: body
        width: parent.width
        spacing: 16

        DashEmptyState {
            objectName: "invPickOrg"
            visible: !inv.hasOrg
            width: body.width
            title: Tr.lang.t("inventory.pickOrg")
            icon: "boxes"
        }

        DashEmptyState {
            objectName: "invPickBranch"
            visible: inv.hasOrg && inv.lacksBranch && inv.tab !== "lowStock"
            width: body.width
            title: Tr.lang.t("inventory.pickBranch")
            icon: "store"
        }

        // Keyed by the tab and the scope: a tab's table starts afresh with its own columns.
        Repeater {
            model: inv.hasOrg && !inv.lacksBranch && inv.tab !== "lowStock" ? [inv.tab + "/" + inv.inv] : []
            // The lead-time tab's headline figure, then the tab's table.
            delegate: Column {
                required property string modelData
                objectName: "invReportTable"
                width: body.width
                spacing: 16
                DashLedgerStrip {
                    objectName: "invLeadStrip"
                    anchors.left: parent.left
                    visible: inv.tab === "poLeadTime"
                    width: Window.window && Window.window.width >= 1024 ? Math.min(448, parent.width) : parent.width
                    items: inv.leadStrip.map(s => ({ id: s.id, label: s.label, text: s.value, icon: s.icon,
                                                     tone: Theme.Neutral, loading: s.loading }))
                }
                InventoryReportTable {
                    objectName: "invTable"
                    width: parent.width
                    // Only the rows the page shows are made; at 0 the page has
                    // not laid its body out under the header yet.
                    visibleIn: page
                    placed: page.bodyTop > 0
                    heads: inv.heads
                    source: inv.rows
                    loading: inv.awaitingFirst
                    error: inv.failure
                    refreshing: inv.refreshing
                    onRetry: inv.retry()
                    emptyTitle: Tr.lang.t("inventory.reports.noDataPeriod")
                    emptyMessage: inv.keepsNoStock ? Tr.lang.t("inventory.reports.keepsNoStock") : ""
                }
            }
        }
        Repeater {
            model: inv.hasOrg && inv.tab === "lowStock" ? [inv.lowOrgMode ? "org" : "branch"] : []
            delegate: InventoryLowStockTab { required property string modelData; width: body.width; model: inv }
        }
    }
}
