import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// The table transfers still waiting, oldest first: who moves, from where to
// where, how long they have waited and the note; fulfil onto a free table or cancel.
Column {
    id: queue
    objectName: "floor-transfers"
    property FloorPageModel floor
    property var dialogs
    readonly property var items: floor ? floor.transfers : []
    spacing: 8
    Accessible.role: Accessible.Grouping
    Accessible.name: Tr.lang.t("floor.transferQueue")

    Row {
        spacing: 8
        Text { text: Tr.lang.t("floor.transferQueue"); font: Theme.bodyStrong; color: Theme.textPrimary }
        DashBadge { objectName: "floor-transfer-count"; visible: queue.items.length > 0; label: Kit.lang.number(queue.items.length) }
    }
    Row {
        visible: queue.items.length === 0
        spacing: 6
        DashIcon { name: "list-x"; size: 14; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
        Text { text: Tr.lang.t("floor.noTransfers"); font: Theme.meta; color: Theme.textMuted }
    }
    Repeater {
        model: queue.items
        delegate: Rectangle {
            id: card
            required property var modelData
            objectName: "floor-transfer-" + modelData.id
            width: queue.width
            height: Math.max(entry.height, buttons.height) + 16
            radius: 8
            color: Theme.transparent
            border.color: Theme.border
            Column {
                id: entry
                anchors.left: parent.left
                anchors.right: buttons.left
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                y: 8
                spacing: 2
                Row {
                    spacing: 4
                    width: parent.width
                    DashIcon { name: card.modelData.openTicket ? "receipt-text" : "circle-pause"; size: 14; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter; Accessible.name: card.modelData.kind }
                    Text { width: parent.width - 18; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft; textFormat: Text.PlainText; text: card.modelData.name; font: Theme.bodyStrong; color: Theme.textPrimary }
                }
                Flow {
                    width: parent.width
                    spacing: 4
                    Text { textFormat: Text.PlainText; text: card.modelData.from; font: Theme.meta; color: Theme.textMuted }
                    DashIcon { name: Kit.rightToLeft ? "arrow-left" : "arrow-right"; size: 12; color: Theme.textMuted }
                    DashIcon { name: card.modelData.toIcon; size: 12; color: Theme.textPrimary }
                    Text { textFormat: Text.PlainText; text: card.modelData.to; font: Theme.smallMedium; color: Theme.textPrimary }
                    DashIcon { name: "timer"; size: 12; color: Theme.textMuted }
                    Text {
                        objectName: "floor-transfer-waited-" + card.modelData.id
                        text: card.modelData.waited; font: Theme.meta; color: Theme.textMuted
                        Accessible.description: Tr.lang.t("floor.waitingFor"); textFormat: Text.PlainText
                        PalvoHoldHint { objectName: "floor-transfer-waited-hint"; message: Tr.lang.t("floor.waitingFor") }
                    }
                }
                Text {
                    visible: card.modelData.note.length > 0
                    width: parent.width
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: card.modelData.note
                    font: Theme.meta; color: Theme.textMuted
                }
            }
            Column {
                id: buttons
                anchors.right: parent.right
                anchors.rightMargin: 8
                y: 8
                spacing: 4
                DashButton {
                    objectName: "floor-fulfil-" + card.modelData.id
                    size: Kit.Compact
                    text: Tr.lang.t("floor.fulfill")
                    semanticLabel: Tr.lang.t("floor.moveParty", "", { name: card.modelData.name })
                    onClicked: queue.dialogs.openFulfil(card.modelData)
                }
                // Cancelling reads as a quiet danger word, not a second button face.
                DashPressable {
                    id: cancelTransfer
                    // Its face draws its own focus look.
                    focusRing: false
                    objectName: "floor-cancel-transfer-" + card.modelData.id
                    anchors.right: parent.right
                    implicitWidth: cancelLabel.implicitWidth + 16
                    implicitHeight: 44
                    text: Tr.lang.t("common.cancel")
                    semanticLabel: Tr.lang.t("floor.cancelTransferOf", "", { name: card.modelData.name })
                    onClicked: queue.dialogs.confirmCancelTransfer(card.modelData)
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: cancelTransfer.hot ? Theme.colors.toneSoft(Theme.Danger) : Theme.transparent
                        DashFocusRing { shown: cancelTransfer.focusShown; cornerRadius: 8 }
                    }
                    Text {
                        id: cancelLabel
                        anchors.centerIn: parent
                        text: cancelTransfer.text
                        textFormat: Text.PlainText
                        font: Theme.bodyMedium; color: Theme.danger
                    }
                }
            }
        }
    }
}
