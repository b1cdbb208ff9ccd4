import QtQuick
import Palvo.Design
import Palvo.Kit

// A labelled time field: "HH:mm", "" for no time, or the typed text of an
// unreadable entry; clearing allowed, quarter-hour slots.
DashFormField {
    id: frame
    property string errorText
    property alias field: box
    signal changed(string text)

    value: ""
    error: errorText

    DashTimeField {
        id: box
        width: frame.width
        value: frame.value === undefined || frame.value === null ? "" : frame.value
        label: frame.label
        allowClear: true
        invalid: frame.invalid
        enabled: frame.enabled
        onChanged: (t) => frame.changed(t)
    }
}
