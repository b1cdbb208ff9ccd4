import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Seven day chips from Saturday with every-day and clear shortcuts. It keeps
// no days of its own: every change goes out through `changed`. The group is
// one tab stop; the arrow keys move between the chips (mirrored in Arabic),
// Home and End go to the first and last, and never select a day. The two
// shortcuts stand beside the chips, or under them (8 below) when the line is
// too narrow for both.
Item {
    id: picker
    property var days: []
    property string label
    property bool hasError: false
    property int focusIndex: 0
    readonly property var order: [6, 0, 1, 2, 3, 4, 5]
    readonly property var shortKeys: ["inputs.daySun", "inputs.dayMon", "inputs.dayTue", "inputs.dayWed", "inputs.dayThu", "inputs.dayFri", "inputs.daySat"]
    readonly property var longKeys: ["staff.sun", "staff.mon", "staff.tue", "staff.wed", "staff.thu", "staff.fri", "staff.sat"]
    signal changed(var days)
    readonly property bool shortcutsWrapped: chipBox.width + 12 + shortcuts.width > width
    readonly property real chipsWidth: {
        let w = 6 * Math.max(0, chips.count - 1)
        for (let i = 0; i < chips.count; ++i) w += chips.itemAt(i) ? chips.itemAt(i).width : 44
        return w
    }
    implicitWidth: chipBox.width + 12 + shortcuts.width
    implicitHeight: shortcutsWrapped ? chipBox.height + 8 + shortcuts.height : Math.max(chipBox.height, shortcuts.height)
    height: implicitHeight

    function has(day) { return days.indexOf(day) >= 0 }
    function toggle(day) {
        if (has(day)) { changed(days.filter((d) => d !== day)); return }
        const next = days.slice(); next.push(day); next.sort((a, b) => a - b); changed(next)
    }
    function move(key) {
        const rtl = Tr.rightToLeft
        let i = -1
        if (key === Qt.Key_Home) i = 0
        else if (key === Qt.Key_End) i = 6
        else if (key === (rtl ? Qt.Key_Left : Qt.Key_Right)) i = (focusIndex + 1) % 7
        else if (key === (rtl ? Qt.Key_Right : Qt.Key_Left)) i = (focusIndex + 6) % 7
        if (i < 0) return false
        focusIndex = i
        chips.itemAt(i).forceActiveFocus()
        return true
    }

    Rectangle {
        id: chipBox
        objectName: "weekdayChips"
        anchors.left: parent.left
        y: picker.shortcutsWrapped ? 0 : (picker.implicitHeight - height) / 2
        width: chipRow.width + (picker.hasError ? 4 : 0)
        height: chipRow.height + (picker.hasError ? 4 : 0)
        radius: 8
        color: Theme.transparent
        border.width: picker.hasError ? 2 : 0
        border.color: Theme.alpha(Theme.errorText, 0.3)
        Accessible.role: Accessible.Grouping
        Accessible.name: picker.label
        Flow {
            id: chipRow
            anchors.centerIn: parent
            // As wide as the seven chips need, narrower only to wrap them.
            width: Math.min(picker.width - (picker.hasError ? 4 : 0), picker.chipsWidth)
            spacing: 6
            Repeater {
                id: chips
                model: picker.order
                delegate: Rectangle {
                    id: chip
                    required property int modelData
                    required property int index
                    readonly property bool selected: picker.has(modelData)
                    objectName: "weekday-" + modelData
                    width: Math.max(44, dayText.implicitWidth + 20)
                    height: 44
                    radius: 8
                    color: selected ? Theme.primary : (press.containsMouse || press.pressed ? Theme.surfaceSunken : Theme.surface)
                    border.width: 1
                    border.color: selected ? Theme.primary : Theme.border
                    activeFocusOnTab: index === picker.focusIndex || activeFocus
                    Behavior on color { enabled: !Theme.reducedMotion; ColorAnimation { duration: 160 } }
                    Behavior on border.color { enabled: !Theme.reducedMotion; ColorAnimation { duration: 160 } }
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: Tr.lang.t(picker.longKeys[modelData])
                    Accessible.checkable: true
                    Accessible.checked: selected
                    onActiveFocusChanged: if (activeFocus) picker.focusIndex = index
                    Keys.onPressed: (event) => { if (picker.move(event.key)) event.accepted = true }
                    Keys.onSpacePressed: picker.toggle(modelData)
                    Text {
                        id: dayText
                        anchors.centerIn: parent
                        text: Tr.lang.t(picker.shortKeys[chip.modelData])
                        font: Theme.smallMedium
                        color: chip.selected ? Theme.onPrimary : Theme.textMuted
                        textFormat: Text.PlainText
                        Behavior on color { enabled: !Theme.reducedMotion; ColorAnimation { duration: 160 } }
                    }
                    DashFocusRing { shown: chip.activeFocus; cornerRadius: 8 }
                    MouseArea { id: press; anchors.fill: parent; hoverEnabled: true; onClicked: picker.toggle(chip.modelData) }
                }
            }
        }
    }
    Row {
        id: shortcuts
        objectName: "weekdayShortcuts"
        anchors.left: picker.shortcutsWrapped ? parent.left : chipBox.right
        anchors.leftMargin: picker.shortcutsWrapped ? 0 : 12
        y: picker.shortcutsWrapped ? chipBox.height + 8 : (picker.implicitHeight - height) / 2
        spacing: 4
        height: 44
        DashButton {
            objectName: "weekdaysAll"
            anchors.verticalCenter: parent.verticalCenter
            variant: Kit.Ghost
            size: Kit.Compact
            text: Tr.lang.t("inputs.everyDay")
            enabled: picker.days.length < 7
            onClicked: picker.changed([0, 1, 2, 3, 4, 5, 6])
        }
        DashButton {
            objectName: "weekdaysClear"
            anchors.verticalCenter: parent.verticalCenter
            variant: Kit.Ghost
            size: Kit.Compact
            text: Tr.lang.t("inputs.clearDays")
            enabled: picker.days.length > 0
            onClicked: picker.changed([])
        }
    }
}
