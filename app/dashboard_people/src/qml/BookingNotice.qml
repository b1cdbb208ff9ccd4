import QtQuick
import Palvo.Design
import Palvo.Kit

// A notice of the bookings screens: an icon beside a title over a body; the
// warning look takes the warning colour for its border and icon.
Rectangle {
    id: notice
    property string icon
    property string title
    property bool warning: false
    default property alias body: holder.data
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: warning ? Theme.alpha(Theme.warning, 0.5) : Theme.border
    implicitHeight: content.implicitHeight + 24
    height: implicitHeight

    Row {
        id: content
        x: 16; y: 12
        width: notice.width - 32
        spacing: 12
        DashIcon {
            name: notice.icon
            size: 16
            color: notice.warning ? Theme.colors.toneForeground(Theme.Warning) : Theme.textPrimary
        }
        Column {
            width: content.width - 28
            spacing: 4
            Text {
                width: parent.width
                text: notice.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodyMedium; color: Theme.textPrimary
            }
            Item {
                id: holder
                width: parent.width
                height: childrenRect.height
            }
        }
    }
}
