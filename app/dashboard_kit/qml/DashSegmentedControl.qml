import QtQuick
import Palvo.Design
import Palvo.Kit

// A row of mutually exclusive segments on a sunken track. A tap, Enter or
// Space reports the option's value, also for the selected one; `expand`
// shares the width equally, otherwise the row scrolls when it is too wide.
Item {
    id: control
    property var options: []           // [{value, label, icon, figure, semanticLabel, key}]
    property var value
    property string semanticLabel
    property bool expand: false
    // The segments open the pages of a tabs bar: read as its tabs.
    property bool readsAsTabs: false
    signal changed(var value)
    signal intent(var value)

    implicitHeight: 44
    implicitWidth: segments.implicitWidth + 6
    opacity: enabled ? 1 : 0.6
    Accessible.role: readsAsTabs ? Accessible.PageTabList : Accessible.Grouping
    Accessible.name: semanticLabel

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.surfaceSunken
    }
    Flickable {
        id: track
        anchors.fill: parent
        anchors.margins: 3
        contentWidth: segments.width
        contentHeight: height
        interactive: !control.expand && contentWidth > width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: contentWidth > width
        DashSegmentRow {
            id: segments
            // The control is the choices' group, named with what they choose:
            // the row's own group would stand nameless between them.
            Accessible.ignored: true
            height: track.height
            options: control.options
            value: control.value
            interactive: control.enabled
            readsAsTabs: control.readsAsTabs
            shareWidth: control.expand && control.options.length > 0 ? track.width / control.options.length : 0
            onPicked: (value) => control.changed(value)
            onIntent: (value) => control.intent(value)
        }
    }
}
