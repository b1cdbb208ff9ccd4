import QtQuick
import Palvo.Design
import Palvo.Kit

// A money field that hands the typed text to its view-model as it is, so the
// amount is read exactly there (no rounding on the way).
DashTextField {
    id: field
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    textDirection: Kit.LeftToRight
    mono: true
    placeholder: "0.00"
}
