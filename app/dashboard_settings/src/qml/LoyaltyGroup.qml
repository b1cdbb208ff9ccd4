import QtQuick
import Palvo.Design

// A titled group of the loyalty forms: heading, muted description, then its content.
Column {
    id: group
    property string title
    property string description
    default property alias content: body.data
    spacing: 0
    Text {
        width: group.width
        text: group.title
        font: Theme.sectionTitle; color: Theme.textPrimary
        wrapMode: Text.Wrap; textFormat: Text.PlainText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item { width: 1; height: 4 }
    Text {
        width: group.width
        text: group.description
        font: Theme.body; color: Theme.textMuted
        wrapMode: Text.Wrap; textFormat: Text.PlainText
    }
    Item { width: 1; height: 16 }
    Column {
        id: body
        width: group.width
        spacing: 12
    }
}
