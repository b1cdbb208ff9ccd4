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
    implicitHeight: shown.item ? shown.item.implicitHeight : 0

    TeamGateModel { id: model }

    // Made only while it shows: an open gate (the page's usual state) holds nothing.
    Loader {
        id: shown
        width: gate.width
        active: model.gate === "refused" || model.gate === "noOrg"
        sourceComponent: model.gate === "refused" ? refused : pickOrg
    }
    Component {
        id: refused
        DashRefusedState {
            objectName: "teamGateRefused"
            width: gate.width
            icon: "lock"
            title: Tr.lang.t(gate.titleKey)
            message: Tr.lang.t(gate.bodyKey)
        }
    }
    Component {
        id: pickOrg
        DashEmptyState {
            objectName: "teamGatePickOrg"
            width: gate.width
            icon: "store"
            message: Tr.lang.t("kelmo.pickOrg")
        }
    }
}
