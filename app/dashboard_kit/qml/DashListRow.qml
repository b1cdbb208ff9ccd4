import QtQuick
import Palvo.Design
import Palvo.Kit

// One row of a list: a leading tile (or a ledger disc, or the caller's view),
// title and subtitle, a value, a trailing view and, for navigation rows, a
// forward chevron. Pressable only when `pressable` and enabled.
DashPressable {
    id: row
    enum Variant { Item, Ledger, Nav }
    property int variant: DashListRow.Item
    property string title
    property string subtitle
    property string glyph
    property Component leading: null
    property var credit                 // true money in, false money out, undefined no disc
    property string value
    property bool figure: false
    property Component trailing: null
    property bool pressable: false
    // The title's colour: faint on a disabled row, or where the caller says
    // the record is out of use while its buttons still work.
    property color titleColor: row.enabled ? Theme.textPrimary : Theme.textMuted
    readonly property real sidePadding: Window.window && Window.window.width < 640 ? 16 : 20
    interactive: pressable && enabled
    // A row that takes no press is no button to a screen reader: a reader
    // reads its words, and rows of the same title (two wastes of one
    // ingredient) are no two buttons of one name. Its words are all it
    // shows: the title, the subtitle and the value.
    announceAsButton: pressable
    readerRole: pressable ? 0 : Accessible.StaticText
    readonly property string shownWords: subtitle.length > 0 ? Kit.lang.text("grid.fieldOf", { label: title, name: subtitle }) : title
    semanticLabel: pressable ? title : value.length === 0 ? shownWords
                   : Kit.lang.text("common.captioned", { label: shownWords, value: value })
    implicitHeight: Math.max(56, content.implicitHeight + 20)
    implicitWidth: 360
    background: Rectangle {
        color: row.selected ? Theme.primaryShade2
             : row.interactive && (row.hot || row.activeFocus) ? Theme.alpha(Theme.primaryShade2, 0.5) : Theme.transparent
        Rectangle { visible: row.selected; width: 4; height: parent.height; color: Theme.primary; anchors.left: parent.left }
    }
    // The row's content is the row of parts itself, inset by the side padding
    // (no holder item of its own: a page holds many rows).
    leftPadding: sidePadding
    rightPadding: sidePadding
    contentItem: Row {
        id: content
        spacing: 12
        Loader {
            id: lead
            anchors.verticalCenter: parent.verticalCenter
            active: row.leading !== null || (row.variant === DashListRow.Ledger && row.credit !== undefined) || row.glyph.length > 0
            visible: active
            sourceComponent: row.leading !== null ? row.leading
                           : row.variant === DashListRow.Ledger && row.credit !== undefined ? disc : tile
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - (lead.visible ? lead.width + 12 : 0) - (valueText.visible ? valueText.implicitWidth + 12 : 0)
                   - (trail.visible ? trail.width + 12 : 0) - (chevron.visible ? 28 : 0)
            spacing: 2
            PalvoClippedText { width: parent.width; text: row.title; font: Theme.bodyStrong; color: row.titleColor }
            PalvoClippedText { visible: row.subtitle.length > 0; width: parent.width; text: row.subtitle; font: Theme.meta; color: Theme.textSecondary }
        }
        Text {
            id: valueText
            visible: row.value.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: row.figure ? Kit.lang.dashFigure(row.value) : row.value
            font: row.figure ? Theme.font("monoStrong", 14) : Theme.body
            color: row.figure ? Theme.textPrimary : Theme.textSecondary
            textFormat: Text.PlainText
        }
        Loader { id: trail; anchors.verticalCenter: parent.verticalCenter; active: row.trailing !== null; visible: active; sourceComponent: row.trailing }
        DashIcon { id: chevron; visible: row.variant === DashListRow.Nav; anchors.verticalCenter: parent.verticalCenter; name: Kit.lang.forwardChevron(); size: 16 }
    }
    Component {
        id: disc
        Rectangle {
            width: 36; height: 36; radius: 18
            color: row.credit ? Theme.successSoft : Theme.dangerSoft
            DashIcon { anchors.centerIn: parent; name: row.credit ? "plus" : "minus"; size: 16; color: Theme.colors.toneForeground(row.credit ? Theme.Success : Theme.Danger) }
        }
    }
    Component {
        id: tile
        Rectangle {
            width: 36; height: 36; radius: 10
            color: Theme.surfaceSunken
            DashIcon { anchors.centerIn: parent; name: row.glyph; size: 16 }
        }
    }
}
