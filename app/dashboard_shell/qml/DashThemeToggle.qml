import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The theme menu's trigger: shows the preference in force and steps through
// light, dark and system.
DashIconButton {
    objectName: "theme-toggle"
    readonly property string pref: ShellServices.themePref
    icon.name: pref === "light" ? "sun" : pref === "dark" ? "moon" : "monitor"
    label: Tr.lang.t("theme.toggle", "Toggle theme")
    onClicked: ShellServices.setThemePref(pref === "light" ? "dark" : pref === "dark" ? "system" : "light")
}
