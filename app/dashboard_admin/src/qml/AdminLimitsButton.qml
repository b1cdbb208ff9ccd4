import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// Beside a granted capability that takes limits: shows whether limits are set
// and opens the page's limits panel for it.
DashButton {
    id: button
    property string capability
    // The capability's name, which a reader hears the button by.
    property string capabilityLabel
    property bool limited: false
    property bool locked: false
    property var popover
    objectName: "limits-" + capability
    variant: Kit.Ghost
    size: Kit.Compact
    text: limited ? Tr.lang.t("access.limited") : Tr.lang.t("access.limit")
    semanticLabel: capabilityLabel.length > 0 ? Tr.lang.t("named.of", "", { label: text, name: capabilityLabel }) : text
    onClicked: if (!locked && popover) popover.openFor(button, capability)
}
