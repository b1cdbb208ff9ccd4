import QtQuick

// What the booted application shows until the shell's root view is in place.
Rectangle {
    objectName: "bootedApp"
    color: "#0D6273"
    Text {
        anchors.centerIn: parent
        text: "Palvo"
        color: "white"
        font.pixelSize: 28
    }
}
