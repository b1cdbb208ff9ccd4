import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The card of a margin signal's chip: the signal explained with its figures,
// with Fix, Dismiss and Snooze. Dismiss and snooze close the card once the
// decision has come back. Made the first time its chip opens it.
DashPopover {
    id: card
    // The chip it opens from (its model, row and signal).
    required property Item chip
    readonly property var model: chip.model
    readonly property var signalData: chip.signalData
    readonly property bool busy: model !== null && model.posting
    // Who may not record decisions reads the card with its buttons off.
    readonly property bool canAct: model !== null && model.canDecide
    objectName: "flagCard"
    anchor: chip
    panelWidth: 288
    maxHeight: 360
    align: 0

    Connections {
        target: card.model
        function onDecided(rowKey, kind) {
            if (!card.chip.waiting || rowKey !== card.chip.rowKey || kind !== card.signalData.kind) return
            card.chip.waiting = false
            card.close()
        }
    }

    contentItem: Item {
        implicitHeight: body.implicitHeight + 24
        Column {
            id: body
            x: 12; y: 12
            width: parent.width - 24
            spacing: 12
            Text {
                objectName: "flagReason"
                width: parent.width
                text: card.signalData.reason || ""
                font: Theme.body; color: Theme.textPrimary
                lineHeight: 1.6
                wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            Flow {
                width: parent.width
                spacing: 8
                DashIntent {
                    onIntent: if (card.model) card.model.warmFix(card.chip.rowKey, card.signalData.kind)
                    DashButton {
                        objectName: "flagFix"
                        variant: Kit.Primary
                        size: Kit.Compact
                        icon.name: "wrench"
                        text: Tr.lang.t("insights.actions.fix")
                        enabled: !card.busy && card.canAct
                        onClicked: card.model.fix(card.chip.rowKey, card.signalData.kind)
                    }
                }
                DashButton {
                    objectName: "flagDismiss"
                    variant: Kit.Outline
                    size: Kit.Compact
                    icon.name: "x"
                    text: Tr.lang.t("insights.actions.dismiss")
                    enabled: !card.busy && card.canAct
                    onClicked: {
                        card.chip.waiting = true
                        card.model.decide(card.chip.rowKey, card.signalData.kind, "dismissed")
                    }
                }
                DashButton {
                    objectName: "flagSnooze"
                    variant: Kit.Outline
                    size: Kit.Compact
                    icon.name: "bell-off"
                    text: Tr.lang.t("insights.actions.snooze")
                    enabled: !card.busy && card.canAct
                    onClicked: {
                        card.chip.waiting = true
                        card.model.decide(card.chip.rowKey, card.signalData.kind, "snoozed")
                    }
                }
            }
        }
    }
}
