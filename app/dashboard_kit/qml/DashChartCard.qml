import QtQuick
import Palvo.Design
import Palvo.Kit

// The frame every chart sits in: a titled card with an optional subtitle.
Rectangle {
    id: card
    property string title
    property string subtitle
    default property alias chart: body.data
    readonly property real sideInset: Theme.isPhone(Window.window ? Window.window.width : 1024) || (Window.window && Window.window.width < 640) ? 12 : 20
    color: Theme.surface
    radius: 16
    border.width: 1
    border.color: Theme.divider
    implicitWidth: 480
    implicitHeight: 20 + head.implicitHeight + 16 + body.childrenRect.height + 20
    Column {
        id: head
        x: 20; y: 20
        width: parent.width - 40
        spacing: 4
        Text { width: parent.width; text: card.title; font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; Accessible.role: Accessible.Heading; Accessible.name: text }
        Text { visible: card.subtitle.length > 0; width: parent.width; text: card.subtitle; font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
    }
    Item {
        id: body
        x: card.sideInset
        y: head.y + head.implicitHeight + 16
        width: card.width - 2 * card.sideInset
        height: childrenRect.height
    }
}
