import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The readiness bar: the percentage with its cheer, over a track filled from
// the start edge; later changes ease over 700 ms (none under reduced motion).
Column {
    id: bar
    property int percent: 0
    property string cheerKey
    spacing: 8

    Item {
        width: parent.width
        height: pctText.height
        Text {
            id: pctText
            objectName: "onbReadyPct"
            anchors.left: parent.left
            // The percentage written as every percentage is, in either language.
            text: Tr.lang.t("onboarding.readyPct", "", { pct: Kit.lang.percent(bar.percent / 100) })
            textFormat: Text.PlainText
            font: Theme.bodyStrong; color: Theme.textPrimary
        }
        Text {
            objectName: "onbCheer"
            anchors.right: parent.right
            text: bar.cheerKey.length > 0 ? Tr.lang.t(bar.cheerKey) : ""
            textFormat: Text.PlainText
            font: Theme.bodyMedium; color: Theme.accent
        }
    }
    Rectangle {
        width: parent.width
        height: 8
        radius: 4
        color: Theme.surfaceSunken
        Accessible.ignored: true
        Rectangle {
            id: fill
            objectName: "onb-progress-fill"
            anchors.left: parent.left
            height: parent.height
            radius: 4
            color: Theme.accent
            property bool shown: false
            width: parent.width * Math.max(0, Math.min(1, bar.percent / 100))
            Behavior on width {
                enabled: fill.shown && !Theme.reducedMotion
                NumberAnimation { duration: 700; easing.type: Easing.OutCubic }
            }
            Component.onCompleted: shown = true
        }
    }
}
