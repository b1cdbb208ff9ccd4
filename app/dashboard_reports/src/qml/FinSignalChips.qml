import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// A ledger row's open margin signals behind one button: each signal offers
// its fix, or to dismiss or snooze it. Busy while any decision is being sent.
DashIconButton {
    id: chips
    objectName: "finSignals"
    property var model: null
    property var record: null
    readonly property var signalList: record && record.signalList ? record.signalList : []
    visible: signalList.length > 0
    enabled: model !== null && !model.posting && model.canDecide
    icon.name: "triangle-alert"
    label: Tr.lang.t("insights.columns.flags")
    showHint: false
    onClicked: menu.open()

    DashMenu {
        id: menu
        items: {
            const out = []
            for (const s of chips.signalList) {
                out.push({ label: s.label + " · " + Tr.lang.t("insights.signals.fix"), enabled: s.fixable })
                out.push({ label: s.label + " · " + Tr.lang.t("insights.signals.dismiss") })
                out.push({ label: s.label + " · " + Tr.lang.t("insights.signals.snooze") })
            }
            return out
        }
        onTriggered: (index) => {
            const s = chips.signalList[Math.floor(index / 3)]
            const what = index % 3
            if (what === 0) chips.model.fix(chips.record.key, s.kind)
            else chips.model.decide(chips.record.key, s.kind, what === 1 ? "dismissed" : "snoozed")
        }
    }
}
