import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// A number of the ingredient screens as typed: digits (Latin or Arabic-Indic),
// either decimal separator and a minus sign only; every other typed or pasted
// character is dropped before the owner sees the text. Figures read left to
// right and the box starts at the reading side.
Item {
    id: root
    property string value
    property string placeholder
    property string semanticLabel: placeholder
    property bool invalid: false
    // A count keeps its figures at the left in either language.
    property int textDirection: Kit.NoDirection
    readonly property alias input: box
    signal edited(string text)

    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight

    function numberChars(text) { return text.replace(/[^0-9\u0660-\u0669.\u066B\u2212-]/g, "") }

    DashTextInput {
        id: box
        width: root.width
        value: root.value
        mono: true
        placeholder: root.placeholder
        semanticLabel: root.semanticLabel
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        invalid: root.invalid
        textDirection: root.textDirection
        // The page's mirroring puts the figures at the reading side (the right in Arabic).
        horizontalAlignment: Text.AlignLeft
        onEdited: (text) => {
            const kept = root.numberChars(text)
            if (kept !== root.value) root.edited(kept)
            if (kept !== text) box.refuseEdit()
        }
    }
}
