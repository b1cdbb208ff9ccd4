import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// One period tab of the stock reports: the lead-time tab's headline figure,
// then the tab's table of 25 rows a page (numbers at the end of their cells).
Column {
    id: tab
    objectName: "invReportTable"
    property InventoryReportsModel model
    spacing: 16

    DashLedgerStrip {
        objectName: "invLeadStrip"
        anchors.left: parent.left
        visible: tab.model.tab === "poLeadTime"
        width: Window.window && Window.window.width >= 1024 ? Math.min(448, tab.width) : tab.width
        items: tab.model.leadStrip.map(s => ({ id: s.id, label: s.label, text: s.value, icon: s.icon,
                                               tone: Theme.Neutral, loading: s.loading }))
    }

    Rectangle {
        width: tab.width
        implicitHeight: table.implicitHeight + 16
        radius: 16
        color: Theme.surface; border.color: Theme.border
        DashDataTable {
            id: table
            objectName: "invTable"
            y: 8
            width: parent.width
            source: tab.model.rows
            rowKeyRole: "key"
            pageSize: 25
            hideColumnsMenu: true
            loading: tab.model.awaitingFirst
            error: tab.model.failure
            canRetry: true
            retrying: tab.model.refreshing
            onRetry: tab.model.retry()
            emptyTitle: Tr.lang.t("inventory.reports.noDataPeriod")
            emptyIcon: "bar-chart-3"
            cellViews: ({ c0: firstCell })
            // Set once: the page builds a fresh table for every tab.
            Component.onCompleted: columns = tab.model.heads.map((h, i) => ({ id: h.id, label: h.label, numeric: h.numeric,
                                                                               flex: 1, minWidth: 120,
                                                                               phoneRole: i === 0 ? "title" : undefined }))
        }
    }

    // The row's name leads in the medium weight, as the row's title.
    Component {
        id: firstCell
        Item {
            id: first
            readonly property var record: parent && parent.record ? parent.record : ({})
            Text {
                width: first.width
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignLeft
                text: first.record.c0 || ""
                elide: Text.ElideRight
                font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
            }
        }
    }
}
