import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// A number of the ingredient screens as typed: every character is kept (a
// letter marks the box) and the owner reads it by the kit's rule and says why
// it is none. Figures read left to right and the box starts at the reading side.
Item {
    id: root
    property string value
    property string placeholder
    property string semanticLabel: placeholder
    property bool invalid: false
    // How the box reads its number: the reader its owner reads the same text with.
    property int reader: Kit.DashParseNumber
    // A count keeps its figures at the left in either language.
    property int textDirection: Kit.NoDirection
    readonly property alias input: box
    // Said under the field while the box holds a letter, so a mark never stands without words.
    // Once left, any other text no number reads as ("12,345") says the box's own words.
    readonly property string refusal: box.notOfItsKind ? Tr.lang.t("inventory.catalog.figuresOnly") : box.refusal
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
        reader: root.reader
        invalid: root.invalid
        textDirection: root.textDirection
        // The page's mirroring puts the figures at the reading side (the right in Arabic).
        horizontalAlignment: Text.AlignLeft
        onEdited: (text) => root.edited(text)
    }
}
