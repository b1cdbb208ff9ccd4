import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// What a stock page shows while no organisation is in scope: its title, no
// header actions, and a prompt to choose an organisation.
DashPageScaffold {
    id: page
    objectName: "inventoryNoOrg"
    property string icon: "boxes"

    Column {
        width: parent.width
        DashEmptyState {
            width: parent.width
            icon: page.icon
            title: Tr.lang.t("inventory.pickOrg")
        }
    }
}
