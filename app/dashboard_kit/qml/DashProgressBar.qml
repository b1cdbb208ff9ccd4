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
    // Read as its label and its value in percent (the kit's progress
    // reading). The reading sits on an item of its own: the bar's `value`
    // is the caller's measure, not a percent.
    Item {
        objectName: "progressReading"
        readonly property real percentDone: Math.round(bar.fraction * 100)
        anchors.fill: parent
        Accessible.role: Accessible.ProgressBar
        Accessible.name: bar.label
    }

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
