import QtQuick
import Palvo.Kit

// Reports the user's intent to use what it wraps before the use itself, so a
// screen can warm the data it leads to: a pointer resting 90 ms, a pointer
// going down, or keyboard focus arriving inside. It takes no focus itself,
// lets every event through and adds nothing for assistive technology.
// One interaction may report more than once (resting, then pressing).
FocusScope {
    id: scope
    default property alias content: holder.data
    signal intent()
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    function fire() {
        rest.stop()
        scope.intent()
    }
    onActiveFocusChanged: if (activeFocus) fire()

    Item {
        id: holder
        anchors.fill: parent
    }
    HoverHandler {
        id: hover
        onHoveredChanged: hovered ? rest.restart() : rest.stop()
    }
    PointHandler {
        onActiveChanged: if (active) scope.fire()
    }
    Timer {
        id: rest
        interval: 90
        onTriggered: scope.intent()
    }
}
