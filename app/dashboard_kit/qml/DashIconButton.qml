import QtQuick
import Palvo.Design
import Palvo.Kit

// A square button that shows only a glyph (`icon.name`); `label` is its
// accessible name and, with `showHint`, its hover hint.
DashButton {
    id: iconButton
    property string label
    property real iconSize: 16
    property bool showHint: true
    property color color: "transparent"
    variant: Kit.Ghost
    text: ""
    semanticLabel: label
    tooltip: showHint ? label : ""
    glyphSize: iconSize
    glyphColor: color
}
