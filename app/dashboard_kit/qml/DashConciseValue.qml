import QtQuick
import Palvo.Design
import Palvo.Kit

// On windows narrower than 768 the short text with a dotted underline and the
// full text in a popover on tap; on wider windows the full text. A reader is
// told the full text, after its `caption` when there is one.
Item {
    id: concise
    property string fullText
    property string shortText
    property string caption
    // Off where what holds it reads the figure already (a row named with it).
    property bool readAlone: true
    readonly property string readerText: caption.length > 0 ? Kit.lang.text("common.captioned", { label: caption, value: fullText }) : fullText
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
        // Narrow, the press that opens the full text reads it.
        Accessible.role: Accessible.StaticText
        Accessible.name: concise.readerText
        Accessible.ignored: concise.narrow || !concise.readAlone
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
            semanticLabel: concise.readerText
            onActivated: popover.opened ? popover.close() : popover.open()
            background: Item {}
            DashFigurePopover { id: popover; width: 224; fullText: concise.fullText; strong: true }
        }
    }
}
