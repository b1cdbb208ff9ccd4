import QtQuick
import Palvo.Design
import Palvo.Kit

// A single-date input: a trigger with the date, a calendar popover, a
// "today" button and, with `warnPast`, a warning under a day before today.
// Days are "yyyy-mm-dd" texts; `changed(day)` with the picked day.
Column {
    id: field
    property string value
    property string placeholder
    property string semanticLabel
    property string today: KitLogic.today()
    property bool noPast: false
    property bool warnPast: false
    property bool invalid: false
    // Set by the form field framing it while it shows an error.
    property bool framedInvalid: false
    property string month: value.length > 0 ? value : today
    property alias popover: pop
    readonly property bool inPast: warnPast && value.length > 0 && KitLogic.before(value, today)
    signal changed(string day)
    spacing: 4
    width: 240

    function pick(day) { pop.closeThen(() => changed(day)) }

    DashSelectTrigger {
        id: trigger
        objectName: "dateTrigger"
        width: parent.width
        enabled: field.enabled
        label: field.value.length > 0 ? KitLogic.formatDate(field.value, Kit.language)
             : field.placeholder.length > 0 ? field.placeholder : Kit.lang.text("datePicker.pickDate")
        placeholderLook: field.value.length === 0
        invalid: field.invalid || field.framedInvalid
        warning: field.inPast
        leadingIcon: "calendar"
        semanticPrefix: field.semanticLabel
        // Named for what it picks, with the day picked as its value; with no
        // day the placeholder is no value ("Go to a date: Go to a date"), so
        // it reads as its name alone.
        semanticLabel: field.value.length === 0 && field.semanticLabel.length > 0 ? field.semanticLabel : undefined
        expanded: pop.showing
        onActivated: { field.month = field.value.length > 0 ? field.value : field.today; pop.opened ? pop.close() : pop.open() }
    }
    Row {
        visible: field.inPast
        spacing: 4
        DashIcon { name: "triangle-alert"; size: 12; color: Theme.colors.toneForeground(Theme.Warning); anchors.verticalCenter: parent.verticalCenter }
        Text { text: Kit.lang.text("datePicker.pastWarning"); font: Theme.small; color: Theme.colors.toneForeground(Theme.Warning); textFormat: Text.PlainText }
    }
    DashPopover {
        id: pop
        anchor: trigger
        panelWidth: 320
        maxHeight: 440
        // The panel is made when it first opens, and kept: a closed calendar
        // costs the page that holds the field nothing.
        property bool made: false
        onAboutToShow: made = true
        contentItem: Loader {
            active: pop.made
            focus: true
            sourceComponent: Component {
                Column {
                    padding: 12
                    spacing: 8
                    DashMonthBar { width: 296; month: field.month; onMonthChosen: (m) => field.month = m }
                    DashCalendar {
                        objectName: "dateCalendar"
                        width: 296
                        month: field.month
                        today: field.today
                        selected: field.value
                        disableBeforeToday: field.noPast
                        focus: true
                        onDayPicked: (d) => field.pick(d)
                        onMonthChanged: field.month = month
                    }
                    // The footer, 12 under the calendar: its content 8 under its top line.
                    Item { width: 296; height: 5; Rectangle { objectName: "dateFooterLine"; y: 4; width: 296; height: 1; color: Theme.divider } }
                    Item {
                        width: 296; height: 36
                        DashButton { id: todayButton; text: Kit.lang.text("datePicker.today"); variant: Kit.Ghost; size: Kit.Compact; onActivated: field.pick(field.today); anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            anchors.left: todayButton.right; anchors.right: parent.right; anchors.leftMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            text: field.value.length > 0 ? KitLogic.formatDate(field.value, Kit.language) : Kit.lang.text("datePicker.clickDay")
                            font: Theme.smallMedium
                            color: field.value.length > 0 ? Theme.textPrimary : Theme.textSecondary
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }
}
