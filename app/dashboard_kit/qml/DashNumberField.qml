import QtQuick
import Palvo.Design
import Palvo.Kit

// A labelled number input: `changed(value)` with a number, undefined for an
// empty input, or NaN for text that is not a number.
DashFormField {
    id: frame
    property real min: 0
    property var max
    property real step: 1
    property int decimals: -1
    property bool steppers: false
    property bool allowEmpty: true
    property alias control: box
    signal changed(var value)
    signal submitted(var value)

    DashNumberInput {
        id: box
        width: frame.width
        value: frame.value
        min: frame.min
        max: frame.max
        step: frame.step
        decimals: frame.decimals
        minDecimals: 0
        steppers: frame.steppers
        allowEmpty: frame.allowEmpty
        hint: frame.hint
        semanticLabel: frame.label
        invalid: frame.invalid
        enabled: frame.enabled
        onEdited: (v) => frame.changed(v)
        onSubmitted: (v) => frame.submitted(v)
    }
}
