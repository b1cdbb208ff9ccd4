import QtQuick
import Palvo.Kit
import Palvo.Scaffold

// Shown in place of a stock page's body while its scope is missing.
DashEmptyState {
    property bool needsOrg: true
    objectName: needsOrg ? "inventoryNoOrg" : "inventoryNoBranch"
    icon: needsOrg ? "boxes" : "store"
    title: needsOrg ? Tr.lang.t("inventory.pickOrg") : Tr.lang.t("inventory.pickBranch")
}
