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
        { key: "today", label: Tr.lang.t("scope.preset.today") },
        { key: "yesterday", label: Tr.lang.t("scope.preset.yesterday") },
        { key: "last7Days", label: Tr.lang.t("scope.preset.last7Days") },
        { key: "last30Days", label: Tr.lang.t("scope.preset.last30Days") },
        { key: "monthToDate", label: Tr.lang.t("scope.preset.monthToDate") }
    ]
    Accessible.name: Tr.lang.t("scope.period")
    readerName: Tr.lang.t("scope.period")
    onPresetChosen: (key) => shell.setPreset(key)
    onRangeChosen: (start, end) => shell.chooseDays(start, end)
}
