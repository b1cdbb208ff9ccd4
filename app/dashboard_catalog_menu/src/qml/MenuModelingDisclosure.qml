import QtQuick
import Palvo.Design
import Palvo.Kit

// A titled part of an editor folded away until asked for; it starts closed.
Column {
    id: disclosure
    property string title
    property bool open: false
    default property alias content: body.data
    spacing: 8
    DashPressable {
        id: header
        objectName: disclosure.objectName.length > 0 ? disclosure.objectName + "-header" : ""
        text: disclosure.title
        // Read expanded or collapsed, as it shows or hides its part.
        expandable: true
        expanded: disclosure.open
        implicitHeight: Math.max(44, face.implicitHeight)
        width: disclosure.width
        onActivated: disclosure.open = !disclosure.open
        contentItem: Item {
            Row {
                id: face
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                DashIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: disclosure.open ? "chevron-down" : Kit.lang.forwardChevron()
                    size: 16
                    color: Theme.textMuted
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: disclosure.title
                    font: Theme.body
                    color: Theme.textMuted
                    textFormat: Text.PlainText
                }
            }
        }
        background: Item {}
    }
    Column {
        id: body
        visible: disclosure.open
        width: disclosure.width
        spacing: 4
    }
}
