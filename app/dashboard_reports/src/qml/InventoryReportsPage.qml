import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The stock reports: consumption, shrinkage, waste and purchase lead time of
// the period for the branch or the whole organisation, and the low-stock
// list of the branch in scope. The open tab's table exports as a workbook or CSV.
Flickable {
    id: page
    objectName: "inventoryReportsPage"
    property var shell: null
    readonly property var model: inv
    property alias tab: inv.tab
    contentHeight: body.implicitHeight + 48
    clip: true

    InventoryReportsModel { id: inv; objectName: "inventoryReportsModel" }
    // The page's right is asked before anything is read.
    ReportGateView { page: page; screen: inv; title: Tr.lang.t("inventory.reports.title") }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16

        Item {
            width: body.width
            implicitHeight: Math.max(heading.implicitHeight, exportButton.implicitHeight)
            Column {
                id: heading
                anchors.left: parent.left
                anchors.right: exportButton.left; anchors.rightMargin: 16
                spacing: 4
                Text {
                    width: parent.width
                    text: Tr.lang.t("inventory.reports.title")
                    font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                // The preset's name, as on every report page (not its dates).
                ReportPeriodSubtitle { width: parent.width }
            }
            DashExportButton {
                id: exportButton
                objectName: "invExport"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: inv.hasOrg && inv.tab !== "lowStock"
                csv: true
                compact: true
                enabled: !inv.lacksBranch && inv.count > 0
                loading: inv.exporting
                onExcel: inv.exportSheet(false)
                onCsvRequested: inv.exportSheet(true)
            }
        }

        DashEmptyState {
            objectName: "invPickOrg"
            visible: !inv.hasOrg
            width: body.width
            title: Tr.lang.t("inventory.pickOrg")
            icon: "boxes"
        }

        DashTabStrip {
            objectName: "invTabs"
            visible: inv.hasOrg
            width: body.width
            selected: inv.tab
            tabs: inv.tabs
            onSelect: (value) => inv.tab = value
            onIntent: (value) => inv.warm(value, inv.inv)
        }

        DashSegmentedControl {
            objectName: "invScope"
            anchors.left: parent.left
            visible: inv.hasOrg && inv.canScopeOrg && inv.tab !== "lowStock"
            value: inv.inv
            semanticLabel: Tr.lang.t("inventory.reports.scope")
            options: [{ value: "branch", label: Tr.lang.t("inventory.reports.branch") },
                      { value: "org", label: Tr.lang.t("inventory.reports.org") }]
            onChanged: (value) => inv.inv = value
            onIntent: (value) => inv.warm(inv.tab, value)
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
                    // not laid the tab's column out under the tabs yet.
                    visibleIn: page
                    placed: parent.y > 0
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
