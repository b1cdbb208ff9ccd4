import QtQuick
import Palvo.Design
import Palvo.Kit

// A label and a figure on one line (totals under forms and sheets).
Item {
    id: line
    property string label
    property string value
    property bool strong: false
    implicitWidth: 360
    implicitHeight: strong ? 48 : 36
    // Read as one: the label and its figure.
    Accessible.role: Accessible.StaticText
    Accessible.name: Kit.lang.text("common.captioned", { label: line.label, value: line.value })
    Text {
        anchors.left: parent.left
        anchors.right: figure.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: line.label
        font: line.strong ? Theme.sectionTitle : Theme.body
        color: line.strong ? Theme.textPrimary : Theme.textSecondary
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    Text {
        id: figure
        objectName: "summaryValue"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: Kit.lang.dashFigure(line.value)
        font: line.strong ? Theme.statFigure(18) : Theme.font("monoMedium", 14)
        color: Theme.textPrimary
        textFormat: Text.PlainText
    }
}
