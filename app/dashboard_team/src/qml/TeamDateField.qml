import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// A date such as a hire date: a month card with a year picker (decades back
// in a few taps), today, and clearing the date. Days are "yyyy-mm-dd" texts;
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

    function pick(day) { pop.closeThen(() => changed(day)) }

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
        onActivated: { card.month = field.hasDate ? field.value.substring(0, 10) : field.today; pop.opened ? pop.close() : pop.open() }
    }
    DashPopover {
        id: pop
        anchor: trigger
        panelWidth: 384
        maxHeight: 520
        // The panel is made when it first opens, and kept: a closed calendar
        // costs the dialog that holds the field nothing.
        property bool made: false
        onAboutToShow: made = true
        contentItem: Loader {
            active: pop.made
            focus: true
            sourceComponent: Component {
                Column {
                    padding: 12
                    spacing: 8
                    Text { width: 360; text: field.semanticLabel; font: Theme.bodyStrong; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                    Row {
                        spacing: 8
                        DashMonthBar { width: 240; month: card.month; onMonthChosen: (m) => card.month = m }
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
                        width: 360
                        month: card.month
                        today: field.today
                        selected: field.hasDate ? field.value.substring(0, 10) : ""
                        focus: true
                        onDayPicked: (d) => field.pick(d)
                        onMonthChanged: card.month = month
                    }
                    Rectangle { width: 360; height: 1; color: Theme.divider }
                    Row {
                        spacing: 8
                        DashButton { objectName: "hireDateToday"; text: Kit.lang.text("datePicker.today"); variant: Kit.Ghost; size: Kit.Compact; onActivated: field.pick(field.today) }
                        DashButton { objectName: "hireDateClear"; visible: field.hasDate; text: Kit.lang.text("common.clear"); variant: Kit.Ghost; size: Kit.Compact; onActivated: field.pick("") }
                    }
                }
            }
        }
    }
}
