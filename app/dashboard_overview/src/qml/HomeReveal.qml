import QtQuick
import Palvo.Design

// Fades a section in and lifts it 6 px into place, once, `index` × `step`
// ms after the page appears; with reduced motion it shows at once. Only
// opacity and a translation move, so the section is not laid out again.
Item {
    id: reveal
    property int index: 0
    property int step: 60
    default property alias content: holder.data
    property real shown: 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0
    opacity: shown
    transform: Translate { y: (1 - reveal.shown) * 6 }
    Item { id: holder; anchors.fill: parent }
    SequentialAnimation {
        id: play
        PauseAnimation { duration: reveal.index * reveal.step }
        NumberAnimation {
            target: reveal; property: "shown"; from: 0; to: 1; duration: 160
            easing.type: Easing.BezierSpline; easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1, 1]
        }
    }
    Component.onCompleted: {
        if (Theme.reducedMotion) shown = 1
        else play.start()
    }
}
