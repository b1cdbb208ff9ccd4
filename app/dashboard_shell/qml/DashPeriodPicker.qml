import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The period of every page's figures: one of the five presets.
DashSelect {
    id: picker
    objectName: "period-picker"
    required property ShellModel shell
    width: 168
    semanticLabel: Tr.lang.t("scope.period", "Period")
    leadingIcon: "calendar-range"
    value: shell.preset
    options: [
        { value: "today", label: Tr.lang.t("scope.preset.today", "Today") },
        { value: "yesterday", label: Tr.lang.t("scope.preset.yesterday", "Yesterday") },
        { value: "last7Days", label: Tr.lang.t("scope.preset.last7Days", "Last 7 days") },
        { value: "last30Days", label: Tr.lang.t("scope.preset.last30Days", "Last 30 days") },
        { value: "monthToDate", label: Tr.lang.t("scope.preset.monthToDate", "Month to date") }
    ]
    onChanged: (v) => shell.setPreset(v)
}
