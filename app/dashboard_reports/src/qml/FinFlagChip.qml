import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// One margin signal of a ledger row: a pill in the signal's tone that opens a
// card explaining the signal with its figures, with Fix, Dismiss and Snooze.
// Dismiss and snooze close the card once the decision has come back.
Item {
    id: chip
    // The ledger's view-model, the row's key and the signal {kind, label, tone, reason, key}.
    property var model: null
    property string rowKey
    property var signalData: ({})
    readonly property bool busy: model !== null && model.posting
    // Who may not record decisions reads the card with its buttons off.
    readonly property bool canAct: model !== null && model.canDecide
    property bool waiting: false
    objectName: signalKey
    implicitWidth: trigger.implicitWidth
    implicitHeight: trigger.implicitHeight
    // A chip that leaves the table (its row re-read, filtered out or scrolled
    // away) takes its card with it.
    onVisibleChanged: if (!visible) closeCard()
    // A chip kept for another row or another of the row's signals is a new chip.
    readonly property string signalKey: signalData.key || ""
    onRowKeyChanged: { waiting = false; closeCard() }
    onSignalKeyChanged: { waiting = false; closeCard() }
    Component.onDestruction: closeCard()
    // The card is made the first time it opens: a ledger page shows dozens of
    // chips and few of them are ever opened.
    property QtObject card: null
    function closeCard() { if (chip.card) chip.card.close() }
    function toggleCard() {
        if (chip.card && chip.card.opened) {
            chip.card.close()
            return
        }
        if (!chip.card) chip.card = cardComponent.createObject(chip)
        chip.card.open()
    }

    DashPressArea {
        id: trigger
        objectName: "flagTrigger"
        implicitWidth: pill.implicitWidth
        implicitHeight: pill.implicitHeight
        width: chip.width
        height: chip.height
        semanticLabel: chip.signalData.label || ""
        onActivated: chip.toggleCard()
        DashStatusPill {
            id: pill
            width: parent.width
            label: chip.signalData.label || ""
            tone: chip.signalData.tone || Theme.Neutral
            compact: true
        }
    }

    Connections {
        target: chip.model
        function onDecided(rowKey, kind) {
            if (!chip.waiting || rowKey !== chip.rowKey || kind !== chip.signalData.kind) return
            chip.waiting = false
            chip.closeCard()
        }
    }

    Component {
        id: cardComponent
        DashPopover {
            objectName: "flagCard"
            anchor: trigger
            panelWidth: 288
            maxHeight: 360
            align: 0
            contentItem: Item {
                implicitHeight: card.implicitHeight + 24
                Column {
                    id: card
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 12
                    Text {
                        objectName: "flagReason"
                        width: parent.width
                        text: chip.signalData.reason || ""
                        font: Theme.body; color: Theme.textPrimary
                        lineHeight: 1.6
                        wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        DashIntent {
                            onIntent: if (chip.model) chip.model.warmFix(chip.rowKey, chip.signalData.kind)
                            DashButton {
                                objectName: "flagFix"
                                variant: Kit.Primary
                                size: Kit.Compact
                                icon.name: "wrench"
                                text: Tr.lang.t("insights.actions.fix")
                                enabled: !chip.busy && chip.canAct
                                onClicked: chip.model.fix(chip.rowKey, chip.signalData.kind)
                            }
                        }
                        DashButton {
                            objectName: "flagDismiss"
                            variant: Kit.Outline
                            size: Kit.Compact
                            icon.name: "x"
                            text: Tr.lang.t("insights.actions.dismiss")
                            enabled: !chip.busy && chip.canAct
                            onClicked: {
                                chip.waiting = true
                                chip.model.decide(chip.rowKey, chip.signalData.kind, "dismissed")
                            }
                        }
                        DashButton {
                            objectName: "flagSnooze"
                            variant: Kit.Outline
                            size: Kit.Compact
                            icon.name: "bell-off"
                            text: Tr.lang.t("insights.actions.snooze")
                            enabled: !chip.busy && chip.canAct
                            onClicked: {
                                chip.waiting = true
                                chip.model.decide(chip.rowKey, chip.signalData.kind, "snoozed")
                            }
                        }
                    }
                }
            }
        }
    }
}
