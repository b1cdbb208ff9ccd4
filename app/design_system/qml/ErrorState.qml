import QtQuick
import Palvo.Design

// A whole-page failure: the danger badge, the message and a retry control
// that is always shown. Automation keys: the message and the retry control
// are named after the state ("<objectName>Message", "<objectName>Retry").
CenteredStateColumn {
    id: state
    property string message
    property string retryLabel
    signal retry()
    objectName: "errorState"

    StateBadge {
        anchors.horizontalCenter: parent.horizontalCenter
        icon: "exclamationmark.triangle"
        iconColor: Theme.danger
        fill: Theme.dangerSoft
    }
    Item { width: 1; height: 12 }
    Text {
        objectName: state.objectName + "Message"
        width: parent.width
        text: state.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: Theme.palvoBody
        color: Theme.textPrimary
        // Read by a screen reader as what went wrong, before its Retry.
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Item { width: 1; height: 24 }
    TactileScale {
        objectName: state.objectName + "Retry"
        anchors.horizontalCenter: parent.horizontalCenter
        width: face.width; height: face.height
        onTapped: state.retry()
        Accessible.role: Accessible.Button
        Accessible.name: state.retryLabel
        Accessible.onPressAction: state.retry()
        Rectangle {
            id: face
            height: 56
            width: retryRow.implicitWidth + 64
            radius: 12
            color: Theme.primary
            Row {
                id: retryRow
                anchors.centerIn: parent
                spacing: 8
                PalvoIcon { name: "arrow.clockwise"; size: 20; color: Theme.onPrimary; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: state.retryLabel
                    textFormat: Text.PlainText
                    font: Theme.title
                    color: Theme.onPrimary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
