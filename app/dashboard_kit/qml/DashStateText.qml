import QtQuick
import Palvo.Design

// Title and message of a state block, centred, at most 384 wide.
Column {
    property string title
    property string message
    width: Math.min(384, parent ? parent.width : 384)
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    spacing: 4
    Text {
        width: parent.width
        text: parent.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: Theme.sectionTitle
        color: Theme.textPrimary
    }
    Text {
        visible: parent.message.length > 0
        width: parent.width
        text: parent.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: Theme.body
        color: Theme.textSecondary
    }
}
