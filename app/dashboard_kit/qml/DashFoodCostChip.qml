import QtQuick
import Palvo.Design
import Palvo.Kit

// The food-cost percentage of `cost` against `price` (piastres) in the colour
// of its band: good under 30 %, fair from 30 % to 40 %, poor above. The band
// comes from the cost rules the application installed (the native core's);
// with no band (a price of 0, no rules) it takes no space.
Rectangle {
    id: chip
    property real cost: 0
    property real price: 0
    readonly property string band: Kit.rules.foodCostBand(cost, price)
    readonly property int tone: band === "good" ? Theme.Success : band === "poor" ? Theme.Danger : Theme.Warning
    readonly property color foreground: Theme.colors.toneForeground(tone)

    visible: band.length > 0
    implicitWidth: visible ? row.implicitWidth + 12 : 0
    implicitHeight: visible ? row.implicitHeight + 4 : 0
    radius: 999
    color: band === "good" ? Theme.successSoft : band === "poor" ? Theme.dangerSoft : Theme.warningSoft

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        DashIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.band === "good" ? "check-circle-2" : chip.band === "poor" ? "alert-circle" : "alert-triangle"
            size: 12
            color: chip.foreground
        }
        Text {
            objectName: "costPercent"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.price > 0 ? String.fromCharCode(0x2068) + Kit.lang.percent(chip.cost / chip.price) + String.fromCharCode(0x2069) : ""
            font: Theme.smallStrong
            color: chip.foreground
            textFormat: Text.PlainText
        }
    }
}
