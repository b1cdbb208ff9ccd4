import QtQuick
import Palvo.Design
import Palvo.Kit

// What an add-on costs to make: a muted "—" when there is no cost and it is
// not missing, otherwise one cost line.
Item {
    id: cell
    property var cost
    property real price: 0
    property bool costMissing: false
    readonly property bool empty: (cost === undefined || cost === null) && !costMissing
    signal fix()

    implicitWidth: empty ? dash.implicitWidth : line.implicitWidth
    implicitHeight: empty ? dash.implicitHeight : line.implicitHeight

    Text {
        id: dash
        objectName: "addonDash"
        visible: cell.empty
        text: "—"
        font: Theme.small
        color: Theme.textSecondary
        textFormat: Text.PlainText
    }
    DashCostLine {
        id: line
        visible: !cell.empty
        cost: cell.cost
        price: cell.price
        costMissing: cell.costMissing
        onFix: cell.fix()
    }
}
