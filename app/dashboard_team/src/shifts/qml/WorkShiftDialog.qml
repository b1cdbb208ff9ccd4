import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Creates a work shift or changes one: name, branch, times, weekdays, own
// times on single days, grace and break, and the further overtime, half-day
// and check-in settings. Problems show from the first press of Save on and
// follow every change after it; a failed save keeps every value.
TeamDialogFrame {
    id: dialog
    objectName: "workShiftDialog"
    maxWidth: 672

    function openFor(id) {
        form.shiftId = id
        form.reset()
        open()
    }

    WorkShiftDialogModel { id: form; onSaved: dialog.close() }

    readonly property var v: form.values
    readonly property var p: form.problems
    function problem(key) { return p[key] !== undefined ? p[key] : "" }
    readonly property bool wide: (dialog.parent ? dialog.parent.width : 1280) >= 640

    // The form is made the first time the dialog opens, and kept: the page
    // that holds the dialog opens far more often than the dialog does.
    onAboutToShow: body.active = true
    contentItem: Loader {
        id: body
        active: false
        sourceComponent: Flickable {
            implicitHeight: Math.min(content.implicitHeight, 820)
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
                readonly property real half: dialog.wide ? (inner - 16) / 2 : inner
    
                Column {
                    width: content.inner
                    spacing: 4
                    Text { id: dialogTitle; wrapMode: Text.Wrap; width: parent.width - 32; text: Tr.lang.t(form.isNew ? "staff.newShift" : "staff.editShift"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                    // The dialog is named by this heading for a screen reader.
                    Binding { target: dialog; property: "title"; value: dialogTitle.text }
                    Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("staff.shiftDialogHintV2"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                }
                Rectangle {
                    objectName: "shift-over-cap"
                    visible: form.overCap
                    width: content.inner
                    height: capText.implicitHeight + 24
                    radius: 8
                    color: Theme.warningSoft
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: capText.text
                    DashLiveRegion { text: parent.Accessible.name }
                    Row {
                        x: 12; y: 12
                        spacing: 8
                        DashIcon { name: "triangle-alert"; size: 16; color: Theme.warning }
                        Text { id: capText; width: content.inner - 48; wrapMode: Text.Wrap; text: Tr.lang.t("staff.overPresenceCap"); font: Theme.small; color: Theme.warning; textFormat: Text.PlainText }
                    }
                }
                Column {
                    visible: form.isNew
                    width: content.inner
                    spacing: 6
                    Text { width: parent.width; text: Tr.lang.t("staff.startFrom"); font: Theme.smallMedium; color: Theme.textSecondary; textFormat: Text.PlainText }
                    Flow {
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: form.presets
                            delegate: DashChoiceChip {
                                required property var modelData
                                objectName: "shift-preset-" + modelData.index
                                text: modelData.label + "  " + modelData.times
                                isSelected: modelData.selected
                                onChosen: form.choosePreset(modelData.index)
                            }
                        }
                    }
                }
                DashTextField {
                    objectName: "shift-name"
                    width: content.inner
                    label: Tr.lang.t("staff.shiftName")
                    placeholder: Tr.lang.t("staff.shiftNamePlaceholder")
                    value: dialog.v.name
                    errorText: dialog.problem("name")
                    onChanged: (text) => form.setText("name", text)
                    onSubmitted: form.save()
                }
                DashSelectField {
                    objectName: "shift-branch"
                    width: content.inner
                    label: Tr.lang.t("staff.shiftBranch")
                    description: Tr.lang.t("staff.shiftBranchHint")
                    options: form.branchOptions
                    value: dialog.v.branch
                    onChanged: (value) => form.setText("branch", value)
                }
                TeamTimeRangeField {
                    objectName: "shift-times"
                    width: content.inner
                    start: dialog.v.start
                    end: dialog.v.end
                    startLabel: Tr.lang.t("staff.startTime")
                    endLabel: Tr.lang.t("staff.endTime")
                    error: dialog.problem("start").length > 0 ? dialog.problem("start") : dialog.problem("end")
                    onChanged: (s, e) => { form.setText("start", s); form.setText("end", e) }
                }
                DashFormField {
                    width: content.inner
                    label: Tr.lang.t("staff.validDays")
                    error: dialog.problem("days")
                    ShiftWeekdayPicker {
                        objectName: "shift-days"
                        width: parent.width
                        days: dialog.v.days
                        label: Tr.lang.t("staff.validDays")
                        hasError: dialog.problem("days").length > 0
                        onChanged: (days) => form.setDays(days)
                    }
                }
                ShiftCollapsible {
                    objectName: "shift-day-times"
                    width: content.inner
                    title: Tr.lang.t("staff.dayTimes")
                    summary: form.dayTimesSummary
                    open: form.dayTimesOpen
                    onToggled: form.dayTimesOpen = !form.dayTimesOpen
                    Column {
                        width: parent.width
                        spacing: 12
                        Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("staff.dayTimesHintV2"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                        Repeater {
                            // By count: an edited time changes the rows, which must
                            // not rebuild them (the field being edited would go).
                            model: form.dayRows.length
                            delegate: Row {
                                required property int index
                                readonly property var modelData: form.dayRows[index] || ({})
                                objectName: "shift-day-" + modelData.day
                                width: parent.width
                                spacing: 8
                                Text { width: 72; topPadding: 12; text: modelData.name; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                                TeamTimeRangeField {
                                    width: parent.width - 80
                                    compact: true
                                    clearable: true
                                    start: modelData.start
                                    end: modelData.end
                                    startLabel: Tr.lang.t("staff.dayStart", "", { day: modelData.name })
                                    endLabel: Tr.lang.t("staff.dayEnd", "", { day: modelData.name })
                                    error: modelData.problem
                                    onChanged: (s, e) => form.setDayTime(modelData.day, s, e)
                                }
                            }
                        }
                    }
                }
                Flow {
                    width: content.inner
                    spacing: 16
                    ShiftNumberField {
                        objectName: "shift-grace"
                        width: content.half
                        label: Tr.lang.t("staff.graceMinutesV2")
                        description: Tr.lang.t("staff.graceHint")
                        value: dialog.v.grace
                        step: 5
                        presets: [0, 5, 10, 15, 30]
                        spanText: form.spanOf(dialog.v.grace)
                        error: dialog.problem("grace")
                        onEdited: (x) => form.setNumber("grace", x)
                        onSubmitted: form.save()
                    }
                    ShiftNumberField {
                        objectName: "shift-break"
                        width: content.half
                        label: Tr.lang.t("staff.breakMinutesV2")
                        value: dialog.v["break"]
                        step: 5
                        presets: [0, 15, 30, 60]
                        spanText: form.spanOf(dialog.v["break"])
                        error: dialog.problem("break")
                        onEdited: (x) => form.setNumber("break", x)
                        onSubmitted: form.save()
                    }
                }
                Rectangle {
                    width: content.inner
                    height: paid.implicitHeight + 24
                    radius: 8
                    color: Theme.transparent
                    border.width: 1
                    border.color: Theme.border
                    DashSwitchField {
                        id: paid
                        objectName: "shift-paid-break"
                        x: 12; y: 12
                        width: parent.width - 24
                        title: Tr.lang.t("staff.paidBreak")
                        description: Tr.lang.t("staff.paidBreakHint")
                        value: dialog.v.paidBreak
                        onChanged: (on) => form.setFlag("paidBreak", on)
                    }
                }
                ShiftCollapsible {
                    objectName: "shift-more"
                    width: content.inner
                    title: Tr.lang.t("staff.moreShiftSettings")
                    summary: Tr.lang.t("staff.moreShiftSettingsHint")
                    open: form.moreOpen
                    onToggled: form.moreOpen = !form.moreOpen
                    Flow {
                        width: parent.width
                        spacing: 16
                        readonly property real cell: dialog.wide ? (width - 16) / 2 : width
                        ShiftNumberField {
                            width: parent.cell
                            label: Tr.lang.t("staff.otThreshold")
                            description: Tr.lang.t("staff.otThresholdHint")
                            value: dialog.v.otThreshold
                            step: 5
                            presets: [0, 15, 30]
                            spanText: form.spanOf(dialog.v.otThreshold)
                            error: dialog.problem("otThreshold")
                            onEdited: (x) => form.setNumber("otThreshold", x)
                            onSubmitted: form.save()
                        }
                        ShiftNumberField {
                            width: parent.cell
                            factor: true
                            step: 0.05
                            label: Tr.lang.t("staff.otMultiplier")
                            value: dialog.v.otMultiplier
                            error: dialog.problem("otMultiplier")
                            onEdited: (x) => form.setNumber("otMultiplier", x)
                            onSubmitted: form.save()
                        }
                        ShiftNumberField {
                            width: parent.cell
                            factor: true
                            step: 0.05
                            allowEmpty: true
                            emptyLabel: Tr.lang.t("staff.branchRate")
                            label: Tr.lang.t("staff.otDayMultiplier")
                            description: Tr.lang.t("staff.otRateHint")
                            value: dialog.v.otDay
                            error: dialog.problem("otDay")
                            onEdited: (x) => form.setNumber("otDay", x)
                            onSubmitted: form.save()
                        }
                        ShiftNumberField {
                            width: parent.cell
                            factor: true
                            step: 0.05
                            allowEmpty: true
                            emptyLabel: Tr.lang.t("staff.branchRate")
                            label: Tr.lang.t("staff.otNightMultiplier")
                            description: Tr.lang.t("staff.otRateHint")
                            value: dialog.v.otNight
                            error: dialog.problem("otNight")
                            onEdited: (x) => form.setNumber("otNight", x)
                            onSubmitted: form.save()
                        }
                        ShiftNumberField {
                            width: parent.cell
                            step: 30
                            allowEmpty: true
                            emptyLabel: Tr.lang.t("staff.halfDayDefault")
                            label: Tr.lang.t("staff.halfDayThreshold")
                            value: dialog.v.halfDay
                            spanText: form.spanOf(dialog.v.halfDay)
                            error: dialog.problem("halfDay")
                            onEdited: (x) => form.setNumber("halfDay", x)
                            onSubmitted: form.save()
                        }
                        ShiftNumberField {
                            objectName: "shift-checkin"
                            width: parent.cell
                            step: 15
                            presets: [30, 60, 120]
                            label: Tr.lang.t("staff.checkinWindow")
                            value: dialog.v.checkin
                            spanText: form.spanOf(dialog.v.checkin)
                            error: dialog.problem("checkin")
                            onEdited: (x) => form.setNumber("checkin", x)
                            onSubmitted: form.save()
                        }
                    }
                }
                Rectangle {
                    width: content.inner
                    height: active.implicitHeight + 24
                    radius: 8
                    color: Theme.transparent
                    border.width: 1
                    border.color: Theme.border
                    DashSwitchField {
                        id: active
                        objectName: "shift-active"
                        x: 12; y: 12
                        width: parent.width - 24
                        title: Tr.lang.t("staff.active")
                        description: Tr.lang.t("staff.activeShiftHint")
                        value: dialog.v.active
                        onChanged: (on) => form.setFlag("active", on)
                    }
                }
                DashActionRow {
                    width: content.inner
                    DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                    DashButton { objectName: "shift-save"; text: Tr.lang.t("common.save"); loading: form.saving; enabled: !form.saving; onClicked: form.save() }
                }
            }
        }
    }
}
