import QtQuick
import Palvo.Design
import Palvo.Kit

// An in-page heading: optional icon, the title (cut with its hint when too
// long), an optional count chip, an optional subtitle and a trailing view.
// A reader meets the heading by its title; the count and the subtitle are
// words of its own in it, the count after the title ("Spot views: 0"), and
// with a subtitle but no count the title is one of its words too: a review
// of the screen, and a sheet read as it opens, read a heading by the words
// it holds.
Item {
    id: header
    property string title
    property string subtitle
    property string icon
    property var count
    property var countTone
    default property alias trailing: trailingHolder.data
    readonly property bool hasCount: count !== undefined && count !== null
    readonly property bool hasTrailing: trailingHolder.children.length > 0

    implicitHeight: Math.max(32, block.implicitHeight, trailingHolder.childrenRect.height)
    implicitWidth: 320
    Accessible.role: Accessible.Heading
    Accessible.name: title

    Column {
        id: block
        // At the header's start: right to left, its right end (the trailing view takes the other end).
        anchors.left: parent.left
        width: header.width - (header.hasTrailing ? trailingHolder.width + 12 : 0)
        anchors.verticalCenter: header.subtitle.length === 0 ? parent.verticalCenter : undefined
        anchors.bottom: header.subtitle.length > 0 ? parent.bottom : undefined
        spacing: 2
        Row {
            id: line
            spacing: 8
            width: parent.width
            DashIcon {
                id: glyph
                visible: header.icon.length > 0
                name: header.icon
                size: 16
                anchors.verticalCenter: parent.verticalCenter
            }
            PalvoClippedText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, line.width - (glyph.visible ? glyph.width + 8 : 0) - (chip.visible ? chip.width + 8 : 0))
                text: header.title
                font: Theme.sectionTitle
                color: Theme.textPrimary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: header.hasCount || header.subtitle.length === 0
            }
            Rectangle {
                id: chip
                visible: header.hasCount
                anchors.verticalCenter: parent.verticalCenter
                width: countText.implicitWidth + 12
                height: countText.implicitHeight
                radius: height / 2
                color: header.countTone === undefined ? Theme.surfaceSunken : Theme.colors.toneSoft(header.countTone)
                Accessible.role: Accessible.StaticText
                Accessible.name: Kit.lang.text("common.captioned", { label: header.title, value: countText.text })
                Text {
                    id: countText
                    anchors.centerIn: parent
                    text: header.hasCount ? String(header.count) : ""
                    textFormat: Text.PlainText
                    font: Theme.font("monoMedium", 12)
                    color: header.countTone === undefined ? Theme.textSecondary : Theme.colors.toneForeground(header.countTone)
                }
            }
        }
        Text {
            visible: header.subtitle.length > 0
            width: parent.width
            text: header.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.body
            color: Theme.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Item {
        id: trailingHolder
        anchors.right: parent.right
        anchors.verticalCenter: header.subtitle.length === 0 ? parent.verticalCenter : undefined
        anchors.bottom: header.subtitle.length > 0 ? parent.bottom : undefined
        width: childrenRect.width
        height: childrenRect.height
    }
}
