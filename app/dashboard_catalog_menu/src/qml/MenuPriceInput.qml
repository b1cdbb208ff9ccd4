import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Menu

// A price box: digits and one point with at most two decimals (a comma
// becomes a point), left to right in both languages. The owner gives `price`;
// `priceEdited(text)` on each accepted edit, `committed(text)` on Enter or
// when the box loses focus.
DashTextInput {
    id: box
    property string price
    // Any number of decimals: the typed text is only cleaned (commas become
    // points, other characters are dropped, only the first point stays).
    property bool anyDecimals: false
    signal priceEdited(string text)
    signal committed(string text)
    textDirection: Kit.LeftToRight
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    // A key or a paste with anything but digits and marks leaves the text as it was.
    allowedCharacters: /[0-9.,]/
    value: price
    onPriceChanged: value = price
    onEdited: (text) => {
        const next = box.anyDecimals ? MenuFormat.cleanDecimal(text) : MenuFormat.priceEdit(box.value, text)
        if (next === box.value) {
            // A refused edit: the box goes back to the text it had.
            box.refuseEdit()
            return
        }
        box.value = next
        if (next !== box.price) box.priceEdited(next)
    }
    onSubmitted: box.committed(box.value)
    onFocusedChanged: if (!focused) box.committed(box.value)
}
