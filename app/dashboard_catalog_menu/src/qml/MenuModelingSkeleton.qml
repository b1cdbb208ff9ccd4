import QtQuick
import Palvo.Design
import Palvo.Kit

// What a modelling list shows while it is first read: one pulsing block.
DashSkeleton {
    objectName: "modelingSkeleton"
    height: 160
    radiusValue: 12
}
