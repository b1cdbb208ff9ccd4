import QtQuick
import Palvo.Design
import Palvo.Kit

// A full-width pulsing placeholder of the given height.
DashSkeleton {
    width: parent ? parent.width : implicitWidth
    radiusValue: 12
}
