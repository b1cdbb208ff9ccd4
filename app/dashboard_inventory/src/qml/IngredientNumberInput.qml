import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// A number of the ingredient screens as typed: digits (Latin or Arabic-Indic),
// either decimal separator and a minus sign only; an edit with any other
// character is refused whole, before the owner sees it. Figures read left to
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
    // Said under the field while a typed or pasted character was refused (until
    // the box is next focused), so a dropped letter never vanishes silently.
    readonly property string refusal: box.refusedKey ? Tr.lang.t("inventory.catalog.figuresOnly") : ""
    signal edited(string text)

    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight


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
        // Any other typed or pasted character refuses the edit whole.
        allowedCharacters: /[0-9\u0660-\u0669.\u066B\u2212-]/
        onEdited: (text) => root.edited(text)
    }
}
