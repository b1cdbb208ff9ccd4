import QtQuick
import Palvo.Design
import Palvo.Kit

// A labelled date field; days are "yyyy-mm-dd" texts, "" for none. With
// `disablePast` the days before `today` cannot be picked.
DashFormField {
    id: frame
    property string placeholder
    property string errorText
    property string today: KitLogic.today()
    property bool disablePast: false
    property alias field: box
    signal changed(string day)

    value: ""
    error: errorText

    DashDateField {
        id: box
        width: frame.width
        value: frame.value === undefined || frame.value === null ? "" : frame.value
        placeholder: frame.placeholder
        semanticLabel: frame.label
        today: frame.today
        noPast: frame.disablePast
        warnPast: false
        invalid: frame.invalid
        enabled: frame.enabled
        onChanged: (d) => frame.changed(d)
    }
}
