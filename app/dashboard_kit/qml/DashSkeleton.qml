import QtQuick
import Palvo.Design

// The kit's loading placeholder: a pulsing sunken bar.
SkeletonBlock {
    implicitWidth: 80
    implicitHeight: 16
    radiusValue: 8
}
