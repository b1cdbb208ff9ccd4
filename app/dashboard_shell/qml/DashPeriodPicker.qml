import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The period of every page's figures: one of the five presets, or a custom
// run of whole days chosen on the calendar (shown as its days).
DashDateRangePicker {
    id: picker
    objectName: "period-picker"
    required property ShellModel shell
    presetKey: shell.preset
    from: shell.periodFrom
    to: shell.periodTo
    today: shell.today.length > 0 ? shell.today : KitLogic.today()
    presets: [
        { key: "today", label: Tr.lang.t("scope.preset.today", "Today") },
        { key: "yesterday", label: Tr.lang.t("scope.preset.yesterday", "Yesterday") },
        { key: "last7Days", label: Tr.lang.t("scope.preset.last7Days", "Last 7 days") },
        { key: "last30Days", label: Tr.lang.t("scope.preset.last30Days", "Last 30 days") },
        { key: "monthToDate", label: Tr.lang.t("scope.preset.monthToDate", "Month to date") }
    ]
    Accessible.name: Tr.lang.t("scope.period", "Period")
    onPresetChosen: (key) => shell.setPreset(key)
    onRangeChosen: (start, end) => shell.chooseDays(start, end)
}
