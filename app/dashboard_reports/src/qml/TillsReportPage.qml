import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The tills report: the till sessions of the scope's branch and period, read
// once and shared by its three tabs; the open tab is remembered and starts
// over in another organisation.
DashPageScaffold {
    id: page
    objectName: "tillsReportPage"
    property var shell: null
    property alias tab: remembered.tab
    readonly property var model: tills
    // A platform user with no organisation in scope picks one first.
    readonly property bool hasOrg: tills.orgId.length > 0
    title: Tr.lang.t("reports.tills.title")
    subtitleItem: Component {
        Item {
            implicitHeight: subtitleLine.implicitHeight
            Row {
                id: subtitleLine
                // The start edge, mirrored in Arabic.
                anchors.left: parent.left
                spacing: 6
                DashIcon { name: "calendar-range"; size: 14; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "tillsSubtitle"
                    text: tills.subtitle
                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                }
            }
        }
    }
    actions: Component {
        DashExportButton {
            id: exportButton
            objectName: "tillsExport"
            csv: true
            compact: true
            enabled: tills.count > 0
            loading: tills.exporting
            onExcel: tills.exportRows(false)
            onCsvRequested: tills.exportRows(true)
        }
    }
    tabs: page.hasOrg ? tabRow : null

    TillsReportModel { id: tills; objectName: "tillsReportModel" }
    // The page's right is asked before anything is read.
    ReportGateView { page: page; screen: tills; title: Tr.lang.t("reports.tills.title") }
    TabState { id: remembered; memoryKey: "reports.tills"; tabs: ["sessions", "sales", "timing"] }

    Component {
        id: tabRow
        DashTabStrip {
            objectName: "tillsTabs"
            selected: remembered.tab
            tabs: [{ value: "sessions", label: Tr.lang.t("reports.tills.tabSessions") },
                   { value: "sales", label: Tr.lang.t("reports.tills.tabSales") },
                   { value: "timing", label: Tr.lang.t("reports.tills.tabTiming") }]
            onSelect: (value) => remembered.tab = value
        }
    }

    Column {
        id: body
        width: parent.width
        spacing: 16

        DashEmptyState {
            objectName: "tillsPickOrg"
            visible: !page.hasOrg
            width: body.width
            icon: "building-2"
            message: Tr.lang.t("reports.pickOrg")
        }

        // The loading, failure and empty states the sales and timing tabs share.
        Item {
            objectName: "tillsTabState"
            width: body.width
            visible: page.hasOrg && remembered.tab !== "sessions" && (tills.awaitingFirst || tills.failure.length > 0 || tills.count === 0)
            implicitHeight: visible ? 256 : 0
            DashSkeleton { anchors.fill: parent; radius: 8; visible: tills.awaitingFirst }
            DashErrorState {
                anchors.centerIn: parent
                visible: !tills.awaitingFirst && tills.failure.length > 0
                message: tills.failure
                canRetry: tills.canRetry
                retrying: tills.retrying
                onRetry: tills.retry()
            }
            DashEmptyState {
                anchors.centerIn: parent
                visible: !tills.awaitingFirst && tills.failure.length === 0 && tills.count === 0
                title: Tr.lang.t("reports.tills.empty")
                icon: "bar-chart-3"
            }
        }

        // Keyed by the tab: a tab's content starts afresh whenever it opens.
        Repeater {
            model: page.hasOrg && remembered.tab === "sessions" ? [remembered.tab] : []
            // It leads the body: at 0 the page has not laid its body out under the header yet.
            delegate: TillSessionsTable { required property string modelData; width: body.width; model: tills; visibleIn: page; placed: page.bodyTop > 0 }
        }
        Repeater {
            model: page.hasOrg && remembered.tab === "sales" && !tillsTabStateShown() ? [remembered.tab] : []
            delegate: TillSalesTab { required property string modelData; width: body.width; model: tills }
        }
        Repeater {
            model: page.hasOrg && remembered.tab === "timing" && !tillsTabStateShown() ? [remembered.tab] : []
            delegate: TillTimingTab { required property string modelData; width: body.width; model: tills }
        }
    }

    function tillsTabStateShown() {
        return tills.awaitingFirst || tills.failure.length > 0 || tills.count === 0
    }
}
