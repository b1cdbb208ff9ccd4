import QtQuick
import Palvo.Design
import Palvo.Kit

// A labelled money input that exchanges integer piastres with its owner:
// `value` 1999 shows 19.99; each edit reports round(amount × 100), or
// undefined for an empty input or text that is not a number. Amounts below
// zero are still reported while the input shows its range message.
DashFormField {
    id: frame
    property alias control: box
    signal changed(var piastres)

    DashNumberInput {
        id: box
        width: frame.width
        value: frame.value === undefined || frame.value === null ? undefined : frame.value / 100
        min: 0
        step: 50
        decimals: 2
        minDecimals: 2
        suffix: Kit.lang.currencyLabel()
        unit: Kit.lang.currencyLabel()
        allowEmpty: true
        semanticLabel: frame.label
        invalid: frame.invalid
        enabled: frame.enabled
        onEdited: (v) => frame.changed(KitLogic.moneyMinor(v))
    }
}
