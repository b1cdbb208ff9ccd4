import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// A date and a time of day typed apart, handed on as one local text
// ("YYYY-MM-DDTHH:MM"); a half-filled pair goes as what it has ("T09:00",
// "2026-12-10T"), so the form can say what is missing instead of dropping
// the time; nothing at all goes as "".
Row {
    id: field
    property string label
    property string value
    property string today
    property bool invalid: false
    signal changed(string text)
    spacing: 8

    // The pair being typed; the value given wins when it is set and differs.
    property string draftDate: ""
    property string draftTime: ""
    readonly property bool fromValue: value.length > 0 && value !== join(draftDate, draftTime)
    readonly property string shownDate: fromValue ? value.split("T")[0] : draftDate
    readonly property string shownTime: fromValue ? (value.split("T")[1] || "").slice(0, 5) : draftTime
    Component.onCompleted: { draftDate = value.split("T")[0] || ""; draftTime = (value.split("T")[1] || "").slice(0, 5) }

    function join(d, t) { return d.length > 0 || t.length > 0 ? d + "T" + t : "" }
    function put(d, t) { draftDate = d; draftTime = t; field.changed(join(d, t)) }

    DashDateField {
        objectName: field.objectName + "-date"
        width: field.width - 136 - field.spacing
        value: field.shownDate
        today: field.today
        invalid: field.invalid
        semanticLabel: field.label
        onChanged: (day) => field.put(day, field.shownTime)
    }
    DashTimeField {
        objectName: field.objectName + "-time"
        width: 136
        value: field.shownTime
        placeholder: Tr.lang.t("inputs.timePlaceholder")
        label: Tr.lang.t("staff.dateTimeOf", "", { label: field.label })
        invalid: field.invalid
        onChanged: (text) => field.put(field.shownDate, text)
    }
}
