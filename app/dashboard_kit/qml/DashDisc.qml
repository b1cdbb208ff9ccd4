import QtQuick
import Palvo.Design
import Palvo.Kit

// A 48 × 48 disc with an icon centred in it.
Rectangle {
    property string icon
    property color iconColor: Theme.textSecondary
    width: 48; height: 48; radius: 24
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    DashIcon { anchors.centerIn: parent; name: parent.icon; size: 20; color: parent.iconColor }
}
