import QtQuick
import QtQuick.Controls
import Palvo.Design

// Stands in for a part of a screen that failed to build. With translations it
// shows the boundary texts and a retry button; without them, the failure's text.
Item {
    id: panel
    objectName: "dashCrashPanel"
    property string details
    property bool translated: false
    property string title
    property string description
    property string retryLabel
    signal retryRequested()

    Column {
        visible: panel.translated
        anchors.centerIn: parent
        width: Math.min(640, panel.width)
        spacing: 12
        Text { text: "\u26A0"; font.pixelSize: 32; color: Theme.textPrimary; anchors.horizontalCenter: parent.horizontalCenter }
        Text { objectName: "crashTitle"; width: parent.width; text: panel.title; textFormat: Text.PlainText; font.bold: true; font.pixelSize: 17; color: Theme.textPrimary; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap }
        Text { width: parent.width; text: panel.description; textFormat: Text.PlainText; color: Theme.textSecondary; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap }
        Button { objectName: "crashRetryButton"; anchors.horizontalCenter: parent.horizontalCenter; text: panel.retryLabel; flat: true; onClicked: panel.retryRequested() }
    }
    Text {
        objectName: "crashDetails"
        visible: !panel.translated
        anchors.fill: parent
        anchors.margins: 16
        text: panel.details
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.errorText
    }
}
