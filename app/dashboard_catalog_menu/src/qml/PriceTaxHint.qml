import QtQuick
import Palvo.Design
import Palvo.Scaffold
import Palvo.Menu

// Whether the menu's prices include tax, for the organisation in scope;
// nothing without a tax rate.
Text {
    objectName: "price-tax-hint"
    property bool shown: true
    visible: shown && hint.text.length > 0
    text: hint.text
    font: Theme.small
    color: Theme.textMuted
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    PriceTaxHintModel { id: hint }
}
