import QtQuick
import Palvo.Design

// A whole-page empty state: badge, title and message, centred.
CenteredStateColumn {
    id: state
    property string icon
    property string title
    property string message
    objectName: "emptyState"

    StateBadge { anchors.horizontalCenter: parent.horizontalCenter; icon: state.icon }
    Item { width: 1; height: 12 }
    Text {
        width: parent.width
        text: state.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: Theme.title
        color: Theme.textSecondary
    }
    Item { width: 1; height: 4 }
    Text {
        width: parent.width
        text: state.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: Theme.bodySm
        color: Theme.textMuted
    }
}
