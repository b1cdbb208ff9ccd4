import QtQuick
import Palvo.Design
import Palvo.Kit

// A report table's leading figure: the row's text under `role` at the cell's
// end in the strong monospaced face, kept left to right in either script.
Item {
    id: cell
    property string role
    readonly property var record: parent && parent.record ? parent.record : ({})
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    Text {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, parent.width)
        text: Kit.lang.dashFigure(cell.record[cell.role] || "")
        elide: Text.ElideRight
        font: Theme.monoStrong; color: Theme.textPrimary; textFormat: Text.PlainText
    }
}
