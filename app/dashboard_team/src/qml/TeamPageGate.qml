import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Stands in front of a team page: the page shows unless the user's
// capabilities, once known, lack every key (a "no access" view then), or no
// organisation is in scope (a request to pick one).
Item {
    id: gate
    property alias capabilities: model.capabilities
    property string titleKey
    property string bodyKey
    readonly property bool open: model.gate === "open"
    implicitHeight: model.gate === "refused" ? refused.implicitHeight : model.gate === "noOrg" ? pickOrg.implicitHeight : 0

    TeamGateModel { id: model }

    DashEmptyState {
        id: refused
        objectName: "teamGateRefused"
        visible: model.gate === "refused"
        width: gate.width
        icon: "lock"
        title: Tr.lang.t(gate.titleKey)
        message: Tr.lang.t(gate.bodyKey)
    }
    DashEmptyState {
        id: pickOrg
        objectName: "teamGatePickOrg"
        visible: model.gate === "noOrg"
        width: gate.width
        icon: "store"
        message: Tr.lang.t("kelmo.pickOrg")
    }
}
