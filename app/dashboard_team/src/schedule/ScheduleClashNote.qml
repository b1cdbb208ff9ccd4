import QtQuick
import Palvo.Design
import Palvo.Kit

// Why a change would overlap another shift of the same day.
Row {
    id: note
    objectName: "day-clash"
    property string text
    spacing: 6
    Accessible.role: Accessible.AlertMessage
    Accessible.name: note.text
    DashLiveRegion { text: parent.Accessible.name }
    DashIcon { name: "triangle-alert"; size: 14; color: Theme.errorText; anchors.verticalCenter: parent.verticalCenter }
    Text { width: note.width - 20; wrapMode: Text.Wrap; text: note.text; font: Theme.smallMedium; color: Theme.errorText; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
}
