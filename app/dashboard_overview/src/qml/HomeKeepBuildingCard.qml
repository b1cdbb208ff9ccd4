import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The setup nudge: while the organisation's first-run checklist is
// unfinished, how far it got and a way back to it; dismissing it hides it
// until the program ends.
Rectangle {
    id: nudge
    objectName: "homeNudge"
    required property var home
    property var shell: null
    readonly property var state: home.nudge
    visible: state.visible === true
    implicitHeight: visible ? content.implicitHeight + 32 : 0
    radius: 16
    color: Theme.mix(Theme.surface, Theme.accent, 0.05)
    border.width: 1
    border.color: Theme.alpha(Theme.accent, 0.2)
    Row {
        id: content
        // The end side keeps room for the dismiss button.
        anchors.left: parent.left; anchors.leftMargin: 16
        anchors.right: parent.right; anchors.rightMargin: 48
        y: 16
        spacing: 12
        Rectangle {
            width: 40; height: 40; radius: 10
            color: Theme.alpha(Theme.accent, 0.12)
            anchors.verticalCenter: parent.verticalCenter
            DashIcon { anchors.centerIn: parent; name: "sparkles"; color: Theme.accent; size: 20 }
        }
        Column {
            width: content.width - 40 - cta.width - 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: Tr.lang.t("onboarding.nudge.title", "", { done: nudge.state.done || 0, total: nudge.state.total || 0 })
                font: Theme.bodyStrong; color: Theme.textPrimary; wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: Tr.lang.t("onboarding.nudge.body")
                font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        DashButton {
            id: cta
            objectName: "homeNudgeCta"
            anchors.verticalCenter: parent.verticalCenter
            size: Kit.Compact
            text: Tr.lang.t("onboarding.nudge.cta")
            trailingIcon: Kit.lang.arrowForward()
            onClicked: if (nudge.shell) nudge.shell.navigate("/onboarding")
        }
    }
    DashIconButton {
        objectName: "homeNudgeDismiss"
        anchors.top: parent.top; anchors.right: parent.right; anchors.margins: 6
        icon.name: "x"
        label: Tr.lang.t("common.dismiss")
        // What it hides, for a reader (the hint stays the short word).
        semanticLabel: Tr.lang.t("onboarding.nudge.dismiss")
        onClicked: nudge.home.dismissNudge()
    }
}
