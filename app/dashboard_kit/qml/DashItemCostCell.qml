import QtQuick
import Palvo.Design
import Palvo.Kit

// What an item costs to make, one line per size: `skus` are
// {label, cost (piastres or undefined), price, costMissing}. Size names show
// only when there is more than one size; no sizes show "—".
Item {
    id: cell
    property var skus: []
    signal fix()

    implicitWidth: skus.length === 0 ? dash.implicitWidth : lines.implicitWidth
    implicitHeight: skus.length === 0 ? dash.implicitHeight : lines.implicitHeight

    Text {
        id: dash
        visible: cell.skus.length === 0
        text: "—"
        font: Theme.small
        color: Theme.textSecondary
        textFormat: Text.PlainText
    }
    Column {
        id: lines
        visible: cell.skus.length > 0
        spacing: 2
        Repeater {
            model: cell.skus
            DashCostLine {
                required property var modelData
                required property int index
                objectName: "costLine" + index
                label: cell.skus.length > 1 ? (modelData.label || "") : ""
                cost: modelData.cost
                price: modelData.price || 0
                costMissing: modelData.costMissing === true
                onFix: cell.fix()
            }
        }
    }
}
