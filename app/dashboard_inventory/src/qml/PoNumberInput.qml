import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// A decimal quantity or amount as typed: digits (Latin or Arabic-Indic) and
// either decimal separator; a sign, grouping, a space or a letter is kept and
// marked, and the line it belongs to cannot be read. The box aligns to the
// reading side.
Item {
    id: root
    property string value
    property string semanticLabel
    property string placeholder
    // Marks the box: the line's own words say what the value needs.
    property bool invalid: false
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
        // Figures alone read left to right in either language; the page's
        // mirroring puts them at the reading side (the right in Arabic).
        horizontalAlignment: Text.AlignLeft
        // Any other typed or pasted character stays as it came and marks the
        // box: the purchasing reader takes a plain decimal only, so the line
        // says it cannot be read ("45o0" is no invoice total of 450).
        allowedCharacters: /[0-9\u0660-\u0669.\u066B]/
        marksOthers: true
        onEdited: (text) => root.edited(text)
    }
}
