import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// How the dining tables were used over the period: six key figures, the
// busiest hours, the tables that took the most money, and every table with
// its turns, covers, takings and time seated; a section select narrows the
// table and the revenue chart.
Column {
    id: tab
    objectName: "opsTablesTab"
    spacing: 16
    readonly property bool wide: Window.window ? Window.window.width >= 1024 : true
    // The figures, for one who may read them and once they did not fail.
    readonly property bool figuresShown: tables.allowed && !tables.failed

    OpsTablesModel { id: tables; objectName: "opsTablesModel" }
    // A table's sheet, made the first time a table is opened and then kept:
    // most visits to the tab open none.
    DashLater {
        id: tableSheetLater
        ahead: false
        sourceComponent: Item {
            property alias sheet: tableSheetMade
            OpsTableSheet { id: tableSheetMade }
        }
    }
    function tableSheet() { return tableSheetLater.make().sheet }

    function openTable(record) {
        const sheet = tab.tableSheet()
        sheet.table = record.table
        sheet.section = record.section
        sheet.open()
    }

    // The view's pane header (it is shown inside the report as a page of its
    // own): its title over the period, and under them at the start the
    // section choice.
    DashEmbeddedPages {
        width: tab.width
        DashPageHeader {
            width: parent.width
            title: Tr.lang.t("tablesInsights.title")
            subtitleItem: Component { ReportPeriodSubtitle {} }
            toolbar: tables.sectionOptions.length > 0 && !tables.failed ? sectionChoice : null
        }
    }
    Component {
        id: sectionChoice
        Item {
            implicitHeight: sectionSelect.implicitHeight
            DashSelect {
                id: sectionSelect
                objectName: "ops-section-filter"
                anchors.left: parent.left
                width: 160
                semanticLabel: Tr.lang.t("tablesInsights.section")
                options: tables.sectionOptions
                value: tables.section
                onChanged: (value) => tables.section = value
            }
        }
    }

    // The tables' figures ask a right of their own: without it the tab says so.
    DashEmptyState {
        objectName: "opsTablesNoAccess"
        visible: !tables.allowed
        width: tab.width
        icon: "lock"
        message: Tr.lang.t("reports.operations.tablesNoAccess")
    }

    // 24 under the header: the column's 16 and 8 of its own.
    Item {
        visible: tables.failed
        width: tab.width
        implicitHeight: tablesError.implicitHeight + 8
        DashErrorState {
            id: tablesError
            objectName: "opsTablesError"
            y: 8
            width: parent.width
            title: Tr.lang.t("tablesInsights.loadFailed")
            message: tables.errorText
            canRetry: true
            retrying: tables.status === ViewModel.Loading
            onRetry: tables.retry()
        }
    }

    DashLedgerStrip {
        objectName: "opsTablesStrip"
        visible: tab.figuresShown
        width: tab.width
        // A figure with an amount is fitted (shortened rather than cut); without one it reads "—".
        items: tables.strip.map(s => ({ id: s.id, label: s.label,
                                        value: s.amount === undefined || s.amount === null ? null : s.amount,
                                        format: s.format === "money" ? Kit.Money : Kit.Number,
                                        text: s.value.length > 0 ? s.value : "—",
                                        icon: s.icon, tone: Theme.Neutral, hint: s.hint, loading: s.loading }))
    }

    // Side by side, both cards as wide and as tall as each other; stacked when narrow.
    OpsEqualRow {
        id: charts
        visible: tab.figuresShown
        width: tab.width
        gap: 16
        stacked: !tab.wide

        DashChartCard {
            id: busiest
            objectName: "ops-busiest-hours"
            title: Tr.lang.t("tablesInsights.busiestHours")
            subtitle: Tr.lang.t("tablesInsights.busiestHoursHint")
            Item {
                width: parent.width
                implicitHeight: 288
                DashSkeleton { anchors.fill: parent; radius: 8; visible: tables.awaiting }
                DashEmptyState {
                    anchors.centerIn: parent
                    visible: !tables.awaiting && tables.hourBars.length === 0
                    title: Tr.lang.t("tablesInsights.empty")
                }
                OpsBarChart {
                    anchors.fill: parent
                    visible: !tables.awaiting && tables.hourBars.length > 0
                    bars: tables.hourBars
                    ticks: tables.hourTicks
                    color: Theme.accent
                    axisWidth: 32
                    thinLabels: true
                }
            }
        }
        DashChartCard {
            id: topRevenue
            objectName: "ops-revenue-by-table"
            title: Tr.lang.t("tablesInsights.topRevenue")
            Item {
                width: parent.width
                implicitHeight: 288
                DashSkeleton { anchors.fill: parent; radius: 8; visible: tables.awaiting }
                DashEmptyState {
                    anchors.centerIn: parent
                    visible: !tables.awaiting && tables.topBars.length === 0
                    title: Tr.lang.t("tablesInsights.empty")
                }
                OpsBarChart {
                    anchors.fill: parent
                    visible: !tables.awaiting && tables.topBars.length > 0
                    bars: tables.topBars
                    ticks: tables.topTicks
                    color: Theme.info
                }
            }
        }
    }

    // Keyed by whether a branch is in scope: the branch column comes and goes with it.
    Repeater {
        model: tab.figuresShown ? [tables.hasBranch] : []
        delegate: DashDataTable {
            required property bool modelData
            objectName: "ops-tables-table"
            width: tab.width
            source: tables.rows
            rowKeyRole: "key"
            pageSize: 10
            framed: true
            loading: tables.awaiting
            rowsPressable: tables.canOpenTables
            rowLabel: (record) => record.table
            onRowTapped: (sourceRow, record) => tab.openTable(record)
            onRowIntent: (sourceRow, record) => tables.warmTable(record.table)
            cellViews: ({ revenue: revenueCell })
            emptyTitle: Tr.lang.t("tablesInsights.empty")
            searchHint: Tr.lang.t("tablesInsights.search")
            columns: [
                { id: "table", label: Tr.lang.t("tablesInsights.table"), flex: 1, minWidth: 72, phoneRole: "title", hideable: true },
                { id: "section", label: Tr.lang.t("tablesInsights.section"), flex: 1, minWidth: 96 }
            ].concat(modelData ? [] : [{ id: "branch", label: Tr.lang.t("tablesInsights.branch"), flex: 1, minWidth: 104 }]).concat([
                { id: "turns", label: Tr.lang.t("tablesInsights.turns"), numeric: true, flex: 1, minWidth: 80 },
                { id: "turnsPerDay", label: Tr.lang.t("tablesInsights.turnsPerDay"), numeric: true, flex: 1, minWidth: 96 },
                { id: "covers", label: Tr.lang.t("tablesInsights.covers"), numeric: true, flex: 1, minWidth: 80 },
                { id: "revenue", label: Tr.lang.t("tablesInsights.revenue"), numeric: true, flex: 1, minWidth: 144 },
                { id: "perCover", label: Tr.lang.t("tablesInsights.revenuePerCover"), numeric: true, flex: 1, minWidth: 152 },
                { id: "dwell", label: Tr.lang.t("tablesInsights.avgDwell"), numeric: true, flex: 1, minWidth: 112 }
            ])
        }
    }

    Component { id: revenueCell; ReportFigureCell { role: "revenue" } }
}
