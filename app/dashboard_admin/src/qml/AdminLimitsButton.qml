import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// Beside a granted capability that takes limits: shows whether limits are set
// and opens the page's limits panel for it.
DashButton {
    id: button
    property string capability
    property bool limited: false
    property bool locked: false
    property var popover
    objectName: "limits-" + capability
    variant: Kit.Ghost
    size: Kit.Compact
    text: limited ? Tr.lang.t("access.limited") : Tr.lang.t("access.limit")
    onClicked: if (!locked && popover) popover.openFor(button, capability)
}
