import QtQuick
import Palvo.Design

// A 76-unit disc holding a 44-unit icon.
Rectangle {
    property string icon
    property color iconColor: Theme.textMuted
    property color fill: Theme.surfaceSunken
    width: 76; height: 76; radius: 38
    color: fill
    PalvoIcon { anchors.centerIn: parent; name: parent.icon; size: 44; color: parent.iconColor }
}
