import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Menu

// A price box, left to right in both languages. The owner gives `price`;
// `priceEdited(text)` on each edit, `committed(text)` on Enter or when the box
// loses focus. While typed in, what is typed stays as typed (digits in Latin
// forms): the owner reads it by the kit's rule and says at the field what is
// no price. Once left or submitted it shows the amount it will save (a box of
// money: 4.567 is saved as 4.57 and shows so).
DashTextInput {
    id: box
    property string price
    signal priceEdited(string text)
    signal committed(string text)
    textDirection: Kit.LeftToRight
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    money: true
    // A price is the number its text starts with, as the menu's dialogs read
    // it ("12.5 EGP" is 12.5).
    reader: Kit.JsParseFloat
    value: price
    onPriceChanged: value = price
    onEdited: (text) => {
        const next = MenuFormat.latinForms(text)
        box.value = next
        if (next !== box.price) box.priceEdited(next)
    }
    onSubmitted: box.committed(box.value)
    onFocusedChanged: if (!focused) box.committed(box.value)
}
