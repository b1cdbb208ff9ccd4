import QtQuick
import Palvo.Design
import Palvo.Kit

// The card's stamp progress: five stamps spread across the width on a track,
// the earned ones filled and joined by the accent bar, the next one ringed.
Item {
    id: stamps
    property int earned: 3
    property color accent
    property color background
    property color muted
    readonly property real d: Math.min((width - 16) / 5, 40)
    implicitHeight: d
    Accessible.ignored: true
    Rectangle {
        x: stamps.d / 2
        y: (stamps.d - 3) / 2
        width: Math.max(0, stamps.width - stamps.d)
        height: 3; radius: 1.5
        color: Theme.alpha(stamps.muted, stamps.muted.a * 0.4)
    }
    Rectangle {
        x: LayoutMirroring.enabled ? stamps.width - stamps.d / 2 - width : stamps.d / 2
        y: (stamps.d - 3) / 2
        width: stamps.earned > 1 ? (stamps.width - stamps.d) * (stamps.earned - 1) / 4 : 0
        height: 3; radius: 1.5
        color: stamps.accent
    }
    Repeater {
        model: 5
        delegate: Rectangle {
            required property int index
            readonly property bool done: index < stamps.earned
            readonly property bool next: index === stamps.earned
            readonly property real start: index * (stamps.width - stamps.d) / 4
            x: LayoutMirroring.enabled ? stamps.width - stamps.d - start : start
            width: stamps.d; height: stamps.d; radius: stamps.d / 2
            color: done ? stamps.accent : stamps.background
            border.width: done ? 0 : next ? 2 : 1.5
            border.color: next ? stamps.accent : stamps.muted
            DashIcon { visible: parent.done; anchors.centerIn: parent; name: "check"; size: 14; color: stamps.background }
            Text {
                visible: !parent.done
                anchors.centerIn: parent
                text: Kit.lang.number(parent.index + 1)
                textFormat: Text.PlainText
                font: Theme.font("bodyStrong", 13)
                color: stamps.muted
            }
        }
    }
}
