import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit

// A full-height panel sliding in from the end edge over the scrim, `panelWidth`
// wide but never wider than 90 % of the window.
DashDialog {
    id: panel
    property real panelWidth: 480
    surfaceScopeMode: "panel"
    boxRadius: 0
    anchors.centerIn: undefined
    width: KitLogic.sidePanelWidth(panelWidth, parent ? parent.width : panelWidth)
    height: parent ? parent.height : 0
    x: Kit.rightToLeft ? 0 : (parent ? parent.width - width : 0)
    y: 0
    enter: Transition { NumberAnimation { property: "x"; from: Kit.rightToLeft ? -panel.width : (panel.parent ? panel.parent.width : 0); duration: Theme.motion(320); easing.type: Easing.Bezier; easing.bezierCurve: [0.25, 1, 0.5, 1, 1, 1] } }
    // Closed at once, as the dialog is (no exit transition).
    // The toasts keep clear of it while it stands open.
    onOpened: DashOverlays.panelShown(panel, width)
    onWidthChanged: if (opened) DashOverlays.panelShown(panel, width)
    onClosed: DashOverlays.panelShown(panel, 0)
    background: Rectangle {
        color: Theme.background
        Rectangle { width: 1; height: parent.height; color: Theme.divider; x: Kit.rightToLeft ? parent.width - 1 : 0 }
    }
}
