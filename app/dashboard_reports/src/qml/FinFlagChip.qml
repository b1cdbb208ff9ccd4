import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Reports

// One margin signal of a ledger row: a pill in the signal's tone that opens a
// card explaining the signal (FinFlagCard). A ledger page shows dozens of
// chips, so a chip is the pressable and its pill alone: the card is made the
// first time it opens.
DashPressArea {
    id: chip
    // The ledger's view-model, the row's key and the signal {kind, label, tone, reason, key}.
    property var model: null
    property string rowKey
    property var signalData: ({})
    // A decision of this chip's card is on its way.
    property bool waiting: false
    readonly property string signalKey: signalData.key || ""
    objectName: signalKey
    implicitWidth: pill.implicitWidth
    implicitHeight: pill.implicitHeight
    // Named with the row's item: the same signal stands on many rows.
    semanticLabel: signalData.spoken || signalData.label || ""
    // The focus ring follows the pill.
    ringRadius: -1
    onActivated: toggleCard()
    // A chip that leaves the table (its row re-read, filtered out or scrolled
    // away) takes its card with it; a chip kept for another row or another of
    // the row's signals is a new chip.
    onVisibleChanged: if (!visible) closeCard()
    onRowKeyChanged: { waiting = false; closeCard() }
    onSignalKeyChanged: { waiting = false; closeCard() }
    Component.onDestruction: closeCard()
    property QtObject card: null
    function closeCard() { if (chip.card) chip.card.close() }
    function toggleCard() {
        if (chip.card && chip.card.opened) {
            chip.card.close()
            return
        }
        if (!chip.card) chip.card = Qt.createComponent("FinFlagCard.qml").createObject(chip, { chip: chip })
        chip.card.open()
    }

    DashStatusPill {
        id: pill
        width: parent.width
        label: chip.signalData.label || ""
        tone: chip.signalData.tone || Theme.Neutral
        compact: true
    }
}
