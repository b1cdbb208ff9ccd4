import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Shell

// The theme menu: the trigger shows the preference in force; the menu offers
// light, dark and system, the current one ticked.
DashIconButton {
    id: trigger
    objectName: "theme-toggle"
    readonly property string pref: ShellServices.themePref
    readonly property var prefs: ["light", "dark", "system"]
    icon.name: pref === "light" ? "sun" : pref === "dark" ? "moon" : "monitor"
    label: Tr.lang.t("theme.toggle")
    onClicked: menu.opened ? menu.close() : menu.open()
    DashMenu {
        id: menu
        objectName: "theme-menu"
        // Next to its trigger: a popup's own parent is the window's overlay.
        anchor: trigger
        panelWidth: 224
        items: [
            { label: Tr.lang.t("theme.light"), icon: "sun", checked: trigger.pref === "light" },
            { label: Tr.lang.t("theme.dark"), icon: "moon", checked: trigger.pref === "dark" },
            { label: Tr.lang.t("theme.system"), icon: "monitor", checked: trigger.pref === "system" }
        ]
        onTriggered: (i) => ShellServices.setThemePref(trigger.prefs[i])
    }
}
