import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Onboarding

// The first-run checklist of a new organisation, outside the shell's frame:
// the top bar with Skip, the readiness bar, then the navigator (wide windows),
// the current step's panel and the preview of the future dashboard. After a
// successful finish the celebration covers the page until it leaves for home.
Item {
    id: page
    objectName: "onboardingPage"
    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true

    readonly property bool wide: width >= 1024

    OnboardingPageModel { id: vm }

    // Everything the celebration blurs behind it.
    Item {
        id: pageBehind
        objectName: "onbBehind"
        anchors.fill: parent

        Rectangle { anchors.fill: parent; color: Theme.background }

        Flickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.height + 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column
                x: Math.max(24, (scroller.width - width) / 2)
                y: 24
                width: Math.min(1152, scroller.width - 48)
                spacing: 20

                // Top bar.
                Item {
                    width: parent.width
                    height: Math.max(titles.height, skipButton.height)
                    Row {
                        spacing: 12
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        Rectangle {
                            width: 40; height: 40; radius: 12
                            color: Theme.alpha(Theme.accent, 0.12)
                            anchors.verticalCenter: parent.verticalCenter
                            DashIcon { anchors.centerIn: parent; name: "sparkles"; size: 20; color: Theme.accent }
                        }
                        Column {
                            id: titles
                            spacing: 2
                            Text {
                                objectName: "onbTitle"
                                text: Tr.lang.t("onboarding.title")
                                font: Theme.pageTitle; color: Theme.textPrimary
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                            Text { text: Tr.lang.t("onboarding.subtitle"); font: Theme.body; color: Theme.textSecondary }
                        }
                    }
                    DashButton {
                        id: skipButton
                        objectName: "onbSkip"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        variant: Kit.Ghost
                        text: Tr.lang.t("onboarding.skip")
                        onIntent: vm.warmHome()
                        onClicked: vm.skip()
                    }
                }

                OnbProgress { visible: vm.orgId.length > 0; width: parent.width; percent: vm.percent; cheerKey: vm.cheerKey }

                // The load error: the kit's failure block, whose retry spins while
                // the status is read again.
                readonly property bool loadFailed: vm.failed || (vm.orgId.length > 0 && !vm.ready
                                                   && vm.status === ViewModel.Loading && vm.errorText.length > 0)
                DashErrorState {
                    objectName: "onbLoadError"
                    width: parent.width
                    visible: column.loadFailed
                    title: Tr.lang.t("onboarding.loadError")
                    message: vm.errorText
                    canRetry: true
                    retryLabel: Tr.lang.t("common.refresh")
                    retrying: vm.status === ViewModel.Loading
                    onRetry: vm.refreshStatus()
                }

                // Without an organisation there is no onboarding to wait for: a
                // platform user picks one first.
                DashEmptyState {
                    objectName: "onbPickOrg"
                    visible: vm.orgId.length === 0
                    width: parent.width
                    icon: "store"
                    message: Tr.lang.t("onboarding.pickOrg")
                }

                // The skeleton while nothing is in use yet.
                Row {
                    objectName: "onbLoading"
                    visible: vm.orgId.length > 0 && !column.loadFailed && !vm.ready
                    width: parent.width
                    spacing: 16
                    Repeater {
                        model: page.wide ? 3 : 2
                        DashSkeleton {
                            width: page.wide ? (index === 0 ? 220 : (parent.width - 220 - 32) / 2) : (parent.width - 16) / 2
                            height: 320
                        }
                    }
                }

                // The step view: navigator, panel and preview side by side in a
                // wide window (mirrored in Arabic), else the panel over the preview.
                Grid {
                    id: stepView
                    visible: vm.ready && !vm.failed
                    width: parent.width
                    columns: page.wide ? 3 : 1
                    spacing: 16
                    readonly property real rest: page.wide ? width - 220 - 32 : width

                    OnbNavigator {
                        id: navigator
                        visible: page.wide
                        width: 220
                        model: vm
                    }
                    OnbStepPanel {
                        id: panel
                        width: page.wide ? stepView.rest * 100 / 205 : stepView.width
                        model: vm
                    }
                    OnbMirror {
                        id: mirror
                        width: page.wide ? stepView.rest - panel.width : stepView.width
                        model: vm
                        columns: page.width >= 640 ? 3 : 2
                    }
                }
            }
        }
    }

    OnbCelebration {
        anchors.fill: parent
        behind: pageBehind
        visible: vm.celebrating
        active: vm.celebrating
    }
}
