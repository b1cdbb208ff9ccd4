import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Stands in front of a team page: nothing shows until the user's capabilities
// are known, a "no access" view when they lack every key (or could not be read).
Item {
    id: gate
    property alias capabilities: model.capabilities
    property string titleKey
    property string bodyKey
    readonly property bool open: model.gate === "open"
    implicitHeight: open ? 0 : refused.implicitHeight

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
}
