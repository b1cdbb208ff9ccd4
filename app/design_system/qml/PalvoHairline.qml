import QtQuick
import Palvo.Design

// A one-unit rule across the available width: divider colour when subtle,
// border colour otherwise.
Rectangle {
    property bool subtle: false
    implicitHeight: 1
    height: 1
    color: subtle ? Theme.divider : Theme.border
}
