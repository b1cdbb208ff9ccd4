import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The tills report: the till sessions of the scope's branch and period, read
// once and shared by its three tabs; the open tab is remembered and starts
// over in another organisation.
Flickable {
    id: page
    objectName: "tillsReportPage"
    property var shell: null
    property alias tab: tabs.tab
    readonly property var model: tills
    // A platform user with no organisation in scope picks one first.
    readonly property bool hasOrg: tills.orgId.length > 0
    contentHeight: body.implicitHeight + 48
    clip: true

    TillsReportModel { id: tills; objectName: "tillsReportModel" }
    // The page's right is asked before anything is read.
    ReportGateView { page: page; screen: tills; title: Tr.lang.t("reports.tills.title") }
    TabState { id: tabs; memoryKey: "reports.tills"; tabs: ["sessions", "sales", "timing"] }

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
                    text: Tr.lang.t("reports.tills.title")
                    font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Row {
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
            DashExportButton {
                id: exportButton
                objectName: "tillsExport"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                csv: true
                compact: true
                enabled: tills.count > 0
                loading: tills.exporting
                onExcel: tills.exportRows(false)
                onCsvRequested: tills.exportRows(true)
            }
        }

        DashEmptyState {
            objectName: "tillsPickOrg"
            visible: !page.hasOrg
            width: body.width
            icon: "building-2"
            message: Tr.lang.t("reports.pickOrg")
        }

        DashTabStrip {
            objectName: "tillsTabs"
            visible: page.hasOrg
            width: body.width
            selected: tabs.tab
            tabs: [{ value: "sessions", label: Tr.lang.t("reports.tills.tabSessions") },
                   { value: "sales", label: Tr.lang.t("reports.tills.tabSales") },
                   { value: "timing", label: Tr.lang.t("reports.tills.tabTiming") }]
            onSelect: (value) => tabs.tab = value
        }

        // The loading, failure and empty states the sales and timing tabs share.
        Item {
            objectName: "tillsTabState"
            width: body.width
            visible: page.hasOrg && tabs.tab !== "sessions" && (tills.awaitingFirst || tills.failure.length > 0 || tills.count === 0)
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
            model: page.hasOrg && tabs.tab === "sessions" ? [tabs.tab] : []
            delegate: TillSessionsTable { required property string modelData; width: body.width; model: tills; visibleIn: page }
        }
        Repeater {
            model: page.hasOrg && tabs.tab === "sales" && !tillsTabStateShown() ? [tabs.tab] : []
            delegate: TillSalesTab { required property string modelData; width: body.width; model: tills }
        }
        Repeater {
            model: page.hasOrg && tabs.tab === "timing" && !tillsTabStateShown() ? [tabs.tab] : []
            delegate: TillTimingTab { required property string modelData; width: body.width; model: tills }
        }
    }

    function tillsTabStateShown() {
        return tills.awaitingFirst || tills.failure.length > 0 || tills.count === 0
    }
}
