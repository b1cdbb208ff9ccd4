import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The table of the stock-based reports: one column per head ("c0", "c1", …),
// each row's cells already formatted in column order, 25 rows a page, the
// numbers at the end of their cells and the row's name leading in the medium weight.
DashDataTable {
    id: table
    // [{ label, numeric }] in column order, labels already translated.
    property var heads: []
    // `source` holds the rows: a "key" and the cells "c0", "c1", … (a missing cell shows empty).
    property bool refreshing: false
    rowKeyRole: "key"
    pageSize: 25
    hideColumnsMenu: true
    framed: true
    canRetry: true
    retrying: refreshing
    emptyIcon: "bar-chart-3"
    cellViews: ({ c0: firstCell })
    columns: heads.map((h, i) => ({ id: "c" + i, label: h.label, numeric: h.numeric === true,
                                    flex: 1, minWidth: 120, phoneRole: i === 0 ? "title" : undefined }))

    Component { id: firstCell; ReportNameCell { role: "c0" } }
}
