import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// A decimal quantity or amount as typed, every character kept: a letter marks
// the box, and the purchasing reader (the kit's rule) says the line cannot be
// read. The box aligns to the reading side.
Item {
    id: root
    property string value
    property string semanticLabel
    property string placeholder
    // Marks the box: the line's own words say what the value needs.
    property bool invalid: false
    // How the box reads its number: the reader its owner reads the same text with.
    property int reader: Kit.DashParseNumber
    readonly property alias input: box
    signal edited(string text)

    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight


    DashTextInput {
        id: box
        width: root.width
        value: root.value
        enabled: root.enabled
        mono: true
        placeholder: root.placeholder
        semanticLabel: root.semanticLabel
        framedInvalid: root.invalid
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        reader: root.reader
        // A figure is replaced whole when the box is entered, by a click as by
        // Tab: a total shown from the estimate is typed over, not added to.
        selectAllOnFocus: true
        // Figures alone read left to right in either language; the page's
        // mirroring puts them at the reading side (the right in Arabic).
        horizontalAlignment: Text.AlignLeft
        onEdited: (text) => root.edited(text)
    }
}
