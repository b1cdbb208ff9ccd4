import QtQuick
import Palvo.Design

// The revenue tab's panels fade in and rise 6 px into place once, one after
// another (60 ms apart by `index`); shown at once under reduced motion.
Item {
    id: reveal
    property int index: 0
    property real progress: Theme.reducedMotion ? 1 : 0
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        opacity: reveal.progress
        transform: Translate { y: 6 * (1 - reveal.progress) }
    }
    SequentialAnimation {
        id: run
        PauseAnimation { duration: reveal.index * 60 }
        NumberAnimation {
            target: reveal; property: "progress"; from: 0; to: 1; duration: 160
            easing.type: Easing.Bezier; easing.bezierCurve: [0.22, 1, 0.36, 1, 1, 1]
        }
    }
    Component.onCompleted: if (!Theme.reducedMotion) run.start()
}
