import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// A date such as a hire date: a month card in the kit's dialog with a year
// picker (decades back in a few taps), today, and clearing the date. Days are "yyyy-mm-dd" texts;
// `changed(day)` gets the picked day or "" when cleared.
Column {
    id: field
    property string value
    property string today: KitLogic.today()
    property string semanticLabel
    property bool invalid: false
    readonly property bool hasDate: /^\d{4}-\d{2}-\d{2}/.test(value)
    signal changed(string day)
    spacing: 4
    width: 240

    HireDateModel { id: card; today: field.today; month: field.hasDate ? field.value.substring(0, 10) : field.today }

    // The card answers through the dialog: a day, or "" for a cleared date;
    // a dismissed card answers nothing and the date stays.
    function pick(day) { pop.finish({ day: day }) }

    DashSelectTrigger {
        id: trigger
        objectName: "hireDateTrigger"
        width: parent.width
        enabled: true
        label: field.hasDate ? KitLogic.formatDate(field.value.substring(0, 10), Kit.language) : Kit.lang.text("datePicker.pickDate")
        placeholderLook: !field.hasDate
        invalid: field.invalid
        leadingIcon: "calendar"
        semanticPrefix: field.semanticLabel
        // Open from the moment the card shows (a kit dialog closes at once):
        // `opened` waits for its entrance to end.
        expanded: pop.visible
        onActivated: { card.month = field.hasDate ? field.value.substring(0, 10) : field.today; pop.open() }
    }
    // The month card: the kit's dialog, 384 wide, over the form that holds the field.
    DashDialog {
        id: pop
        objectName: "hireDateDialog"
        maxWidth: 384
        // The card is made when it first opens, and kept: a closed calendar
        // costs the dialog that holds the field nothing.
        property bool made: false
        onAboutToShow: made = true
        onClosedWith: (outcome) => { if (outcome !== undefined) field.changed(outcome.day) }
        contentItem: Loader {
            active: pop.made
            focus: true
            sourceComponent: Component {
                DashSurface {
                    id: surface
                    title: field.semanticLabel
                    actions: [
                        DashButton { objectName: "hireDateClear"; visible: field.hasDate; text: Kit.lang.text("common.clear"); variant: Kit.Ghost; onActivated: field.pick("") },
                        DashButton { objectName: "hireDateToday"; text: Kit.lang.text("datePicker.today"); variant: Kit.Ghost; onActivated: field.pick(field.today) }
                    ]
                    Column {
                        width: parent.width
                        spacing: 12
                        Row {
                            spacing: 8
                            DashMonthBar { width: surface.width - surface.insetStart - surface.insetEnd - 120; month: card.month; onMonthChosen: (m) => card.month = m }
                            DashSelect {
                                objectName: "hireDateYear"
                                width: 112
                                semanticLabel: Tr.lang.t("teamEmployees.year")
                                options: card.years
                                value: card.year
                                onChanged: (y) => card.month = card.inYear(y)
                            }
                        }
                        DashCalendar {
                            objectName: "hireDateCalendar"
                            width: parent.width
                            month: card.month
                            today: field.today
                            selected: field.hasDate ? field.value.substring(0, 10) : ""
                            focus: true
                            onDayPicked: (d) => field.pick(d)
                            onMonthChanged: card.month = month
                        }
                    }
                }
            }
        }
    }
}
