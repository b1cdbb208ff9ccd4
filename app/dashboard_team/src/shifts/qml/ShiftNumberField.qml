import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// One number setting of the shift dialog: minutes (whole, with a unit, steps
// and presets, and the span spelled out from an hour up) or a factor (×,
// two decimals). A cleared optional setting sends undefined; unreadable text NaN.
DashFormField {
    id: field
    property bool factor: false
    property real step: 1
    property var presets: []
    property bool allowEmpty: false
    property string emptyLabel
    property string spanText
    signal edited(var value)
    signal submitted()

    DashNumberInput {
        width: field.width
        value: field.value
        min: 0
        step: field.step
        decimals: field.factor ? 2 : 0
        prefix: field.factor ? "×" : ""
        unit: field.factor ? "" : Tr.lang.t("inputs.unitMin")
        steppers: !field.factor
        centered: !field.factor
        presets: field.presets
        allowEmpty: field.allowEmpty
        placeholder: field.emptyLabel
        hint: field.spanText.length > 0 ? "= " + field.spanText : ""
        semanticLabel: field.label
        invalid: field.invalid
        onEdited: (v) => field.edited(v)
        onSubmitted: field.submitted()
    }
}
