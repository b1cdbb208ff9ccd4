import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The attendance rules: overtime and its rates, the advance cap and the pay
// period (the business only), half-day leave, the night window, cover pay,
// the working time limits and, for the business, the gender rules.
DashCard {
    id: card
    property var model: null
    readonly property bool branch: model !== null && model.scope !== "__business__"
    readonly property bool editable: model !== null && model.canEdit
    readonly property var k: model !== null ? model.kelmo : ({})
    readonly property int columns: width >= 640 ? 3 : 1

    Column {
        width: parent.width
        spacing: 16

        Column {
            width: parent.width
            spacing: 4
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.rulesTitle"); font: Theme.sectionTitle; color: Theme.textPrimary; Accessible.role: Accessible.Heading }
        }

        Column {
            spacing: 4
            Text { text: Tr.lang.t("kelmo.overtime"); font: Theme.smallStrong; color: Theme.textPrimary }
            DashSegmentedControl {
                objectName: "rules-overtime-mode"
                semanticLabel: Tr.lang.t("kelmo.overtime")
                enabled: card.editable
                options: [{ value: "off", label: Tr.lang.t("kelmo.otOff") },
                          { value: "automatic", label: Tr.lang.t("kelmo.otAutomatic") },
                          { value: "approval", label: Tr.lang.t("kelmo.otApproval") }]
                value: card.k.overtime_mode
                onChanged: (v) => card.model.setKelmo("overtime_mode", v)
            }
        }

        Grid {
            width: parent.width
            columns: card.columns
            spacing: 12
            readonly property real cell: (width - (columns - 1) * spacing) / columns
            Repeater {
                model: [{ key: "overtime_day_multiplier", label: "kelmo.otDay", step: 0.05, branch: true },
                        { key: "overtime_night_multiplier", label: "kelmo.otNight", step: 0.05, branch: true },
                        { key: "holiday_multiplier", label: "kelmo.holidayRate", step: 0.25, branch: true },
                        { key: "advance_cap_percent", label: "kelmo.advanceCap", step: 5, branch: false },
                        { key: "period_start_day", label: "kelmo.periodStartDay", step: 1, branch: false }]
                Column {
                    required property var modelData
                    visible: !card.branch || modelData.branch
                    width: parent.cell
                    spacing: 4
                    Text { width: parent.width; text: Tr.lang.t(modelData.label); font: Theme.smallStrong; color: Theme.textPrimary }
                    DashNumberInput {
                        objectName: "rules-" + modelData.key
                        width: parent.width
                        semanticLabel: Tr.lang.t(modelData.label)
                        value: card.k[modelData.key]
                        step: modelData.step
                        decimals: 2
                        enabled: card.editable
                        onEdited: (v) => card.model.setKelmo(modelData.key, v)
                    }
                }
            }
        }

        Column {
            spacing: 4
            Text { text: Tr.lang.t("kelmo.halfDayLeave"); font: Theme.smallStrong; color: Theme.textPrimary }
            DashSegmentedControl {
                objectName: "rules-half-day"
                semanticLabel: Tr.lang.t("kelmo.halfDayLeave")
                enabled: card.editable
                options: [{ value: "half_shift", label: Tr.lang.t("kelmo.halfShift") },
                          { value: "whole_day", label: Tr.lang.t("kelmo.wholeDay") }]
                value: card.k.half_day_leave_counts
                onChanged: (v) => card.model.setKelmo("half_day_leave_counts", v)
            }
        }

        Row {
            spacing: 12
            DashTimeField {
                objectName: "rules-night-start"
                width: 160
                label: Tr.lang.t("kelmo.nightStart")
                value: card.k.night_start !== undefined ? card.k.night_start : ""
                enabled: card.editable
                onValueChanged: if (card.model && value !== card.k.night_start) card.model.setKelmo("night_start", value)
            }
            DashTimeField {
                objectName: "rules-night-end"
                width: 160
                label: Tr.lang.t("kelmo.nightEnd")
                value: card.k.night_end !== undefined ? card.k.night_end : ""
                enabled: card.editable
                onValueChanged: if (card.model && value !== card.k.night_end) card.model.setKelmo("night_end", value)
            }
        }

        Column {
            spacing: 4
            Text { text: Tr.lang.t("kelmo.coverPay"); font: Theme.smallStrong; color: Theme.textPrimary }
            DashSegmentedControl {
                objectName: "rules-cover-pay"
                semanticLabel: Tr.lang.t("kelmo.coverPay")
                enabled: card.editable
                options: card.branch
                         ? [{ value: "business", label: Tr.lang.t("kelmo.coverPayBusiness") },
                            { value: "minute_rate", label: Tr.lang.t("kelmo.coverPayMinute") },
                            { value: "full_block", label: Tr.lang.t("kelmo.coverPayBlock") }]
                         : [{ value: "minute_rate", label: Tr.lang.t("kelmo.coverPayMinute") },
                            { value: "full_block", label: Tr.lang.t("kelmo.coverPayBlock") }]
                value: card.k.cover_pay_mode
                onChanged: (v) => card.model.chooseCover(v)
            }
        }

        Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.limitsTitle"); font: Theme.bodyStrong; color: Theme.textPrimary }
        Grid {
            width: parent.width
            columns: card.columns
            spacing: 12
            readonly property real cell: (width - (columns - 1) * spacing) / columns
            Repeater {
                model: [{ key: "limit_day_hours", label: "kelmo.limitDay", unit: "inputs.unitHour" },
                        { key: "limit_week_hours", label: "kelmo.limitWeek", unit: "inputs.unitHour" },
                        { key: "limit_presence_hours", label: "kelmo.limitPresence", unit: "inputs.unitHour" },
                        { key: "limit_rest_hours", label: "kelmo.limitRest", unit: "inputs.unitHour" },
                        { key: "limit_overtime_day_hours", label: "kelmo.limitOtDay", unit: "inputs.unitHour" },
                        { key: "orders_per_staff", label: "kelmo.ordersPerStaff", unit: "" }]
                Column {
                    required property var modelData
                    width: parent.cell
                    spacing: 4
                    Text { width: parent.width; text: Tr.lang.t(modelData.label); font: Theme.smallStrong; color: Theme.textPrimary }
                    DashNumberInput {
                        objectName: "rules-" + modelData.key
                        width: parent.width
                        semanticLabel: Tr.lang.t(modelData.label)
                        value: card.k[modelData.key]
                        decimals: modelData.key === "orders_per_staff" ? 0 : 2
                        unit: modelData.unit !== "" ? Tr.lang.t(modelData.unit) : ""
                        enabled: card.editable
                        onEdited: (v) => card.model.setKelmo(modelData.key, v)
                    }
                }
            }
        }

        Column {
            visible: !card.branch
            spacing: 4
            Text { text: Tr.lang.t("kelmo.genderTitle"); font: Theme.smallStrong; color: Theme.textPrimary }
            DashSegmentedControl {
                objectName: "rules-gender"
                semanticLabel: Tr.lang.t("kelmo.genderTitle")
                enabled: card.model !== null && card.model.canSetGender
                options: [{ value: "off", label: Tr.lang.t("kelmo.genderOff") },
                          { value: "soft", label: Tr.lang.t("kelmo.genderSoft") },
                          { value: "hard", label: Tr.lang.t("kelmo.genderHard") }]
                value: card.k.gender_mode
                onChanged: (v) => card.model.setKelmo("gender_mode", v)
            }
        }
    }
}
