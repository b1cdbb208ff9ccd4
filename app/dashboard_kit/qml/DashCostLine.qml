import QtQuick
import Palvo.Design
import Palvo.Kit

// One cost line of the cost cells: optional size name, the cost as money
// ("—" for none), then the food-cost chip or, when the cost cannot be
// computed, the link that leads to fixing it.
Row {
    id: line
    property string label
    property var cost                  // piastres, or undefined for none
    property real price: 0
    property bool costMissing: false
    readonly property bool hasCost: cost !== undefined && cost !== null && isFinite(cost)
    signal fix()

    spacing: 6
    Text {
        visible: line.label.length > 0
        anchors.verticalCenter: parent.verticalCenter
        text: line.label
        font: Theme.small
        color: Theme.textSecondary
        textFormat: Text.PlainText
    }
    Text {
        objectName: "costMoney"
        anchors.verticalCenter: parent.verticalCenter
        text: line.hasCost ? Kit.lang.money(line.cost) : "—"
        font: Theme.small
        color: Theme.textPrimary
        textFormat: Text.PlainText
    }
    Loader {
        objectName: "costChip"
        anchors.verticalCenter: parent.verticalCenter
        active: line.hasCost && !line.costMissing
        visible: active && item !== null && item.band.length > 0
        sourceComponent: DashFoodCostChip { cost: line.cost; price: line.price }
    }
    Loader {
        objectName: "costFix"
        anchors.verticalCenter: parent.verticalCenter
        active: line.costMissing
        visible: active
        sourceComponent: DashCostMissingLink { onFix: line.fix() }
    }
}
