import QtQuick
import Palvo.Kit

// Tells the DashSurface inside it how it is shown: "dialog", "panel" or
// "fullScreen". The kit's dialog and side panel carry the same property.
Item {
    property string surfaceScopeMode: "dialog"
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
