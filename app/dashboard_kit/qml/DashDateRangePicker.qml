import QtQuick
import Palvo.Design
import Palvo.Kit

// A period picker: named presets [{key, label}] and a custom range chosen on
// a calendar (no day after today). It never changes its own inputs:
// `presetChosen(key)` or `rangeChosen(start, end)` go to the owner.
Item {
    id: picker
    property string presetKey
    property var presets: []
    property string from
    property string to
    property string today: KitLogic.today()
    property bool expand: false
    property string start
    property string end
    property string hovered
    property string month: today
    property alias popover: pop
    // What its panel is named for a screen reader (by default its trigger's words).
    property string readerName
    readonly property string label: presetKey === "custom"
        ? KitLogic.formatDate(from, Kit.language) + " → " + KitLogic.formatDate(to, Kit.language)
        : ((presets.find(p => p.key === presetKey) || {}).label || Kit.lang.text("datePicker.custom"))
    signal presetChosen(string key)
    signal rangeChosen(string start, string end)
    implicitWidth: trigger.implicitWidth
    implicitHeight: 44

    // The preset Tab stops at: the chosen one (else the first); the arrows
    // move the keyboard among the presets, which are one choice of a set.
    property int presetStop: 0
    function seed() {
        start = KitLogic.parseYmd(from); end = KitLogic.parseYmd(to); hovered = ""; month = start.length > 0 ? start : today
        presetStop = Math.max(0, presets.findIndex(p => p.key === presetKey))
    }
    function pick(day) { const r = KitLogic.pickRangeDay(start, end, day); start = r.start; end = r.end }

    DashButton {
        id: trigger
        objectName: "rangeTrigger"
        width: picker.expand ? picker.width : implicitWidth
        text: picker.label
        // Said with what it chooses ("Period, Last 30 days"), where the picker is named.
        semanticLabel: picker.readerName.length > 0 ? Kit.lang.text("grid.fieldOf", { label: picker.readerName, name: picker.label }) : picker.label
        icon.name: "calendar"
        variant: Kit.Outline
        expand: picker.expand
        // It opens the choice of the period: a reader hears it open or shut.
        expandable: true
        expanded: pop.showing
        onActivated: { picker.seed(); pop.opened ? pop.close() : pop.open() }
    }
    DashPopover {
        id: pop
        anchor: trigger
        panelWidth: 320
        align: 2
        maxHeight: 640
        readerName: picker.readerName
        // Opened, the keyboard is on the chosen preset (else the first one
        // the panel gives it): the presets stand before the calendar.
        onOpened: {
            const chosen = KitLogic.firstStop(pop.contentItem)
            if (chosen && !chosen.activeFocus) chosen.forceActiveFocus(Qt.TabFocusReason)
        }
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
                    spacing: 12
                    Flow {
                        width: 296
                        spacing: 6
                        Accessible.role: Accessible.Grouping
                        Accessible.name: picker.readerName
                        Repeater {
                            id: presetButtons
                            model: picker.presets
                            DashButton {
                                required property var modelData
                                required property int index
                                text: modelData.label
                                size: Kit.Compact
                                variant: modelData.key === picker.presetKey ? Kit.Primary : Kit.Outline
                                // One of a set: a reader hears which is chosen.
                                objectName: "preset-" + modelData.key
                                selected: modelData.key === picker.presetKey
                                // Where the keyboard starts as the panel opens.
                                property bool autofocus: modelData.key === picker.presetKey
                                                         || (index === 0 && !picker.presets.some(p => p.key === picker.presetKey))
                                Accessible.role: Accessible.RadioButton
                                Accessible.checkable: true
                                Accessible.checked: modelData.key === picker.presetKey
                                // Tab enters the set at one preset; the arrows go on to the others
                                // (forward in the reading direction), Enter or Space chooses.
                                tabStop: index === picker.presetStop
                                Keys.onPressed: (event) => {
                                    const n = picker.presets.length
                                    const forward = event.key === (Kit.rightToLeft ? Qt.Key_Left : Qt.Key_Right) || event.key === Qt.Key_Down
                                    const back = event.key === (Kit.rightToLeft ? Qt.Key_Right : Qt.Key_Left) || event.key === Qt.Key_Up
                                    const to = event.key === Qt.Key_Home ? 0 : event.key === Qt.Key_End ? n - 1
                                             : forward ? (index + 1) % n : back ? (index + n - 1) % n : -1
                                    if (to < 0 || event.modifiers & ~Qt.KeypadModifier) return
                                    event.accepted = true
                                    const next = presetButtons.itemAt(to)
                                    if (!next) return
                                    next.forceActiveFocus(Qt.TabFocusReason)
                                    picker.presetStop = to
                                }
                                onActivated: { const key = modelData.key; pop.closeThen(() => picker.presetChosen(key)) }
                            }
                        }
                    }
                    Rectangle { width: 296; height: 1; color: Theme.divider }
                    // The range as chosen so far: each half a caption and, 2 below, its day.
                    Rectangle {
                        objectName: "rangeSummary"
                        width: 296; height: halves.implicitHeight + 20; radius: 12
                        color: Theme.surfaceSunken
                        Row {
                            id: halves
                            anchors.centerIn: parent
                            // Each half read as its caption with its day.
                            Column {
                                width: 136
                                spacing: 2
                                Accessible.role: Accessible.StaticText
                                Accessible.name: Kit.lang.text("grid.fieldOf", { label: fromCaption.text, name: fromDay.text })
                                Text { id: fromCaption; text: Kit.lang.text("common.from"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                                Text { id: fromDay; objectName: "rangeStart"; text: picker.start.length > 0 ? KitLogic.formatDate(picker.start, Kit.language) : "—"; font: Theme.smallStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                            }
                            Rectangle { width: 1; height: 24; color: Theme.border; anchors.verticalCenter: parent.verticalCenter }
                            Column {
                                width: 136; leftPadding: 10
                                spacing: 2
                                Accessible.role: Accessible.StaticText
                                Accessible.name: Kit.lang.text("grid.fieldOf", { label: toCaption.text, name: toDay.text })
                                Text { id: toCaption; text: Kit.lang.text("common.to"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                                Text { id: toDay; objectName: "rangeEnd"; text: picker.end.length > 0 ? KitLogic.formatDate(picker.end, Kit.language) : picker.hovered.length > 0 && picker.start.length > 0 ? KitLogic.formatDate(picker.hovered, Kit.language) : "—"; font: Theme.smallStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                            }
                        }
                    }
                    Column {
                    spacing: 8
                    DashMonthBar { objectName: "rangeMonthBar"; width: 296; month: picker.month; onMonthChosen: (m) => picker.month = m }
                    DashCalendar {
                        objectName: "rangeCalendar"
                        width: 296
                        month: picker.month
                        today: picker.today
                        rangeAnchor: picker.start
                        rangeOther: picker.end.length > 0 ? picker.end : picker.hovered
                        disableAfterToday: true
                        onDayPicked: (d) => picker.pick(d)
                        onDayHovered: (d) => picker.hovered = d
                        onMonthChanged: picker.month = month
                    }
                    }
                    // The footer: its content 8 under its top line.
                    Column {
                    spacing: 8
                    Rectangle { objectName: "rangeFooterLine"; width: 296; height: 1; color: Theme.divider }
                    Item {
                        width: 296; height: 36
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: picker.start.length === 0 ? Kit.lang.text("datePicker.clickStart") : picker.end.length === 0 ? Kit.lang.text("datePicker.clickEnd") : Kit.lang.text("datePicker.rangeSelected")
                            font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                        DashButton {
                            objectName: "applyRange"
                            anchors.right: parent.right
                            text: Kit.lang.text("datePicker.apply")
                            size: Kit.Compact
                            enabled: picker.start.length > 0
                            onActivated: {
                                const s = picker.start, e = picker.end.length > 0 ? picker.end : picker.start
                                pop.closeThen(() => picker.rangeChosen(s, e))
                            }
                        }
                    }
                    }
                }
            }
        }
    }
}
