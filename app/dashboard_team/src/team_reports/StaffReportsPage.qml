import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The team reports of a range for the branch in scope: attendance per
// person, labour against sales, payroll history and advances, one tab each
// by right, with their totals and tables saved as CSV.
DashPageScaffold {
    id: page
    objectName: "staffReportsPage"
    property var shell: null
    title: Tr.lang.t("kelmo.reports")
    subtitle: Tr.lang.t("kelmoOps.reportsSubtitle")

    StaffReportsModel { id: rep }

    Connections {
        target: Qt.application
        function onStateChanged() { if (Qt.application.state === Qt.ApplicationActive) rep.resumed() }
    }

    actions: Component {
        Row {
            spacing: 8
            visible: gate.open
            TeamRefreshButton {
                objectName: "reports-refresh"
                busy: rep.fetching
                onRefreshRequested: rep.refetch()
            }
        }
    }

    Column {
        width: parent ? parent.width : 0
        spacing: 24

        TeamPageGate {
            id: gate
            width: parent.width
            capabilities: ["hr.attendance.read", "hr.payroll.read"]
            titleKey: "kelmo.reports"
            bodyKey: "kelmo.reportsNoAccess"
        }

        DashDateRangeField {
            objectName: "reports-range"
            visible: gate.open
            width: Math.min(576, parent.width)
            from: rep.from
            to: rep.to
            fromLabel: Tr.lang.t("staff.from")
            toLabel: Tr.lang.t("staff.to")
            quickRanges: ["thisPeriod", "lastPeriod", "thisMonth", "lastMonth", "thisWeek"]
            periodStartDay: rep.periodStartDay
            today: rep.today
            onChanged: (f, t) => rep.setRange(f, t)
            onIntent: (f, t) => rep.warmRange(f, t)
        }

        DashPageTabs {
            objectName: "reports-tabs"
            visible: gate.open && rep.tabs.length > 0
            width: parent.width
            tabs: rep.tabs
            selected: rep.tab
            onSelect: (v) => rep.setTab(v)
            onIntent: (v) => rep.warmTab(v)
        }

        DashEmptyState {
            objectName: "reports-backwards"
            visible: gate.open && rep.backwards
            width: parent.width
            icon: "calendar-clock"
            title: Tr.lang.t("kelmoOps.rangeBackwards")
            message: Tr.lang.t("kelmoOps.rangeBackwardsHint")
        }

        Grid {
            id: cards
            objectName: "reports-cards"
            visible: gate.open && !rep.backwards && rep.tab.length > 0
            width: parent.width
            // The tab's count to a row on a window of 1024 or more (the page beside the sidebar is narrower), else two.
            columns: (page.Window.window ? page.Window.window.width : page.width) >= 1024 ? rep.cardsPerRow : 2
            spacing: 12
            Repeater {
                model: rep.cards
                delegate: DashStatCard {
                    required property var modelData
                    required property int index
                    objectName: "reports-card-" + index
                    width: (cards.width - cards.spacing * (cards.columns - 1)) / cards.columns
                    label: modelData.label
                    text: modelData.text
                    loading: modelData.loading
                    failed: modelData.failed === true
                }
            }
        }

        Repeater {
            model: gate.open && !rep.backwards ? rep.tables : []
            delegate: ReportTable {
                required property var modelData
                required property int index
                width: parent.width
                model: rep
                tableIndex: index
                spec: modelData
                rows: index === 0 ? rep.firstRows : rep.secondRows
            }
        }
    }
}
