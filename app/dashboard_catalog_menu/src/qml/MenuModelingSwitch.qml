import QtQuick
import Palvo.Design
import Palvo.Kit

// A switch with its label beside it; the label flips the switch too. Only the
// switch is announced, so a screen reader reads it once.
Row {
    id: row
    property string label
    property bool value
    signal changed(bool on)
    spacing: 12
    DashSwitch {
        id: toggle
        objectName: row.objectName.length > 0 ? row.objectName + "-switch" : ""
        value: row.value
        label: row.label
        onChanged: (on) => row.changed(on)
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        font: Theme.bodyMedium
        color: Theme.textPrimary
        textFormat: Text.PlainText
        Accessible.ignored: true
        TapHandler { enabled: row.enabled; onTapped: row.changed(!row.value) }
    }
}
