import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The work shifts in use, with their hours, length, a mark for those that end
// the next day, and their days and branch.
Column {
    id: step
    property var wizard
    spacing: 16

    DashEmptyState {
        objectName: "setupNoShifts"
        visible: step.wizard.shifts.length === 0
        width: parent.width
        icon: "moon-star"
        title: Tr.lang.t("kelmo.setupNoShifts")
        message: Tr.lang.t("kelmo.setupNoShiftsHint")
        DashButton { objectName: "setupNewShiftEmpty"; visible: step.wizard.canCreateShift; icon.name: "plus"; text: Tr.lang.t("staff.newShift"); onClicked: shiftDialog.openFor("") }
        Text { objectName: "setupNoShiftCreateEmpty"; visible: !step.wizard.canCreateShift; text: Tr.lang.t("kelmo.setupNoShiftCreate"); horizontalAlignment: Text.AlignHCenter; font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText }
    }

    Rectangle {
        visible: step.wizard.shifts.length > 0
        width: parent.width
        height: rows.implicitHeight
        radius: 8
        color: Theme.transparent
        border.width: 1
        border.color: Theme.border
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: step.wizard.shifts
                delegate: Column {
                    required property var modelData
                    required property int index
                    objectName: "setup-shift-" + modelData.id
                    width: rows.width
                    Rectangle { visible: index > 0; width: parent.width; height: 1; color: Theme.border }
                    // A wide row keeps the days and branch on the line of the times; a
                    // narrow one puts them under it.
                    Grid {
                        id: shiftRow
                        readonly property bool wide: width >= 384
                        x: 12
                        width: parent.width - 24
                        topPadding: 12; bottomPadding: 12
                        columns: wide ? 2 : 1
                        columnSpacing: 12
                        rowSpacing: 4
                        verticalItemAlignment: Grid.AlignVCenter
                        Flow {
                            id: shiftLine
                            width: shiftRow.wide ? shiftRow.width - shiftDays.width - 12 : shiftRow.width
                            spacing: 12
                            // One line height for every part, so the parts stand centred on the line.
                            readonly property real lineHeight: Math.max(nextDayPill.implicitHeight, 22)
                            Text { height: shiftLine.lineHeight; verticalAlignment: Text.AlignVCenter; text: modelData.name; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                            Text { height: shiftLine.lineHeight; verticalAlignment: Text.AlignVCenter; text: modelData.time; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                            // A length in Arabic ("8 س") reads right to left as it is; only a Latin one is isolated.
                            Text { height: shiftLine.lineHeight; verticalAlignment: Text.AlignVCenter; visible: modelData.span.length > 0; objectName: "setupShiftSpan"; text: Kit.lang.dashFigure(modelData.span); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                            DashStatusPill {
                                id: nextDayPill
                                objectName: "setupShiftNextDay"
                                visible: modelData.nextDay
                                label: Tr.lang.t("inputs.endsNextDay")
                                tone: Theme.Info
                                icon: "moon-star"
                                compact: true
                            }
                        }
                        TextMetrics { id: daysMetrics; font: Theme.small; text: modelData.days }
                        Text {
                            id: shiftDays
                            width: shiftRow.wide ? Math.min(Math.ceil(daysMetrics.advanceWidth) + 1, shiftRow.width / 2) : shiftRow.width
                            elide: Text.ElideRight
                            text: modelData.days; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }
    Row {
        anchors.left: parent.left
        visible: step.wizard.shifts.length > 0
        spacing: 12
        DashButton { objectName: "setupNewShift"; visible: step.wizard.canCreateShift; icon.name: "plus"; text: Tr.lang.t("staff.newShift"); onClicked: shiftDialog.openFor("") }
        Text { visible: !step.wizard.canCreateShift; text: Tr.lang.t("kelmo.setupNoShiftCreate"); font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText }
        DashIntent {
            onIntent: step.wizard.warm("/staff/shifts")
            DashButton { objectName: "setupOpenShifts"; variant: Kit.Link; text: Tr.lang.t("kelmo.setupOpenShifts"); onClicked: step.wizard.go("/staff/shifts") }
        }
    }

    // A new shift is defined here, in the work-shift dialog; the wizard's reads
    // bring it into the list once it is saved.
    WorkShiftDialog { id: shiftDialog }
}
