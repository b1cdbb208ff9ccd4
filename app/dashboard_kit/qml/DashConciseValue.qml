import QtQuick
import Palvo.Design
import Palvo.Kit

// On windows narrower than 768 the short text with a dotted underline and the
// full text in a popover on tap; on wider windows the full text.
Item {
    id: concise
    property string fullText
    property string shortText
    property font font: Theme.body
    property real windowWidth: Window.window ? Window.window.width : 1024
    readonly property bool narrow: windowWidth < 768
    implicitWidth: shown.implicitWidth
    implicitHeight: shown.implicitHeight + 2

    Text {
        id: shown
        objectName: "conciseText"
        width: Math.min(implicitWidth, concise.width)
        text: concise.narrow ? concise.shortText : concise.fullText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: concise.font
        color: Theme.textPrimary
    }
    Loader {
        active: concise.narrow
        anchors.top: shown.bottom
        width: shown.width
        sourceComponent: DashDottedUnderline { color: Theme.alpha(Theme.textSecondary, 0.4) }
    }
    Loader {
        anchors.fill: shown
        active: concise.narrow
        sourceComponent: DashPressable {
            semanticLabel: concise.fullText
            onActivated: popover.opened ? popover.close() : popover.open()
            background: Item {}
            DashFigurePopover { id: popover; width: 224; fullText: concise.fullText; strong: true }
        }
    }
}
