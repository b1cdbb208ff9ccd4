import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// Which payment methods the branch in scope, each of its tellers and each of
// its devices may take; every owner is edited and saved in its own card.
Column {
    id: tab
    objectName: "pm-availability"
    property bool active: true
    spacing: 24
    readonly property bool wide: (Window.window ? Window.window.width : width) >= 1024

    PmAvailabilityModel { id: availability }

    DashEmptyState {
        objectName: "pm-pick-branch"
        visible: !availability.hasBranch
        width: parent.width
        icon: "store"
        title: Tr.lang.t("tills.pickBranch")
        message: Tr.lang.t("paymentMethods.availability.pickBranchHint")
    }
    Column {
        objectName: "pm-availability-loading"
        visible: availability.hasBranch && availability.status === ViewModel.Loading
        width: parent.width
        spacing: 12
        Repeater { model: 3; DashSkeleton { width: parent.width; height: 96 } }
    }
    DashErrorState {
        objectName: "pm-availability-error"
        visible: availability.hasBranch && availability.status === ViewModel.Error
        width: parent.width
        title: Tr.lang.t("paymentMethods.availability.loadError")
        message: availability.errorText
        canRetry: true
        onRetry: availability.retry()
    }

    Column {
        visible: availability.hasBranch && availability.status === ViewModel.Ready
        width: parent.width
        spacing: 24

        Column {
            width: parent.width
            spacing: 12
            DashSectionHeader {
                width: parent.width
                title: Tr.lang.t("paymentMethods.availability.branch")
                icon: "store"
                subtitle: Tr.lang.t("paymentMethods.availability.branchHint")
            }
            PmAllowListEditor {
                objectName: "allow-list-branch"
                width: parent.width
                editor: availability.branchEditor
                model: availability
            }
        }

        Repeater {
            model: [{ kind: "tellers", icon: "users" }, { kind: "devices", icon: "tablet" }]
            delegate: Column {
                id: section
                required property var modelData
                readonly property bool tellers: modelData.kind === "tellers"
                readonly property string state_: tellers ? availability.tellersState : availability.devicesState
                readonly property var editors: tellers ? availability.tellerEditors : availability.deviceEditors
                width: tab.width
                spacing: 12
                DashSectionHeader {
                    width: parent.width
                    title: Tr.lang.t("paymentMethods.availability." + section.modelData.kind)
                    icon: section.modelData.icon
                    subtitle: Tr.lang.t("paymentMethods.availability." + section.modelData.kind + "Hint")
                    count: section.state_ === "ready" ? section.editors.length : null
                }
                DashSkeleton {
                    objectName: "pm-" + section.modelData.kind + "-loading"
                    visible: section.state_ === "loading"
                    width: parent.width; height: 96
                }
                DashErrorState {
                    objectName: "pm-" + section.modelData.kind + "-error"
                    visible: section.state_ === "error"
                    width: parent.width
                    title: ""
                    message: section.tellers ? availability.tellersError : availability.devicesError
                    canRetry: true
                    onRetry: section.tellers ? availability.retryTellers() : availability.retryDevices()
                }
                DashEmptyState {
                    objectName: section.tellers ? "pm-no-tellers" : "pm-no-devices"
                    visible: section.state_ === "ready" && section.editors.length === 0
                    width: parent.width
                    icon: section.modelData.icon
                    title: Tr.lang.t(section.tellers ? "paymentMethods.availability.noTellers" : "paymentMethods.availability.noDevices")
                }
                Grid {
                    id: grid
                    visible: section.state_ === "ready"
                    width: parent.width
                    columns: tab.wide ? 2 : 1
                    spacing: 12
                    Repeater {
                        model: section.editors
                        delegate: PmAllowListEditor {
                            required property var modelData
                            objectName: (section.tellers ? "allow-list-user-" : "allow-list-device-") + modelData.key.split(":")[1]
                            width: (grid.width - grid.spacing * (grid.columns - 1)) / grid.columns
                            editor: modelData
                            model: availability
                        }
                    }
                }
            }
        }
    }
}
