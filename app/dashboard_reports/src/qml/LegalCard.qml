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
                        model: group.count
                        delegate: frame.card.type === "history" ? historyLine
                                : frame.card.type === "entries" ? entryLine : plainLine
                    }
                    // A breakdown's line: its label, events and amount alone.
                    Component { id: plainLine; LegalLine { id: plain; type: frame.card.type; first: group.first; row: frame.rows[plain.at] || ({}) } }
                    // A deduction change: the action beside the name, its reason under the detail.
                    Component {
                        id: historyLine
                        LegalLine {
                            id: change
                            type: "history"
                            first: group.first
                            row: frame.rows[change.at] || ({})
                            DashBadge { label: change.row.action || "" }
                            notes: Text {
                                objectName: "legalHistoryReason"
                                visible: text.length > 0
                                width: parent.width
                                text: change.row.reason || ""
                                font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                // At the page's reading start whatever the script of the reason
                                // (the mirrored layout turns the left into the right).
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                    // A discount entry: its kind and preset, its rate and whether it was flagged.
                    Component {
                        id: entryLine
                        LegalLine {
                            id: entry
                            type: "entries"
                            first: group.first
                            row: frame.rows[entry.at] || ({})
                            Text {
                                readonly property string kind: entry.row.kind || ""
                                readonly property string preset: entry.row.preset || ""
                                text: kind.length > 0 && preset.length > 0 ? kind + " · " + preset : kind + preset
                                font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
                            }
                            Text {
                                visible: text.length > 0
                                text: entry.row.bps || ""
                                font: Theme.monoMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                            }
                            // Made only on a flagged entry: most are not.
                            Loader {
                                active: entry.row.flagged === true
                                visible: active
                                sourceComponent: DashBadge { label: Tr.lang.t("reports.legal.flagged"); tone: Theme.Danger }
                            }
                        }
                    }
                }
            }
        }
    }
}
