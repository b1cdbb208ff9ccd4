import QtQuick
import Palvo.Design
import Palvo.Kit

// An English and an Arabic text for one name: side by side (English first in
// reading order) when the window is at least 640 wide, else stacked.
Item {
    id: field
    property string label
    property string englishValue
    property string arabicValue
    property string englishErrorText
    property bool multiline: false
    property real windowWidth: Window.width > 0 ? Window.width : width
    readonly property bool sideBySide: windowWidth >= 640
    readonly property real halfWidth: sideBySide ? (width - 12) / 2 : width
    signal englishChanged(string text)
    signal arabicChanged(string text)

    width: 320
    implicitHeight: sideBySide ? Math.max(english.height, arabic.height) : english.height + 12 + arabic.height

    Component {
        id: lineHalf
        DashTextField {}
    }
    Component {
        id: areaHalf
        DashTextAreaField { minLines: 3; maxLines: 8 }
    }
    Loader {
        id: english
        objectName: "englishHalf"
        x: field.sideBySide && field.LayoutMirroring.enabled ? field.width - field.halfWidth : 0
        width: field.halfWidth
        sourceComponent: field.multiline ? areaHalf : lineHalf
        onLoaded: {
            item.width = Qt.binding(() => english.width)
            item.label = Qt.binding(() => field.label)
            item.value = Qt.binding(() => field.englishValue)
            item.errorText = Qt.binding(() => field.englishErrorText)
            item.textDirection = Kit.LeftToRight
            item.changed.connect(t => field.englishChanged(t))
        }
    }
    Loader {
        id: arabic
        objectName: "arabicHalf"
        x: field.sideBySide ? (field.LayoutMirroring.enabled ? 0 : field.width - field.halfWidth) : 0
        y: field.sideBySide ? 0 : english.height + 12
        width: field.halfWidth
        sourceComponent: field.multiline ? areaHalf : lineHalf
        onLoaded: {
            item.width = Qt.binding(() => arabic.width)
            item.label = Qt.binding(() => Kit.lang.text("bilingualField.arabicLabel", { label: field.label }))
            item.value = Qt.binding(() => field.arabicValue)
            item.textDirection = Kit.RightToLeft
            item.changed.connect(t => field.arabicChanged(t))
        }
    }
}
