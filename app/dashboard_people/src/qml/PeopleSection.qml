import QtQuick
import Palvo.Design

// A titled section of the customer sheet: the title, 12 above its content.
Column {
    id: section
    property string title
    default property alias content: holder.data
    spacing: 12
    Text {
        width: section.width
        text: section.title
        font: Theme.bodyStrong
        color: Theme.textPrimary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Column {
        id: holder
        width: section.width
        spacing: 12
    }
}
