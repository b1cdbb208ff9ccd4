import QtQuick
import Palvo.Design
import Palvo.Kit

// A row of mutually exclusive segments on a sunken track. A tap, Enter or
// Space reports the option's value, also for the selected one; `expand`
// shares the width equally, otherwise the row scrolls when it is too wide.
Item {
    id: control
    property var options: []           // [{value, label, icon}]
    property var value
    property string semanticLabel
    property bool expand: false
    signal changed(var value)
    signal intent(var value)

    implicitHeight: 44
    implicitWidth: segments.implicitWidth + 6
    opacity: enabled ? 1 : 0.6
    Accessible.role: Accessible.Grouping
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
        Row {
            id: segments
            readonly property real shared: control.options.length > 0 ? track.width / control.options.length : 0
            height: track.height
            Repeater {
                model: control.options
                DashSegment {
                    required property var modelData
                    readonly property bool current: modelData.value === control.value
                    objectName: "segment_" + modelData.value
                    interactive: control.enabled
                    text: modelData.label
                    icon: modelData.icon || ""
                    checked: current
                    selected: current
                    height: 38
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    width: control.expand ? segments.shared : implicitWidth
                    onActivated: control.changed(modelData.value)
                    onIntent: control.intent(modelData.value)
                }
            }
        }
    }
}
