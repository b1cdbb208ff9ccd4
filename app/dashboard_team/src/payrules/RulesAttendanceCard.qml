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
    // The rules page's breakpoint on the window's width: three fields a row
    // (two for the advance cap and the pay period) from 640 up, else one.
    readonly property real windowWidth: card.Window.window ? card.Window.window.width : width
    readonly property int columns: windowWidth >= 640 ? 3 : 1
    readonly property int pairColumns: windowWidth >= 640 ? 2 : 1

    // A rate's worked example ("—" while empty); the night rate adds its window.
    function hintOf(field) {
        if (field.hint) return Tr.lang.t(field.hint)
        if (field.unit !== "x") return ""
        const rate = card.k[field.key]
        let text = Tr.lang.t("kelmo.rateExample", "", { n: rate === undefined || rate === null || !isFinite(rate) ? "\u2014" : String(rate) })
        if (field.key === "overtime_night_multiplier")
            text += " \u00B7 " + KitLogic.twelveHour(card.k.night_start || "", Kit.language) + " \u2013 " + KitLogic.twelveHour(card.k.night_end || "", Kit.language)
        return text
    }

    Column {
        width: parent.width
        spacing: 16

        Column {
            width: parent.width
            spacing: 4
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.rulesTitle"); font: Theme.sectionTitle; color: Theme.textPrimary; Accessible.role: Accessible.Heading; Accessible.name: text }
            Text {
                objectName: "rules-kelmo-hint"
                width: parent.width; wrapMode: Text.Wrap
                // Two sentences: the first, a caption elsewhere, takes its full stop here.
                text: (card.k.overtime_mode === "off" ? Tr.lang.t("kelmo.setupOtOff") + ". " : "") + Tr.lang.t("kelmo.rulesHintRates")
                textFormat: Text.PlainText
                font: Theme.body; color: Theme.textMuted
            }
        }

        // Labels (body-medium, as the other cards' fields) and choices stand on
        // the reading start side (mirrored in Arabic).
        Column {
            width: parent.width
            spacing: 4
            Text { width: parent.width; text: Tr.lang.t("kelmo.overtime"); font: Theme.bodyMedium; color: Theme.textPrimary }
            DashSegmentedControl {
                anchors.left: parent.left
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
            verticalItemAlignment: Grid.AlignTop
            readonly property real cell: (width - (columns - 1) * spacing) / columns
            Repeater {
                model: [{ key: "overtime_day_multiplier", name: "otDay", label: "kelmo.otDay", step: 0.05, decimals: 2, min: 1, max: undefined, unit: "x" },
                        { key: "overtime_night_multiplier", name: "otNight", label: "kelmo.otNight", step: 0.05, decimals: 2, min: 1, max: undefined, unit: "x" },
                        { key: "holiday_multiplier", name: "holidayMult", label: "kelmo.holidayRate", step: 0.25, decimals: 2, min: 1, max: undefined, unit: "x" }]
                delegate: rateField
            }
        }

        // The business's own: the advance cap and where the pay period starts.
        Grid {
            visible: !card.branch
            width: parent.width
            columns: card.pairColumns
            spacing: 12
            verticalItemAlignment: Grid.AlignTop
            readonly property real cell: (width - (columns - 1) * spacing) / columns
            Repeater {
                model: [{ key: "advance_cap_percent", name: "advanceCap", label: "kelmo.advanceCap", step: 5, decimals: 0, min: 0, max: 100, unit: "%", hint: "kelmo.advanceCapHint" },
                        { key: "period_start_day", name: "periodStartDay", label: "kelmo.periodStartDay", step: 1, decimals: 0, min: 1, max: 28, unit: "", hint: "kelmo.periodStartDayHint" }]
                delegate: rateField
            }
        }

        Column {
            width: parent.width
            spacing: 4
            Text { width: parent.width; text: Tr.lang.t("kelmo.halfDayLeave"); font: Theme.bodyMedium; color: Theme.textPrimary }
            DashSegmentedControl {
                anchors.left: parent.left
                objectName: "rules-half-day"
                semanticLabel: Tr.lang.t("kelmo.halfDayLeave")
                enabled: card.editable
                options: [{ value: "half_shift", label: Tr.lang.t("kelmo.halfShift") },
                          { value: "whole_day", label: Tr.lang.t("kelmo.wholeDay") }]
                value: card.k.half_day_leave_counts
                onChanged: (v) => card.model.setKelmo("half_day_leave_counts", v)
            }
        }

        Column {
            width: parent.width
            spacing: 6
            TeamTimeRangeField {
                objectName: "rules-night"
                startName: "rules-night-start"
                endName: "rules-night-end"
                width: Math.min(parent.width, 420)
                // On the reading start side (mirrored in Arabic).
                anchors.left: parent.left
                start: card.k.night_start !== undefined ? card.k.night_start : ""
                end: card.k.night_end !== undefined ? card.k.night_end : ""
                startLabel: Tr.lang.t("kelmo.nightStart")
                endLabel: Tr.lang.t("kelmo.nightEnd")
                groupLabel: Tr.lang.t("kelmo.nightWindow")
                enabled: card.editable
                // Both ends change together.
                onChanged: (from, to) => {
                    if (!card.model) return
                    if (from !== card.k.night_start) card.model.setKelmo("night_start", from)
                    if (to !== card.k.night_end) card.model.setKelmo("night_end", to)
                }
            }
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.nightUnconfirmed"); font: Theme.small; color: Theme.textMuted }
        }

        Column {
            width: parent.width
            spacing: 8
            Text { width: parent.width; text: Tr.lang.t("kelmo.coverPay"); font: Theme.bodyMedium; color: Theme.textPrimary }
            // One tile per way of paying cover shifts, each with what it means.
            Grid {
                objectName: "rules-cover-pay"
                // One group for assistive technology; its tiles are a single choice.
                Accessible.role: Accessible.Grouping
                Accessible.name: Tr.lang.t("kelmo.coverPay")
                width: parent.width
                columns: card.columns
                spacing: 8
                readonly property real cell: (width - (columns - 1) * spacing) / columns
                Repeater {
                    model: (card.branch ? ["business"] : []).concat(["minute_rate", "full_block"])
                    DashCard {
                        id: tile
                        required property string modelData
                        readonly property string label: Tr.lang.t(modelData === "business" ? "kelmo.coverPayBusiness" : modelData === "minute_rate" ? "kelmo.coverPayMinute" : "kelmo.coverPayBlock")
                        readonly property string hint: Tr.lang.t(modelData === "business" ? "kelmo.coverPayBusinessHint" : modelData === "minute_rate" ? "kelmo.coverPayMinuteHint" : "kelmo.coverPayBlockHint")
                        objectName: "rules-cover-" + modelData
                        width: parent.cell
                        insets: 12
                        tappable: card.editable
                        choice: true
                        selected: card.k.cover_pay_mode === modelData
                        opacity: card.editable ? 1 : 0.6
                        semanticLabel: label + ". " + hint
                        onTapped: if (card.editable) card.model.chooseCover(modelData)
                        Column {
                            width: parent.width
                            spacing: 2
                            Text { width: parent.width; wrapMode: Text.Wrap; text: tile.label; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                            Text { width: parent.width; wrapMode: Text.Wrap; text: tile.hint; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                        }
                    }
                }
            }
        }

        Column {
            width: parent.width
            spacing: 4
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.limitsTitle"); font: Theme.bodyStrong; color: Theme.textPrimary; Accessible.role: Accessible.Heading; Accessible.name: text }
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.limitsHint"); font: Theme.body; color: Theme.textMuted }
        }
        Grid {
            width: parent.width
            columns: card.columns
            spacing: 12
            verticalItemAlignment: Grid.AlignTop
            readonly property real cell: (width - (columns - 1) * spacing) / columns
            Repeater {
                model: [{ key: "limit_day_hours", name: "limitDay", label: "kelmo.limitDay", unit: "inputs.unitHour" },
                        { key: "limit_week_hours", name: "limitWeek", label: "kelmo.limitWeek", unit: "inputs.unitHour" },
                        { key: "limit_presence_hours", name: "limitPresence", label: "kelmo.limitPresence", unit: "inputs.unitHour" },
                        { key: "limit_rest_hours", name: "limitRest", label: "kelmo.limitRest", unit: "inputs.unitHour" },
                        { key: "limit_overtime_day_hours", name: "limitOtDay", label: "kelmo.limitOtDay", unit: "inputs.unitHour" },
                        { key: "orders_per_staff", name: "ordersPerStaff", label: "kelmo.ordersPerStaff", unit: "" }]
                Column {
                    required property var modelData
                    width: parent.cell
                    spacing: 4
                    Text { width: parent.width; text: Tr.lang.t(modelData.label); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                    DashNumberInput {
                        objectName: "rules-kelmo-" + modelData.name
                        width: parent.width
                        semanticLabel: Tr.lang.t(modelData.label)
                        value: card.k[modelData.key]
                        decimals: modelData.key === "orders_per_staff" ? 0 : 2
                        min: modelData.key === "orders_per_staff" ? 1 : 0
                        max: modelData.key === "orders_per_staff" ? undefined : 168
                        step: modelData.key === "limit_week_hours" || modelData.key === "orders_per_staff" ? 1 : 0.5
                        unit: modelData.unit !== "" ? Tr.lang.t(modelData.unit) : ""
                        suffix: unit
                        hint: modelData.key === "orders_per_staff" ? Tr.lang.t("kelmo.ordersPerStaffHint") : ""
                        enabled: card.editable
                        onEdited: (v) => card.model.setKelmo(modelData.key, v)
                    }
                }
            }
        }

        Column {
            visible: !card.branch
            spacing: 4
            width: parent.width
            Text { width: parent.width; text: Tr.lang.t("kelmo.genderTitle"); font: Theme.bodyStrong; color: Theme.textPrimary; Accessible.role: Accessible.Heading; Accessible.name: text }
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.genderHint"); font: Theme.body; color: Theme.textMuted }
            DashSegmentedControl {
                anchors.left: parent.left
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

    // A rate or a business setting: its label over the number input, with the
    // unit drawn as the table of these rules gives it.
    Component {
        id: rateField
        Column {
            required property var modelData
            width: parent ? parent.cell : 0
            spacing: 4
            Text { width: parent.width; text: Tr.lang.t(modelData.label); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
            DashNumberInput {
                objectName: "rules-kelmo-" + modelData.name
                width: parent.width
                semanticLabel: Tr.lang.t(modelData.label)
                value: card.k[modelData.key]
                step: modelData.step
                decimals: modelData.decimals
                min: modelData.min
                max: modelData.max
                prefix: modelData.unit === "x" ? "\u00D7" : ""
                suffix: modelData.unit === "%" ? "%" : ""
                unit: modelData.unit === "%" ? "%" : ""
                hint: card.hintOf(modelData)
                enabled: card.editable
                onEdited: (v) => card.model.setKelmo(modelData.key, v)
            }
        }
    }
}
