import QtQuick
import Palvo.Design
import Palvo.Scaffold
import Palvo.Kit

// Pressable link text on one line: order references (`mono`), booking times
// (`medium`), the ledger's "View order" (`small` with an icon). At least 44
// high, as wide as its text; read ahead through `intent`.
DashPressable {
    id: link
    property string label
    property string glyph
    property bool mono: false
    property bool small: false
    property bool medium: false
    readonly property var colors: Kit.buttonColors(Theme.colors, Kit.Link, hovered, pressed, enabled)
    semanticLabel: label
    implicitWidth: (glyph.visible ? glyph.width + 4 : 0) + labelText.implicitWidth
    implicitHeight: 44
    width: Math.min(implicitWidth, parent ? parent.width : implicitWidth)
    height: 44
    Row {
        id: face
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        DashIcon {
            id: glyph
            visible: link.glyph.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: link.glyph
            size: 14
            color: link.colors.foreground
        }
        Text {
            id: labelText
            width: Math.min(implicitWidth, link.width - (glyph.visible ? glyph.width + 4 : 0))
            anchors.verticalCenter: parent.verticalCenter
            text: link.mono ? "\u2066" + link.label + "\u2069" : link.label
            font.family: link.small ? Theme.small.family : (link.mono ? Theme.mono.family : Theme.body.family)
            font.pixelSize: link.small ? Theme.small.pixelSize : (link.mono ? 14 : Theme.body.pixelSize)
            font.weight: link.small || link.medium ? Font.Medium : Font.Normal
            font.underline: link.small || (link.enabled && (link.hovered || link.activeFocus))
            color: link.colors.foreground
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
    }
}
