import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// One report table: its CSV button above a paged table of 10 rows, the error
// state with a retry when its read failed, the empty state without rows.
Column {
    id: table
    property var model: null        // the page's StaffReportsModel
    // Which of the tab's tables (not named `index`: a delegate's own `index`
    // would stand in front of it, and every table's CSV would be the first's).
    property int tableIndex: 0
    property var spec: ({})         // {name, heading, emptyText, columns, count}
    property var rows: null         // its RecordListModel
    spacing: 8

    Text {
        visible: (table.spec.heading || "").length > 0
        width: parent.width
        text: table.spec.heading || ""
        font: Theme.bodyStrong
        color: Theme.textSecondary
        textFormat: Text.PlainText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    // Made only when the read failed: a tab's tables are made anew at each
    // switch, and almost always read.
    Loader {
        active: table.model.readState === "error"
        visible: active
        width: parent.width
        sourceComponent: DashErrorState {
            objectName: "report-error-" + (table.spec.name || "")
            title: Tr.lang.t("kelmo.reportLoadError")
            message: table.model.readError
            canRetry: true
            retrying: table.model.reading
            retryLabel: Tr.lang.t("common.retry")
            onRetry: table.model.retry()
        }
    }
    Item {
        visible: table.model.readState !== "error"
        width: parent.width
        height: csvButton.height
        DashButton {
            id: csvButton
            objectName: "report-csv-" + (table.spec.name || "")
            anchors.right: parent.right
            variant: Kit.Outline
            size: Kit.Compact
            icon.name: "download"
            enabled: (table.spec.count || 0) > 0
            text: Tr.lang.t("kelmo.csv")
            // Named with the table it saves: a tab may hold two tables.
            semanticLabel: (table.spec.heading || "").length > 0
                           ? Tr.lang.t("named.of", "", { label: text, name: table.spec.heading })
                           : text
            onClicked: table.model.saveCsv(table.tableIndex)
        }
    }
    DashDataTable {
        objectName: "report-table-" + (table.spec.name || "")
        visible: table.model.readState !== "error"
        width: parent.width
        framed: true
        source: table.rows
        rowKeyRole: "key"
        pageSize: 10
        hideColumnsMenu: true
        loading: table.model.readState === "loading"
        emptyIcon: "scale"
        emptyTitle: table.spec.emptyText || ""
        columns: table.spec.columns || []
    }
}
