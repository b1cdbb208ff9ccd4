import QtQuick
import QtQuick.Controls

// Shown when the boot fails: the failure's text and a button that runs the
// start again. It uses neither the router nor the translation tables.
Rectangle {
    id: page
    objectName: "bootErrorPage"
    property string errorText
    property string retryLabel: "Retry"
    property bool dark: false
    property bool rightToLeft: false
    signal retryRequested()

    anchors.fill: parent
    color: dark ? "#0F1A1E" : "#F4F7F8"
    Behavior on color { ColorAnimation { duration: 200 } }

    Column {
        anchors.centerIn: parent
        width: Math.min(page.width - 48, 560)
        spacing: 20

        Rectangle {
            objectName: "bootErrorBadge"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56; height: 56; radius: 28
            color: page.dark ? "#4A3512" : "#FDECC8"
            Text {
                anchors.centerIn: parent
                text: "!"
                font.pixelSize: 28; font.bold: true
                color: page.dark ? "#F5C26B" : "#8A5A00"
            }
        }
        Text {
            objectName: "bootErrorMessage"
            width: parent.width
            text: page.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 15
            color: page.dark ? "#E6EEF0" : "#14181E"
        }
        Button {
            objectName: "bootRetryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 56
            leftPadding: 28; rightPadding: 28
            text: "\u21BB  " + page.retryLabel
            LayoutMirroring.enabled: page.rightToLeft
            background: Rectangle { radius: 12; color: parent.down ? "#0A4C59" : "#0D6273" }
            contentItem: Text {
                text: parent.text
                color: "white"
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: page.retryRequested()
        }
    }
}
