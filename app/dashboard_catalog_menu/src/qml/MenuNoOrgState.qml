import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// Shown in place of a menu page while no organisation is in scope.
DashEmptyState {
    objectName: "menuNoOrg"
    icon: "store"
    title: Tr.lang.t("menu.pickOrg")
}
