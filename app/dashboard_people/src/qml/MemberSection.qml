import QtQuick
import Palvo.Design
import Palvo.Scaffold
import Palvo.Kit

// A customer's loyalty membership inside their sheet: four figures, the line
// under them, the actions the user may take and every movement of the
// balance, newest first, as the service sent them.
Column {
    id: section
    // The sheet's view-model: member, memberStats, memberJoined, ledger, ledgerTruncated and the action gates.
    required property var source
    // The member's name, for the actions that name them.
    property string memberName: ""
    readonly property bool phone: Theme.isPhone(Window.window ? Window.window.width : width)
    signal adjustRequested()
    signal walletRequested()
    signal leaveRequested()
    signal orderRequested(string id)
    signal orderIntent(string id)
    spacing: 12

    StatGrid {
        objectName: "memberFigures"
        width: parent.width
        cells: section.source.memberStats
    }
    Text {
        objectName: "memberJoined"
        width: parent.width
        text: section.source.memberJoined
        font: Theme.small
        color: Theme.textSecondary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Flow {
        objectName: "memberActions"
        visible: section.source.canAdjustPoints || section.source.canInspectWallet || section.source.canLeave
        width: parent.width
        spacing: 8
        DashButton {
            objectName: "customer-adjust-points"
            visible: section.source.canAdjustPoints
            variant: Kit.Outline
            size: Kit.Compact
            icon.name: "sliders-horizontal"
            text: Tr.lang.t("loyalty.adjustTitle", "", { name: section.memberName })
            onClicked: section.adjustRequested()
        }
        DashButton {
            objectName: "customer-wallet-pass"
            visible: section.source.canInspectWallet
            variant: Kit.Outline
            size: Kit.Compact
            icon.name: "wallet"
            text: Tr.lang.t("loyalty.googleObject")
            onClicked: section.walletRequested()
        }
        DashButton {
            objectName: "customer-leave-programme"
            visible: section.source.canLeave
            variant: Kit.Outline
            size: Kit.Compact
            icon.name: "user-minus"
            text: Tr.lang.t("loyalty.leave.action")
            onClicked: section.leaveRequested()
        }
    }

    DashEmptyState {
        objectName: "ledgerEmpty"
        visible: section.source.ledger.length === 0
        width: parent.width
        icon: "history"
        title: Tr.lang.t("loyalty.noLedger")
        message: Tr.lang.t("loyalty.noLedgerHint")
    }
    RuledBox {
        id: ledgerBox
        objectName: "memberLedger"
        visible: section.source.ledger.length > 0
        width: parent.width
        // When, what, amount, where: fixed widths but for what.
        readonly property real whatWidth: width - 24 - 128 - 112 - 144 - 36
        // Read as a table: a row a movement, its cells under the columns' labels.
        Accessible.role: Accessible.Table
        Accessible.name: Tr.lang.t("loyalty.ledgerTitle")
        Row {
            objectName: "ledgerHeader"
            visible: !section.phone
            x: 12
            height: visible ? 40 : 0
            spacing: 12
            Accessible.role: Accessible.Row
            Repeater {
                model: [{ key: "loyalty.ledgerWhen", w: 128 }, { key: "loyalty.ledgerWhat", w: -1 },
                        { key: "loyalty.ledgerAmount", w: 112 }, { key: "loyalty.ledgerWhere", w: 144 }]
                Text {
                    required property var modelData
                    required property int index
                    width: modelData.w > 0 ? modelData.w : ledgerBox.whatWidth
                    height: 40
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: index === 2 ? Text.AlignRight : Text.AlignLeft
                    text: Tr.lang.t(modelData.key).toUpperCase()
                    font: Theme.tableHeader
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.ColumnHeader
                    Accessible.name: Tr.lang.t(modelData.key)
                }
            }
        }
        Repeater {
            model: section.source.ledger
            Item {
                id: ledgerEntry
                required property var modelData
                objectName: "ledger-row-" + modelData.id
                width: ledgerBox.width
                height: section.phone ? block.implicitHeight : wide.implicitHeight
                Accessible.role: Accessible.Row
                Row {
                    id: wide
                    visible: !section.phone
                    x: 12
                    topPadding: 12; bottomPadding: 12
                    spacing: 12
                    Text {
                        width: 128
                        text: ledgerEntry.modelData.when
                        font: Theme.small; color: Theme.textSecondary
                        wrapMode: Text.Wrap; textFormat: Text.PlainText
                        Accessible.role: Accessible.Cell
                        Accessible.name: text
                    }
                    LedgerWhat { width: ledgerBox.whatWidth; entry: ledgerEntry.modelData }
                    LedgerAmount { width: 112; entry: ledgerEntry.modelData }
                    LedgerWhere {
                        width: 144
                        entry: ledgerEntry.modelData
                        onOrderIntent: (id) => section.orderIntent(id)
                        onOrderRequested: (id) => section.orderRequested(id)
                    }
                }
                Column {
                    id: block
                    objectName: "ledgerBlock"
                    visible: section.phone
                    x: 12
                    width: parent.width - 24
                    topPadding: 12; bottomPadding: 12
                    spacing: 4
                    Item {
                        width: parent.width
                        height: Math.max(blockWhat.implicitHeight, blockAmount.implicitHeight)
                        LedgerAmount { id: blockAmount; anchors.right: parent.right; width: implicitWidth; entry: ledgerEntry.modelData }
                        LedgerWhat { id: blockWhat; anchors.left: parent.left; width: parent.width - blockAmount.width - 8; entry: ledgerEntry.modelData }
                    }
                    Text {
                        width: parent.width
                        text: ledgerEntry.modelData.when
                        font: Theme.small; color: Theme.textSecondary
                        wrapMode: Text.Wrap; textFormat: Text.PlainText
                        Accessible.role: Accessible.Cell
                        Accessible.name: text
                    }
                    LedgerWhere {
                        width: parent.width
                        entry: ledgerEntry.modelData
                        onOrderIntent: (id) => section.orderIntent(id)
                        onOrderRequested: (id) => section.orderRequested(id)
                    }
                }
            }
        }
    }
    Text {
        objectName: "ledgerTruncated"
        visible: section.source.ledgerTruncated
        width: parent.width
        text: Tr.lang.t("loyalty.ledgerTruncated")
        font: Theme.small
        color: Theme.textSecondary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // What happened: the label in its tone, "Undone" when a later movement
    // reversed it, who made it, the reward and the note in its own direction.
    component LedgerWhat: Column {
        property var entry: ({})
        spacing: 4
        Accessible.role: Accessible.Cell
        Accessible.name: [entry.label || "", entry.undone === true ? Tr.lang.t("loyalty.ledgerUndone") : "", entry.actor || "",
                          entry.reward || "", (entry.note || "").length > 0 ? "\u201C" + entry.note + "\u201D" : ""]
                         .filter(part => part.length > 0).join(Kit.lang.text("common.listSeparator"))
        Flow {
            width: parent.width
            spacing: 6
            DashStatusPill {
                compact: true
                label: entry.label || ""
                tone: ({ "success": Theme.Success, "accent": Theme.Accent, "danger": Theme.Danger,
                         "warning": Theme.Warning })[entry.tone] ?? Theme.Neutral
            }
            Text {
                visible: entry.undone === true
                height: 20
                verticalAlignment: Text.AlignVCenter
                text: Tr.lang.t("loyalty.ledgerUndone")
                font: Theme.small; color: Theme.textSecondary
                textFormat: Text.PlainText
            }
        }
        Text {
            width: parent.width
            text: entry.actor || ""
            font: Theme.small; color: Theme.textSecondary
            wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
        Text {
            visible: (entry.reward || "").length > 0
            width: parent.width
            text: entry.reward || ""
            font: Theme.small; color: Theme.textPrimary
            wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
        Text {
            objectName: "ledgerNote"
            visible: (entry.note || "").length > 0
            width: parent.width
            // The quotes and the note read in the note's own direction, whatever the screen's.
            text: "\u201C" + (entry.note || "") + "\u201D"
            LayoutMirroring.enabled: false
            horizontalAlignment: Kit.textDirection(entry.note || "") === Kit.RightToLeft ? Text.AlignRight : Text.AlignLeft
            font: Theme.small; color: Theme.textSecondary
            wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
    }
    // How much: the signed figure, left to right, and the unit; struck through when undone.
    component LedgerAmount: Item {
        property var entry: ({})
        Accessible.role: Accessible.Cell
        Accessible.name: [((entry.figure || "") + " " + (entry.unit || "")).trim(), entry.undone === true ? Tr.lang.t("loyalty.ledgerUndone") : ""]
                         .filter(part => part.length > 0).join(Kit.lang.text("common.listSeparator"))
        implicitWidth: amountRow.implicitWidth
        implicitHeight: amountRow.implicitHeight
        Row {
            id: amountRow
            anchors.right: parent.right
            spacing: 4
            Text {
                id: figure
                objectName: "ledgerFigure"
                text: "\u2066" + (entry.figure || "") + "\u2069"
                font.family: Theme.mono.family
                font.pixelSize: 14
                font.strikeout: entry.undone === true
                color: entry.undone === true ? Theme.textSecondary : Theme.textPrimary
                textFormat: Text.PlainText
            }
            Text {
                anchors.baseline: figure.baseline
                text: entry.unit || ""
                font.family: Theme.small.family
                font.pixelSize: Theme.small.pixelSize
                font.strikeout: entry.undone === true
                color: Theme.textSecondary
                textFormat: Text.PlainText
            }
        }
    }
    // Where: the branch, and the order it came from, read ahead on intent.
    component LedgerWhere: Column {
        id: where
        property var entry: ({})
        signal orderIntent(string id)
        signal orderRequested(string id)
        spacing: 0
        Accessible.role: Accessible.Cell
        Accessible.name: entry.branch || ""
        // Both at the column's start edge, also for a branch named in Latin letters in Arabic.
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: entry.branch || ""
            font: Theme.small; color: Theme.textPrimary
            elide: Text.ElideRight; textFormat: Text.PlainText
        }
        LinkText {
            objectName: "ledgerOrder"
            anchors.left: parent.left
            // Offered for an order the person may open: one of another branch is not theirs.
            visible: (entry.orderId || "").length > 0 && entry.openable === true
            label: Tr.lang.t("loyalty.viewOrder")
            // Named with the movement's time: every movement of an order has one.
            semanticLabel: Tr.lang.t("named.of", "", { label: label, name: where.entry.when || "" })
            glyph: "receipt"
            small: true
            onIntent: where.orderIntent(where.entry.orderId)
            onActivated: where.orderRequested(where.entry.orderId)
        }
    }
}
