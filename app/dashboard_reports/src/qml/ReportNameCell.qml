import QtQuick
import Palvo.Design

// A report table's leading cell: the row's name under `role`, in the medium
// weight, cut at the end of one line. Built by the table with its row's record.
Item {
    id: cell
    property string role: "name"
    readonly property var record: parent && parent.record ? parent.record : ({})
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        text: cell.record[cell.role] || ""
        elide: Text.ElideRight
        font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
    }
}
