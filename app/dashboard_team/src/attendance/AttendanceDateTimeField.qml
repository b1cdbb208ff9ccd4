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

    // The pair being typed. The value given always wins when it differs from
    // it, an empty one too: the form emptied at a new opening is what is
    // shown, so what the dialog shows is what it saves.
    property string draftDate: ""
    property string draftTime: ""
    readonly property string shownDate: draftDate
    readonly property string shownTime: draftTime
    Component.onCompleted: follow()
    onValueChanged: if (value !== join(draftDate, draftTime)) follow()

    function follow() { draftDate = value.split("T")[0] || ""; draftTime = (value.split("T")[1] || "").slice(0, 5) }
    function join(d, t) { return d.length > 0 || t.length > 0 ? d + "T" + t : "" }
    function put(d, t) { draftDate = d; draftTime = t; field.changed(join(d, t)) }
    // Its dialog closed without saving: the pair shows the value again.
    function discardDraft() { follow() }
    // A time still being typed is read now: a press on Save takes the focus
    // from the box, but the box reads what was typed only once its list has
    // closed, after the press has already saved the text it held before.
    function settleNow() { timeBox.settle() }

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
        id: timeBox
        objectName: field.objectName + "-time"
        width: 136
        value: field.shownTime
        placeholder: Tr.lang.t("inputs.timePlaceholder")
        label: Tr.lang.t("staff.dateTimeOf", "", { label: field.label })
        invalid: field.invalid
        onChanged: (text) => field.put(field.shownDate, text)
    }
}
