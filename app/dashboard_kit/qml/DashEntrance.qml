import QtQuick
import Palvo.Design

// A one-shot fade and rise: after `delay` ms the content fades in over 160 ms
// while rising `offset` pixels. Shown at once under reduced motion; rebuilding
// does not replay it.
Item {
    id: entrance
    property int delay: 0
    property real offset: 0
    property real t: Theme.reducedMotion ? 1 : 0
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        opacity: entrance.t
        transform: Translate { y: entrance.offset * (1 - entrance.t) }
    }
    SequentialAnimation {
        id: run
        PauseAnimation { duration: entrance.delay }
        NumberAnimation {
            target: entrance; property: "t"; from: 0; to: 1; duration: 160
            easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1]
        }
    }
    Component.onCompleted: if (!Theme.reducedMotion) run.start()
}
