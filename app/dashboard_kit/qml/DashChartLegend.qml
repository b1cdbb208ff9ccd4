import QtQuick
import Palvo.Design
import Palvo.Kit

// Coloured dots with labels and optional values [{label, color, value}]:
// stacked with the values lined up at the end, or in one wrapping line.
Item {
    id: legend
    property var items: []
    property bool stacked: false
    implicitWidth: stacked ? 240 : flow.implicitWidth
    implicitHeight: stacked ? column.implicitHeight : flow.implicitHeight

    Column {
        id: column
        visible: legend.stacked
        width: parent.width
        spacing: 8
        Repeater {
            model: legend.stacked ? legend.items : []
            Item {
                required property var modelData
                width: column.width
                height: 18
                Rectangle { id: dot; width: 10; height: 10; radius: 5; color: modelData.color; anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    anchors.left: dot.right; anchors.leftMargin: 6
                    anchors.right: value.left; anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label; font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText
                }
                Text {
                    id: value
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: modelData.value !== undefined && modelData.value !== null
                    text: visible ? Kit.lang.dashFigure(String(modelData.value)) : ""
                    font: Theme.font("monoMedium", 12); color: Theme.textPrimary; textFormat: Text.PlainText
                }
            }
        }
    }
    Flow {
        id: flow
        visible: !legend.stacked
        width: parent.width
        spacing: 16
        Repeater {
            model: legend.stacked ? [] : legend.items
            Row {
                required property var modelData
                spacing: 6
                height: 22
                Rectangle { width: 10; height: 10; radius: 5; color: modelData.color; anchors.verticalCenter: parent.verticalCenter }
                Text { text: modelData.label; font: Theme.small; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
                Text { visible: modelData.value !== undefined && modelData.value !== null; text: visible ? Kit.lang.dashFigure(String(modelData.value)) : ""; font: Theme.font("monoMedium", 12); color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
            }
        }
    }
}
