import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// Choose a selling branch and edit its booking rules.
SettingsShell {
    id: page
    objectName: "bookingSettingsPage"
    pageTitle: Tr.lang.t("bookings.settingsTitle")
    pageSubtitle: Tr.lang.t("bookings.settingsSubtitle")
    property string chosen

    BookingBranchesModel { id: branches }

    DashCard {
        width: Math.min(parent.width, 880)
        Column {
            width: parent.width
            spacing: 12
            DashSelectField {
                objectName: "bookingBranch"
                width: Math.min(parent.width, 360)
                label: Tr.lang.t("bookings.branch")
                placeholder: Tr.lang.t("bookings.pickBranch")
                value: page.chosen
                options: branches.branches
                onChanged: (v) => page.chosen = v
            }
            DashButton {
                objectName: "bookingEditRules"
                icon.name: "settings"
                text: Tr.lang.t("settings.editRules")
                enabled: page.chosen.length > 0
                onClicked: rules.open()
            }
        }
    }

    BookingRulesDialog { id: rules; branchId: page.chosen }
}
