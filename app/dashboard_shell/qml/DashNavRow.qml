import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Shell

// One row of the sidebar: icon and label (icon alone in the rail), marked
// while it is the active entry. A row that leads to a page warms that page
// when the user shows the intent to open it (`warmPath`).
DashPressable {
    id: row
    property string glyph
    property string label
    property string chevron
    property bool rail: false
    property bool active: false
    // A quieter row (the groups' show more / show less).
    property bool muted: false
    // The rail's hold hint when it differs from the label.
    property string railHint
    property real indent: 0
    // The location this row leads to, warmed on intent; empty for none.
    property string warmPath
    onIntent: if (row.warmPath.length > 0) ShellServices.prefetchRoute(row.warmPath)
    width: parent ? parent.width : 256
    implicitHeight: 36
    holdHint: rail ? (railHint.length > 0 ? railHint : label) : ""
    semanticLabel: label
    background: Rectangle {
        x: 8; width: row.width - 16; height: row.height
        radius: 8
        color: row.active ? Theme.chromeActive : (row.hovered ? Theme.chromeRaised : Theme.transparent)
        DashFocusRing { shown: row.focusShown; cornerRadius: 8 }
    }
    contentItem: Item {
        DashIcon {
            id: glyph
            name: row.glyph
            size: 16
            color: row.active ? Theme.chromeText : Theme.chromeMuted
            opacity: row.muted ? 0.8 : 1
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: row.rail ? (row.width - width) / 2 : 20 + row.indent
        }
        Text {
            visible: !row.rail
            anchors { verticalCenter: parent.verticalCenter; left: glyph.right; leftMargin: 12; right: chevronIcon.left; rightMargin: 8 }
            text: row.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: row.active ? Theme.smallStrong : Theme.smallMedium
            color: row.active ? Theme.chromeText : Theme.chromeMuted
        }
        DashIcon {
            id: chevronIcon
            visible: !row.rail && row.chevron.length > 0
            name: row.chevron
            size: 14
            color: Theme.chromeMuted
            anchors { verticalCenter: parent.verticalCenter; right: parent.right; rightMargin: 20 }
        }
    }
}
