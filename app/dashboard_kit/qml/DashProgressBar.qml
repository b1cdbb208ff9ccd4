import QtQuick
import Palvo.Design
import Palvo.Kit

// A thin bar filled from the start edge by value / max (max <= 0 measures
// against 1); the fill eases to a new width over 320 ms.
Rectangle {
    id: bar
    property real value: 0
    property real max: 1
    property string label
    property int tone: Theme.Accent
    readonly property real fraction: Kit.progressFraction(value, max)
    implicitHeight: 6
    height: 6
    radius: 3
    color: Theme.surfaceSunken
    clip: true
    Accessible.role: Accessible.ProgressBar
    Accessible.name: label
    Accessible.description: Kit.lang.progressLabel(fraction)

    Rectangle {
        id: fill
        objectName: "progressFill"
        anchors.left: parent.left
        height: parent.height
        radius: 3
        color: Theme.colors.toneStrong(bar.tone)
        width: shown ? bar.width * bar.fraction : 0
        property bool shown: false
        Component.onCompleted: shown = true
        Behavior on width { NumberAnimation { duration: Theme.motion(320); easing.type: Easing.OutCubic } }
    }
}
