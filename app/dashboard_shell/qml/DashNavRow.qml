import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// One row of the sidebar: icon and label (icon alone in the rail), marked
// while it is the active entry. A row that leads to a page warms that page
// when the user shows the intent to open it (`warmPath`).
DashPressable {
    id: row
    // Its face draws its own focus look.
    focusRing: false
    property string glyph
    property string label
    // A parent row: a forward chevron that turns a quarter to point down while open.
    property bool disclosure: false
    property bool open: false
    // The icon turned half a turn (the groups' show less).
    property bool turned: false
    property bool rail: false
    property bool active: false
    // A quieter row (the groups' show more / show less).
    property bool muted: false
    // The rail's hold hint when it differs from the label.
    property string railHint
    // The group a reader hears the label with, where another row bears it too.
    property string namingGroupKey
    // The location this row leads to, warmed on intent; empty for none.
    property string warmPath
    onIntent: if (row.warmPath.length > 0) ShellServices.prefetchRoute(row.warmPath)
    width: parent ? parent.width : 256
    // A 44-pixel face with a 2-pixel gap below it.
    implicitHeight: 46
    holdHint: rail ? (railHint.length > 0 ? railHint : label) : ""
    semanticLabel: namingGroupKey.length > 0
                   ? Tr.lang.t("nav.rowInGroup", "", { label: label, group: Tr.lang.t(namingGroupKey) }) : label
    selected: active
    // A reader told of the row's selection says nothing of it on a button:
    // the row of the page shown says so in words.
    Accessible.description: active ? Tr.lang.t("nav.currentPage") : ""
    expandable: disclosure
    expanded: disclosure && open
    background: Rectangle {
        x: 8; width: row.width - 16; height: row.height - 2
        radius: 8
        color: row.active ? Theme.chromeActive : (row.hovered || row.pressed ? Theme.chromeRaised : Theme.transparent)
        // On the chrome: a 2-pixel outline in its muted text colour.
        DashFocusRing { shown: row.focusShown; cornerRadius: 8; ringWidth: 2; ringColor: Theme.chromeMuted }
    }
    contentItem: Item {
        DashIcon {
            id: glyph
            objectName: "navIcon"
            name: row.glyph
            size: 16
            color: row.active ? Theme.accent : row.muted ? Theme.chromeMuted : Theme.chromeText
            rotation: row.turned ? 180 : 0
            Behavior on rotation { NumberAnimation { duration: Theme.motion(220) } }
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -1
            anchors.left: parent.left
            anchors.leftMargin: row.rail ? (row.width - width) / 2 : 16
        }
        Text {
            visible: !row.rail
            anchors { verticalCenter: glyph.verticalCenter; left: glyph.right; leftMargin: 8; right: chevronIcon.visible ? chevronIcon.left : parent.right; rightMargin: chevronIcon.visible ? 8 : 16 }
            text: row.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: row.active ? Theme.bodyStrong : Theme.body
            color: row.muted ? Theme.chromeMuted : Theme.chromeText
        }
        DashIcon {
            id: chevronIcon
            objectName: "navChevron"
            visible: !row.rail && row.disclosure
            name: "chevron.forward"
            size: 16
            color: Theme.chromeMuted
            // Forward follows the reading direction; open, it points down either way.
            rotation: row.open ? (Tr.rightToLeft ? -90 : 90) : 0
            Behavior on rotation { NumberAnimation { duration: Theme.motion(220) } }
            anchors { verticalCenter: glyph.verticalCenter; right: parent.right; rightMargin: 16 }
        }
    }
}
