import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// One card of an audit trail: a breakdown (label, events, amount), the
// history of deduction changes, or the discount entries, one row each.
Rectangle {
    id: frame
    property var card: ({})
    // The page's scrolling view, and where the card stands in it at the least.
    property Flickable view: null
    property real viewTop: 0
    readonly property var rows: card.rows || []
    implicitHeight: content.implicitHeight + 40
    radius: 16
    color: Theme.surface; border.color: Theme.border

    Column {
        id: content
        x: 20; y: 20
        width: frame.width - 40
        spacing: 8
        Row {
            anchors.left: parent.left
            spacing: 8
            DashIcon { name: frame.card.icon || ""; size: 16; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: frame.card.title || ""
                font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Text {
            objectName: "legalNothingRecorded"
            visible: frame.rows.length === 0
            text: Tr.lang.t("reports.legal.empty")
            font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
            anchors.left: parent.left
        }
        // The lines in groups of ten, each group made at once when it stands in
        // view and the others between the frames after the card: a long trail
        // (two hundred discount entries) then costs the card twenty placeholders,
        // not a placeholder a line. A line is never shorter than its padding and
        // two lines of text; counted at that from the card's top, a group in
        // view is never left for later.
        Repeater {
            model: Math.ceil(frame.rows.length / 10)
            delegate: DashLater {
                id: group
                required property int index
                readonly property int first: group.index * 10
                readonly property int count: Math.min(10, frame.rows.length - group.first)
                width: content.width
                view: frame.view
                viewTop: frame.viewTop + group.first * 40
                restingHeight: group.count * 57 + (group.count - 1) * 8
                sourceComponent: Column {
                    width: group.width
                    spacing: 8
                    Repeater {
                        model: frame.rows.slice(group.first, group.first + group.count)
                        delegate: Column {
                            id: line
                            required property var modelData
                            required property int index
                            // The line's place in the whole card.
                            readonly property int at: group.first + line.index
                            width: group.width
                            spacing: 0
                            Rectangle { width: parent.width; height: line.at > 0 ? 1 : 0; color: Theme.divider }
                            Item {
                                id: lineBox
                                width: parent.width
                                // A history row narrower than 560 puts its amount change under its lines.
                                readonly property bool under: frame.card.type === "history" && width < 560 && amount.text.length > 0
                                implicitHeight: lines.implicitHeight + 20 + (under ? amount.implicitHeight + 4 : 0)
                                Column {
                                    id: lines
                                    anchors.left: parent.left
                                    // Its width bound rather than anchored: anchors hold only once
                                    // the column is complete, after its texts were laid out, and
                                    // they would be laid out again at the width the anchors give.
                                    width: lineBox.under ? lineBox.width : lineBox.width - amount.width - 12
                                    anchors.verticalCenter: lineBox.under ? undefined : parent.verticalCenter
                                    y: lineBox.under ? 10 : 0
                                    spacing: 2
                                    // The head line: the label, or the name with the action, or the order with its kind.
                                    Flow {
                                        width: parent.width
                                        spacing: 8
                                        // Cut short, the whole text shows in a hover or hold hint.
                                        PalvoClippedText {
                                            objectName: "legalRowLabel"
                                            width: Math.min(implicitWidth, lines.width)
                                            text: frame.card.type === "history" ? line.modelData.name
                                                  : frame.card.type === "entries" ? line.modelData.order : line.modelData.label
                                            font: Theme.bodyMedium
                                            color: Theme.textPrimary
                                        }
                                        // The parts of one kind of card only: made on the rows that show them.
                                        Loader {
                                            active: frame.card.type === "history"
                                            visible: active
                                            sourceComponent: DashBadge { label: line.modelData.action || "" }
                                        }
                                        Loader {
                                            active: frame.card.type === "entries"
                                            visible: active
                                            sourceComponent: Text {
                                                text: [line.modelData.kind, line.modelData.preset].filter(t => t && t.length).join(" · ")
                                                font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
                                            }
                                        }
                                        Loader {
                                            active: frame.card.type === "entries" && (line.modelData.bps || "").length > 0
                                            visible: active
                                            sourceComponent: Text {
                                                text: line.modelData.bps || ""
                                                font: Theme.monoMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                                            }
                                        }
                                        Loader {
                                            active: frame.card.type === "entries" && line.modelData.flagged === true
                                            visible: active
                                            sourceComponent: DashBadge { label: Tr.lang.t("reports.legal.flagged"); tone: Theme.Danger }
                                        }
                                    }
                                    Text {
                                        width: parent.width
                                        objectName: "legalRowDetail"
                                        text: frame.card.type === "breakdown" ? line.modelData.events : line.modelData.detail
                                        font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    Loader {
                                        active: frame.card.type === "history" && (line.modelData.reason || "").length > 0
                                        visible: active
                                        width: parent.width
                                        sourceComponent: Text {
                                            objectName: "legalHistoryReason"
                                            width: parent.width
                                            text: line.modelData.reason || ""
                                            font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            // At the page's reading start whatever the script of the reason
                                            // (the mirrored layout turns the left into the right).
                                            horizontalAlignment: Text.AlignLeft
                                        }
                                    }
                                }
                                Text {
                                    id: amount
                                    anchors.right: parent.right
                                    anchors.verticalCenter: lineBox.under ? undefined : parent.verticalCenter
                                    y: lineBox.under ? lines.y + lines.height + 4 : 0
                                    text: frame.card.type === "history" ? line.modelData.change : line.modelData.amount
                                    font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
