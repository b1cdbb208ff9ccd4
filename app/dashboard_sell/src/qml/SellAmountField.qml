import QtQuick
import Palvo.Design
import Palvo.Kit

// A money field that hands the typed text to its view-model as it is, so the
// amount is read exactly there. Once left it shows the amount it will send
// (a box of money: 12.345 is 1235 piastres and shows 12.35).
DashTextField {
    id: field
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    // The till screens read an amount as kit::parse_number_input does.
    reader: Kit.ParseNumberInput
    money: true
    textDirection: Kit.LeftToRight
    mono: true
    placeholder: "0.00"
}
