import QtQuick
import Palvo.Design
import Palvo.Kit

// A list row's loading placeholder: a square tile and two short bars (a
// quarter and a third of the width left beside the tile), sized like the row
// it stands in for. Hidden from assistive technology.
Item {
    id: row
    readonly property real barSpace: Math.max(0, width - 40 - 36 - 12)
    implicitWidth: 320
    implicitHeight: Math.max(56, 36 + 20)
    Accessible.ignored: true

    DashSkeleton {
        id: tile
        objectName: "skeletonTile"
        x: Kit.rightToLeft ? row.width - 20 - width : 20
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radiusValue: 10
    }
    Column {
        x: Kit.rightToLeft ? row.width - 20 - 36 - 12 - width : 20 + 36 + 12
        anchors.verticalCenter: parent.verticalCenter
        width: row.barSpace
        spacing: 6
        DashSkeleton {
            objectName: "skeletonTitle"
            x: Kit.rightToLeft ? parent.width - width : 0
            width: row.barSpace / 4
            height: 14
            radiusValue: 8
        }
        DashSkeleton {
            objectName: "skeletonSubtitle"
            x: Kit.rightToLeft ? parent.width - width : 0
            width: row.barSpace / 3
            height: 12
            radiusValue: 8
        }
    }
}
