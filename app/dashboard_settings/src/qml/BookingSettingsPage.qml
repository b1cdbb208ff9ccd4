import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// Choose a selling branch and edit its booking rules.
SettingsShell {
    id: page
    objectName: "bookingSettingsPage"
    pageTitle: Tr.lang.t("nav.bookings")
    pageSubtitle: Tr.lang.t("settings.bookingsDesc")
    // The branch picked here; until one is, the branch in scope when it takes bookings.
    property string picked
    readonly property string chosen: picked.length > 0 ? picked : branches.scopeBranch
    readonly property bool wideScreen: (Window.window ? Window.window.width : page.width) >= 640

    BookingBranchesModel { id: branches }

    // The branches could not be read: said, with a retry that spins while it reads.
    readonly property bool failed: branches.status === ViewModel.Error
                                   || (branches.status === ViewModel.Loading && branches.errorText.length > 0)
    DashErrorState {
        objectName: "bookingBranchesError"
        visible: page.failed
        width: Math.min(parent.width, 880)
        message: branches.errorText
        canRetry: true
        retrying: branches.status === ViewModel.Loading
        onRetry: branches.retry()
    }
    DashSkeleton {
        objectName: "bookingBranchesLoading"
        visible: branches.status === ViewModel.Loading && !page.failed
        width: Math.min(parent.width, 880)
        height: 120
        radiusValue: 12
    }
    DashCard {
        visible: branches.status === ViewModel.Ready
        width: Math.min(parent.width, 880)
        Column {
            width: parent.width
            spacing: 12
            Flow {
                width: parent.width
                spacing: 12
                DashSelectField {
                    objectName: "bookingBranch"
                    width: page.wideScreen ? 256 : parent.width
                    label: Tr.lang.t("settings.pickBranch")
                    placeholder: Tr.lang.t("settings.pickBranch")
                    value: page.chosen
                    options: branches.branches
                    onChanged: (v) => page.picked = v
                }
                DashIntent {
                    onIntent: if (page.chosen.length > 0) branches.warmRules(page.chosen)
                    DashButton {
                        objectName: "bookingEditRules"
                        text: Tr.lang.t("settings.editRules")
                        enabled: page.chosen.length > 0
                        onClicked: rulesLater.make().dialog.open()
                    }
                }
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: Tr.lang.t("settings.bookingsPerBranch")
                font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
            }
        }
    }

    // The rules dialog is made between the frames after the page's first, or
    // at once when first opened; then kept.
    DashLater {
        id: rulesLater
        sourceComponent: Item { property alias dialog: rules; BookingRulesDialog { id: rules; branchId: page.chosen } }
    }
}
