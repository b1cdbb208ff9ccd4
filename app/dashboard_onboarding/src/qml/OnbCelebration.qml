import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Onboarding

// Covers the page after a successful finish: falling confetti (none under
// reduced motion), the badge and the two lines.
Item {
    id: cover
    objectName: "onb-celebration"
    property bool active: false
    // The page it covers, blurred once as the celebration opens: what stands
    // behind it no longer changes while it is up.
    property Item behind: null
    Accessible.role: Accessible.AlertMessage
    Accessible.name: Tr.lang.t("onboarding.celebrate.title")

    // The page behind is blurred and mostly covered.
    StillBlur {
        id: blur
        objectName: "onb-celebration-blur"
        anchors.fill: parent
        source: cover.behind
        radius: 24
    }
    onVisibleChanged: visible ? blur.capture() : blur.clear()
    Component.onCompleted: if (visible) blur.capture()
    Rectangle { anchors.fill: parent; color: Theme.alpha(Theme.background, 0.92) }
    MouseArea { anchors.fill: parent; hoverEnabled: true }

    // 28 pieces in seven waves 140 ms apart, each falling for 2400 ms; one
    // clock for all of them.
    Item {
        id: confetti
        anchors.fill: parent
        visible: cover.active && !Theme.reducedMotion
        property real elapsed: 0
        NumberAnimation on elapsed {
            running: confetti.visible
            from: 0; to: 3240; duration: 3240
        }
        readonly property var colors: [Theme.accent, Theme.textPrimary, Theme.success, Theme.warning]
        function eased(t) {
            // The cubic curve through (0.3, 0.6) and (0.4, 1.0), solved for x by bisection.
            let lo = 0, hi = 1
            for (let k = 0; k < 24; ++k) {
                const m = (lo + hi) / 2
                const x = 3 * (1 - m) * (1 - m) * m * 0.3 + 3 * (1 - m) * m * m * 0.4 + m * m * m
                if (x < t) lo = m; else hi = m
            }
            const u = (lo + hi) / 2
            return 3 * (1 - u) * (1 - u) * u * 0.6 + 3 * (1 - u) * u * u * 1.0 + u * u * u
        }
        Repeater {
            model: 28
            Rectangle {
                readonly property real t: Math.max(0, Math.min(1, (confetti.elapsed - (index % 7) * 140) / 2400))
                readonly property real e: confetti.eased(t)
                width: 8; height: 8; radius: 2
                color: confetti.colors[index % 4]
                readonly property real along: ((index * 3.57) % 100) / 100 * confetti.width
                // From the start edge in the reading direction.
                x: Tr.rightToLeft ? confetti.width - along - width : along
                y: confetti.height * e * 1.1 - 12
                rotation: e * 680
                opacity: 1 - 0.15 * e
            }
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72; height: 72; radius: 36
            color: Theme.alpha(Theme.accent, 0.14)
            DashIcon { anchors.centerIn: parent; name: "party-popper"; size: 32; color: Theme.accent }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Tr.lang.t("onboarding.celebrate.title")
            font: Theme.pageTitle; color: Theme.textPrimary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Tr.lang.t("onboarding.celebrate.body")
            font: Theme.body; color: Theme.textSecondary
        }
    }
}
