import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// One line of an audit trail's card: its head (the label, then what the
// card's kind adds beside it: the items given to the line), the detail under
// it, what the kind adds under that (`notes`), and the amount at the far side.
// Each kind of card makes its lines with only its own parts, so a breakdown's
// line carries nothing for a history's or a discount entry's.
Column {
    id: line
    required property int index
    // The card's kind, where the line's group starts in the card, and the
    // line's record (read by place: a list handed to a Repeater would be
    // copied whole for it, every field of every line).
    property string type: ""
    property int first: 0
    property var row: ({})
    default property alias headParts: head.data
    property alias notes: lines.data
    // The line's place in the whole card.
    readonly property int at: first + index
    width: parent ? parent.width : 0
    spacing: 0
    Rectangle { width: parent.width; height: line.at > 0 ? 1 : 0; color: Theme.divider }
    Item {
        id: lineBox
        width: parent.width
        // A history row narrower than 560 puts its amount change under its lines.
        readonly property bool under: line.type === "history" && width < 560 && amount.text.length > 0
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
                id: head
                width: parent.width
                spacing: 8
                // Cut short, the whole text shows in a hover or hold hint.
                PalvoClippedText {
                    objectName: "legalRowLabel"
                    width: Math.min(implicitWidth, lines.width)
                    text: line.type === "history" ? line.row.name
                          : line.type === "entries" ? line.row.order : line.row.label
                    font: Theme.bodyMedium
                    color: Theme.textPrimary
                }
            }
            Text {
                width: parent.width
                objectName: "legalRowDetail"
                text: line.type === "breakdown" ? line.row.events : line.row.detail
                font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        Text {
            id: amount
            anchors.right: parent.right
            anchors.verticalCenter: lineBox.under ? undefined : parent.verticalCenter
            y: lineBox.under ? lines.y + lines.height + 4 : 0
            text: line.type === "history" ? line.row.change : line.row.amount
            font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText
        }
    }
}
