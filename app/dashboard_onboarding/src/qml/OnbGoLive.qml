import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Onboarding

// The last step: ready (or not yet) and the button that completes the onboarding.
Rectangle {
    id: live
    property OnboardingPageModel model
    readonly property bool ready: model && model.canComplete
    implicitHeight: inner.height + 48
    radius: 12
    color: Theme.transparent
    border.width: 1
    border.color: Theme.divider

    Column {
        id: inner
        y: 24
        width: parent.width
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56; height: 56; radius: 28
            color: live.ready ? Theme.alpha(Theme.accent, 0.12) : Theme.surfaceSunken
            DashIcon { anchors.centerIn: parent; name: "rocket"; size: 24; color: live.ready ? Theme.accent : Theme.textMuted }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Tr.lang.t("onboarding.steps.go_live.heading")
            font: Theme.sectionTitle; color: Theme.textPrimary
        }
        Text {
            objectName: "onbGoLiveState"
            width: parent.width - 48
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Tr.lang.t(live.ready ? "onboarding.steps.go_live.ready" : "onboarding.steps.go_live.notReady")
            font: Theme.body; color: Theme.textSecondary
        }
        DashButton {
            objectName: "onbFinish"
            anchors.horizontalCenter: parent.horizontalCenter
            icon.name: "rocket"
            text: Tr.lang.t("onboarding.steps.go_live.cta")
            enabled: live.ready && !live.model.finishing
            loading: live.model.finishing
            onClicked: live.model.finish()
        }
    }
}
