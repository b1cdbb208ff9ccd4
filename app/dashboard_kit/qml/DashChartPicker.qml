import QtQuick
import Palvo.Design
import Palvo.Kit

// The pointer side of a chart's selection, for a chart that finds its element
// under a point itself: laid over the chart, it turns hovering, tapping,
// holding and sliding into the one selection rule of the kit (DashChartSelection):
// a mouse selects by hovering and its click changes nothing, a finger toggles
// by tapping and moves the selection by holding or sliding, and a press
// anywhere else in the window clears it. The chart keeps `selected` in step
// both ways (its own choice goes in, the rule's comes out).
Item {
    id: picker
    // (x, y) in this item's coordinates → the element's index there, or -1.
    property var elementAt: function(x, y) { return -1 }
    property int selected: -1
    // The selection came from hovering (a mouse leaving clears it).
    readonly property bool hover: rule.hover

    DashChartSelection {
        id: rule
        area: picker
        onSelectedChanged: if (picker.selected !== rule.selected) picker.selected = rule.selected
    }
    onSelectedChanged: if (rule.selected !== selected) rule.selected = selected

    HoverHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onPointChanged: if (hovered) rule.hovered(picker.elementAt(point.position.x, point.position.y))
        onHoveredChanged: if (!hovered) rule.exited()
    }
    TapHandler {
        id: tapper
        acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
        onTapped: (point) => rule.tapped(picker.elementAt(point.position.x, point.position.y), false)
        onLongPressed: rule.longPressed(picker.elementAt(tapper.point.position.x, tapper.point.position.y))
    }
    DragHandler {
        target: null
        acceptedDevices: PointerDevice.TouchScreen | PointerDevice.Stylus
        onCentroidChanged: if (active) rule.panned(picker.elementAt(centroid.position.x, centroid.position.y))
    }
}
