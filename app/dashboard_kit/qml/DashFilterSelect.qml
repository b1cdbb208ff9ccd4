import QtQuick
import Palvo.Design
import Palvo.Kit

// A compact filter drop-down whose first option, `allLabel`, means no filter:
// `changed(undefined)` for it, `changed(value)` for a real choice. It takes its
// implicit width: at least `minimumWidth`, and wider when its label needs it.
DashSelect {
    id: filter
    property string label
    property string allLabel: Kit.lang.text("common.all")
    property var filterOptions: []
    property var filterValue
    signal filterChanged(var value)
    signal filterIntent(var value)
    // A value of its own that no option of the caller can equal.
    readonly property var allValue: ({ all: true })

    options: [{ value: allValue, label: allLabel }].concat(filterOptions)
    value: filterValue === undefined || filterValue === null ? allValue : filterValue
    semanticLabel: label
    strongLabel: filterValue !== undefined && filterValue !== null
    // At least `minimumWidth`, and as wide as its label needs: a filter's
    // choice ("All departments") is never cut.
    property real minimumWidth: 160
    implicitWidth: Math.max(minimumWidth, fitWidth)
    onChanged: (v) => filterChanged(v === allValue ? undefined : v)
    onIntent: (v) => filterIntent(v === allValue ? undefined : v)
}
