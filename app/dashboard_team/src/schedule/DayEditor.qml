import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// One person's day: their shifts with their times, adding a shift, removing
// one, times for this date only, a day off, or back to the standing week.
TeamDialogFrame {
    id: dialog
    objectName: "dayEditor"
    maxWidth: 672

    function openFor(employeeId, date, branchId) {
        day.branchId = branchId
        day.openFor(employeeId, date)
        open()
    }

    DayEditorModel { id: day; onDone: dialog.close() }

    // The form is made the first time the dialog opens, and kept: the page
    // that holds the dialog opens far more often than the dialog does.
    onAboutToShow: body.active = true
    contentItem: Loader {
        id: body
        active: false
        focus: true
        sourceComponent: Flickable {
            implicitHeight: Math.min(content.implicitHeight, 760)
            contentHeight: content.implicitHeight
            clip: true
            Column {
                id: content
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                width: parent.width
                padding: 24
                spacing: 16
                readonly property real inner: width - 48

                Row {
                    width: content.inner
                    Column {
                        width: parent.width - 40
                        spacing: 4
                        Text { id: dialogTitle; objectName: "day-title"; width: parent.width; text: day.title; font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText; elide: Text.ElideRight }
                        // The dialog is named by this heading for a screen reader.
                        Binding { target: dialog; property: "title"; value: dialogTitle.text }
                        Text { width: parent.width; wrapMode: Text.Wrap; text: day.subtitle; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                               Accessible.role: Accessible.StaticText; Accessible.name: text }
                    }
                    Item { width: 32; height: 32 }  // the dialog frame's close mark stands here
                }
                Rectangle {
                    objectName: "day-elsewhere"
                    visible: day.elsewhere.length > 0
                    width: content.inner
                    height: elsewhereText.implicitHeight + 16
                    radius: 8
                    color: Theme.alpha(Theme.surfaceSunken, 0.4)
                    border.width: 1
                    border.color: Theme.divider
                    Text { id: elsewhereText; x: 12; y: 8; width: parent.width - 24; wrapMode: Text.Wrap; text: day.elsewhere; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                           Accessible.role: Accessible.StaticText; Accessible.name: text }
                }
                Column {
                    width: content.inner
                    spacing: 8
                    Accessible.role: Accessible.Grouping
                    Accessible.name: Tr.lang.t("kelmo.shiftsThatDay")
                    Text { anchors.left: parent.left; visible: day.shifts.length === 0; text: Tr.lang.t("kelmo.off"); font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                           Accessible.role: Accessible.StaticText; Accessible.name: text }
                    Repeater {
                        model: day.shifts
                        delegate: Rectangle {
                            id: item
                            required property var modelData
                            objectName: "day-shift-" + modelData.id
                            readonly property bool timesOpen: day.timesFor === modelData.id
                            readonly property bool moveOpen: day.moveFor === modelData.id
                            width: content.inner
                            height: itemColumn.implicitHeight + 16
                            radius: 8
                            color: Theme.transparent
                            border.width: 1
                            border.color: Theme.divider
                            Column {
                                id: itemColumn
                                x: 12; y: 8
                                width: parent.width - 24
                                spacing: 8
                                Item {
                                    width: parent.width
                                    height: 32
                                    Row {
                                        anchors.left: parent.left
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 8
                                        // The shift read as its name and times (its marks say themselves).
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: item.modelData.name + " " + item.modelData.times
                                        Text { anchors.verticalCenter: parent.verticalCenter; text: item.modelData.name; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                                        Text { anchors.verticalCenter: parent.verticalCenter; text: item.modelData.times; font: Theme.font("mono", 11); color: Theme.textSecondary; textFormat: Text.PlainText }
                                        // Ends the next day: a moon and "+1 day" on a small chip.
                                        Rectangle {
                                            objectName: "day-next-day-" + item.modelData.id
                                            visible: item.modelData.nextDay === true
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: nextDayRow.implicitWidth + 8
                                            height: nextDayRow.implicitHeight + 4
                                            radius: 4
                                            color: Theme.surfaceSunken
                                            Accessible.role: Accessible.StaticText
                                            Accessible.name: Tr.lang.t("staff.endsNextDay")
                                            PalvoHoldHint { message: Tr.lang.t("staff.endsNextDay") }
                                            Row {
                                                id: nextDayRow
                                                anchors.centerIn: parent
                                                spacing: 2
                                                DashIcon { name: "moon"; size: 10; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                                                Text { text: item.modelData.nextDayText || ""; font: Theme.font("smallStrong", 10); color: Theme.textPrimary; textFormat: Text.PlainText }
                                            }
                                        }
                                        DashBadge { visible: item.modelData.edited; anchors.verticalCenter: parent.verticalCenter; label: Tr.lang.t("kelmo.edited") }
                                        DashBadge { visible: item.modelData.changed; anchors.verticalCenter: parent.verticalCenter; outlined: true; label: Tr.lang.t("kelmo.changedAfterPublish") }
                                    }
                                    Row {
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 2
                                        DashIconButton { objectName: "day-times-" + item.modelData.id; variant: Kit.Ghost; iconSize: 16; icon.name: "clock"; label: item.modelData.timesLabel; onClicked: day.openTimes(item.modelData.id) }
                                        DashIconButton { objectName: "day-move-" + item.modelData.id; variant: Kit.Ghost; iconSize: 16; icon.name: "arrow-right-left"; label: item.modelData.moveLabel; onClicked: day.openMove(item.modelData.id) }
                                        DashIconButton { objectName: "day-remove-" + item.modelData.id; variant: Kit.Ghost; iconSize: 16; icon.name: "trash-2"; label: item.modelData.removeLabel; enabled: !day.working; onClicked: day.remove(item.modelData.id) }
                                    }
                                }
                                Column {
                                    visible: item.timesOpen
                                    width: parent.width
                                    spacing: 8
                                    TeamTimeRangeField {
                                        objectName: "day-times"
                                        width: parent.width
                                        start: item.timesOpen ? day.start : ""
                                        end: item.timesOpen ? day.end : ""
                                        startLabel: Tr.lang.t("kelmo.from")
                                        endLabel: Tr.lang.t("kelmo.to")
                                        groupLabel: item.modelData.timesLabel
                                        onChanged: (start, end) => day.setTimes(start, end)
                                    }
                                    ScheduleClashNote { visible: item.timesOpen && day.timesClash.length > 0; width: parent.width; text: day.timesClash }
                                    Row {
                                        anchors.right: parent.right
                                        spacing: 8
                                        DashButton { visible: item.modelData.edited; variant: Kit.Ghost; size: Kit.Compact; text: Tr.lang.t("kelmo.blockTimes"); enabled: !day.working; onClicked: day.resetTimes() }
                                        DashButton { objectName: "day-save-times"; size: Kit.Compact; text: Tr.lang.t("kelmo.saveTimes"); enabled: day.canSaveTimes; onClicked: day.saveTimes() }
                                    }
                                }
                                // Handing this shift to a colleague for the date.
                                Column {
                                    visible: item.moveOpen
                                    width: parent.width
                                    spacing: 8
                                    Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("kelmo.giveTo"); font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                                    DashSelect {
                                        objectName: "day-give-to"
                                        width: parent.width
                                        semanticLabel: Tr.lang.t("kelmo.giveTo")
                                        placeholder: Tr.lang.t("staff.pickEmployee")
                                        options: item.moveOpen ? day.moveOptions : []
                                        value: item.moveOpen ? day.moveTarget : ""
                                        onChanged: (v) => day.moveTarget = v
                                    }
                                    ScheduleClashNote { visible: item.moveOpen && day.moveClash.length > 0; width: parent.width; text: day.moveClash }
                                    DashButton { objectName: "day-move"; anchors.right: parent.right; size: Kit.Compact; text: Tr.lang.t("kelmo.move"); enabled: day.canMove; onClicked: day.move() }
                                }
                            }
                        }
                    }
                }
                Column {
                    width: content.inner
                    spacing: 8
                    Text { anchors.left: parent.left; text: Tr.lang.t("kelmo.addShift"); font: Theme.smallMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                    DashSelect {
                        objectName: "day-add-shift"
                        width: parent.width
                        options: day.addOptions
                        value: day.addPick
                        placeholder: day.addOptions.length > 0 ? Tr.lang.t("kelmo.pickShift") : Tr.lang.t("kelmo.noShiftThatDay")
                        semanticLabel: Tr.lang.t("kelmo.addShift")
                        onChanged: (v) => day.addPick = v
                    }
                    ScheduleClashNote { visible: day.addClash.length > 0; width: parent.width; text: day.addClash }
                    DashButton {
                        objectName: "day-add"
                        anchors.right: parent.right
                        variant: Kit.Outline
                        size: Kit.Compact
                        icon.name: "plus"
                        text: Tr.lang.t("kelmo.add")
                        enabled: day.canAdd
                        onClicked: day.add()
                    }
                }
                Row {
                    width: content.inner
                    spacing: 6
                    DashIcon { name: "triangle-alert"; size: 14; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: Tr.lang.t("kelmo.dayEditorWarn"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                           Accessible.role: Accessible.StaticText; Accessible.name: text }
                }
                Text { visible: day.daySet; width: content.inner; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.backToPatternHint"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                       Accessible.role: Accessible.StaticText; Accessible.name: text }
                Item {
                    width: content.inner
                    height: 40
                    DashButton { visible: day.daySet; objectName: "day-back-to-pattern"; anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; variant: Kit.Outline; icon.name: "rotate-ccw"; text: Tr.lang.t("kelmo.backToPattern"); enabled: !day.working; onClicked: day.backToPattern() }
                    Text { visible: !day.daySet; anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("kelmo.followsPattern"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                           Accessible.role: Accessible.StaticText; Accessible.name: text }
                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        DashButton { objectName: "day-off"; variant: Kit.Outline; text: Tr.lang.t("kelmo.dayOff"); enabled: !day.working; onClicked: dayOffConfirm.ask() }
                    }
                }
            }
        }
    }

    DashConfirmDialog {
        id: dayOffConfirm
        objectName: "day-off-confirm"
        confirmLabel: Tr.lang.t("kelmo.dayOff")
        cancelLabel: Tr.lang.t("common.cancel")
        function ask() {
            const texts = day.dayOffTexts()
            if (texts.title === undefined) { day.dayOff(); return }
            title = texts.title
            message = texts.body
            open()
        }
        onAnswered: (yes) => { if (yes) day.dayOff() }
    }
}
