import QtQuick
import Palvo.Design
import Palvo.Kit

// A month grid whose weeks start on Saturday: today ringed, the selected day
// filled, a range drawn as one band; days that cannot be picked are muted.
// Arrow keys move a keyboard cursor day by day (a week up or down), Enter or
// Space picks it. Days are "yyyy-mm-dd" texts.
FocusScope {
    id: cal
    property string month: KitLogic.today()
    property string today: KitLogic.today()
    property string selected
    property string rangeAnchor
    property string rangeOther
    property bool disableAfterToday: false
    property bool disableBeforeToday: false
    property int cursor: -1     // index of the keyboard cursor in the grid
    readonly property var cells: KitLogic.monthGrid(month, today, selected, rangeAnchor, rangeOther, disableAfterToday, disableBeforeToday)
    signal dayPicked(string day)
    signal dayHovered(string day)

    implicitWidth: 296
    implicitHeight: heads.height + Math.ceil(cells.length / 7) * 40
    activeFocusOnTab: true

    function firstDayIndex() { for (let i = 0; i < cells.length; ++i) if (!cells[i].blank) return i; return 0 }
    onActiveFocusChanged: if (activeFocus && cursor < 0) {
        const s = cells.findIndex(c => c.selected)
        cursor = s >= 0 ? s : Math.max(firstDayIndex(), cells.findIndex(c => c.isToday))
    }
    onMonthChanged: cursor = -1
    Keys.onPressed: (event) => {
        const step = event.key === Qt.Key_Right ? (Kit.rightToLeft ? -1 : 1) : event.key === Qt.Key_Left ? (Kit.rightToLeft ? 1 : -1)
                   : event.key === Qt.Key_Down ? 7 : event.key === Qt.Key_Up ? -7 : 0
        if (step !== 0) {
            let i = cursor < 0 ? firstDayIndex() : cursor + step
            if (i < 0 || i >= cells.length || cells[i].blank) {
                // Leaving the month: move the month and keep going from its edge.
                const day = cells[Math.max(0, Math.min(cells.length - 1, cursor))].day
                month = KitLogic.addMonths(month, step > 0 ? 1 : -1)
                cursor = step > 0 ? firstDayIndex() : cells.length - 1 - cells.slice().reverse().findIndex(c => !c.blank)
            } else cursor = i
            event.accepted = true
        } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) && cursor >= 0) {
            const c = cells[cursor]
            if (!c.blank && !c.disabled) dayPicked(c.day)
            event.accepted = true
        }
    }

    Row {
        id: heads
        width: parent.width
        Repeater {
            model: KitLogic.weekdaysShort(Kit.language)
            Text {
                required property string modelData
                width: cal.width / 7
                topPadding: 4; bottomPadding: 4
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                font: Theme.smallStrong
                color: Theme.textSecondary
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
    }
    Grid {
        y: heads.height
        columns: 7
        width: parent.width
        Repeater {
            // By count: the cells change with every hover of a range's end,
            // and days made again under a press would lose it (a quick press
            // on a day the pointer had not rested on was dropped).
            model: cal.cells.length
            delegate: Item {
                id: cell
                required property int index
                readonly property var modelData: cal.cells[index] || ({ blank: true })
                objectName: modelData.blank ? "" : "day-" + modelData.day
                width: cal.width / 7
                height: 40
                readonly property bool band: modelData.inRange || modelData.rangeStart || modelData.rangeEnd
                readonly property bool cursorHere: cal.activeFocus && cal.cursor === index
                // The keyboard's cursor is the focused day: a screen reader says the day it moves to.
                focus: cal.cursor === index
                Rectangle {
                    visible: cell.band
                    anchors.fill: parent
                    anchors.topMargin: 4; anchors.bottomMargin: 4
                    color: Theme.alpha(Theme.primary, 0.1)
                    radius: cell.modelData.rangeStart || cell.modelData.rangeEnd ? height / 2 : 0
                    // Square the side that runs on into the band.
                    Rectangle {
                        visible: cell.modelData.rangeStart || cell.modelData.rangeEnd
                        width: parent.width / 2; height: parent.height
                        color: parent.color
                        x: (cell.modelData.rangeStart !== Kit.rightToLeft) ? parent.width / 2 : 0
                    }
                }
                Rectangle {
                    visible: !cell.modelData.blank
                    anchors.centerIn: parent
                    width: 32; height: 32; radius: 16
                    color: cell.modelData.selected ? Theme.primary : (hover.hovered && !cell.modelData.disabled) ? Theme.surfaceSunken : Theme.transparent
                    border.width: (cell.modelData.isToday && !cell.modelData.selected) || cell.cursorHere ? 1 : 0
                    border.color: cell.cursorHere ? Theme.ring : Theme.primary
                    Text {
                        anchors.centerIn: parent
                        text: cell.modelData.number
                        textFormat: Text.PlainText
                        font: Theme.font("smallMedium", -1, cell.modelData.selected ? 600 : -1)
                        color: cell.modelData.disabled ? Theme.alpha(Theme.textMuted, 0.4) : cell.modelData.selected ? Theme.onPrimary : Theme.textPrimary
                    }
                }
                HoverHandler {
                    id: hover
                    enabled: !cell.modelData.blank
                    onHoveredChanged: cal.dayHovered(hovered && !cell.modelData.disabled ? cell.modelData.day : "")
                }
                TapHandler {
                    enabled: !cell.modelData.blank && !cell.modelData.disabled
                    onTapped: cal.dayPicked(cell.modelData.day)
                }
                // A day, selected while it is the chosen day or an end of the range;
                // a blank cell before or after the month is no day at all.
                Accessible.role: Accessible.Button
                Accessible.name: cell.modelData.blank ? "" : KitLogic.formatDate(cell.modelData.day, Kit.language)
                Accessible.selected: !cell.modelData.blank && (cell.modelData.selected === true || cell.modelData.rangeStart === true
                                                              || cell.modelData.rangeEnd === true)
                Accessible.ignored: cell.modelData.blank === true
            }
        }
    }
}
