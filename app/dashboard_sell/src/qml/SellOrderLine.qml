import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// One line of an order: what was sold, at what price and cost, its reward,
// deal or combo part, add-ons, options and notes, what staff were given and,
// on demand, the ingredients it took from stock with their cost.
Item {
    id: line
    // {id, name, size, reward, staffDrink, details, addons, optionals, notes,
    //  total, cost, inCombo, last, staff, ingredients, ingredientsTitle}
    property var row: ({})
    property bool open: false
    readonly property real indent: row.inCombo ? 12 : 0
    objectName: "order-line-" + (row.id || "")
    implicitHeight: card.implicitHeight + (row.last ? 0 : 9)

    // A part of a combo hangs under its header with a rule along its start edge.
    Rectangle { visible: row.inCombo === true; x: 4; width: 2; height: card.implicitHeight; color: Theme.divider }

    Column {
        id: card
        x: line.indent
        width: line.width - line.indent
        spacing: 6
        Item {
            width: parent.width
            height: Math.max(head.implicitHeight, money.implicitHeight)
            // The line read as one: what was sold and all that is said of it, its total and its cost.
            Accessible.role: Accessible.StaticText
            Accessible.name: {
                const sep = Kit.lang.text("common.listSeparator")
                const what = [(line.row.name || "") + ((line.row.size || "").length > 0 ? " (" + line.row.size + ")" : ""),
                              line.row.reward === true ? Tr.lang.t("orders.reward") : "",
                              line.row.staffDrink === true ? Tr.lang.t("orders.staffDrink") : ""]
                             .concat(line.row.details || [], line.row.addons || [], line.row.optionals || [], [line.row.notes || ""])
                             .filter(part => part.length > 0).join(sep)
                const total = (line.row.total || "").length > 0 ? Kit.lang.text("common.captioned", { label: what, value: line.row.total }) : what
                return (line.row.cost || "").length > 0 ? total + sep + line.row.cost : total
            }
            Column {
                id: head
                anchors.left: parent.left
                width: parent.width - money.width - 12
                spacing: 3
                Flow {
                    width: parent.width
                    spacing: 6
                    Text { text: line.row.name || ""; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                    Text { visible: (line.row.size || "").length > 0; text: "(" + line.row.size + ")"; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                    DashStatusPill { visible: line.row.reward === true; compact: true; tone: Theme.Success; label: Tr.lang.t("orders.reward") }
                    DashStatusPill { visible: line.row.staffDrink === true; compact: true; tone: Theme.Info; icon: "cup-soda"; label: Tr.lang.t("orders.staffDrink") }
                }
                Repeater {
                    model: line.row.details || []
                    delegate: Text { required property var modelData; width: head.width; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft; text: modelData; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                }
                Repeater {
                    model: line.row.addons || []
                    delegate: Text { required property var modelData; leftPadding: 12; width: head.width; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft; text: modelData; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                }
                Flow {
                    visible: (line.row.optionals || []).length > 0
                    width: parent.width
                    spacing: 4
                    Repeater {
                        model: line.row.optionals || []
                        delegate: DashBadge { required property var modelData; label: modelData }
                    }
                }
                Text {
                    visible: (line.row.notes || "").length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    text: line.row.notes || ""
                    font.italic: true; font.pixelSize: Theme.small.pixelSize
                    color: Theme.textSecondary; textFormat: Text.PlainText
                }
            }
            Column {
                id: money
                anchors.right: parent.right
                spacing: 2
                Text {
                    anchors.right: parent.right
                    text: line.row.total || ""
                    font: line.row.inCombo ? Theme.font("mono", 14) : Theme.font("monoMedium", 14)
                    color: line.row.inCombo ? Theme.textSecondary : Theme.textPrimary
                    textFormat: Text.PlainText
                }
                Text {
                    anchors.right: parent.right
                    text: line.row.cost || ""
                    font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                }
            }
        }

        // A staff drink: the normal price, what staff were given, what was charged.
        Rectangle {
            objectName: "staff-line-" + (line.row.id || "")
            visible: (line.row.staff || []).length > 0
            width: parent.width
            height: visible ? staffRows.implicitHeight + 16 : 0
            radius: 8
            color: Theme.colors.toneSoft(Theme.Info)
            Column {
                id: staffRows
                x: 10; y: 8
                width: parent.width - 20
                Repeater {
                    model: line.row.staff || []
                    delegate: Item {
                        required property var modelData
                        width: staffRows.width
                        height: 22
                        Accessible.role: Accessible.StaticText
                        Accessible.name: Kit.lang.text("common.captioned", { label: modelData.label, value: modelData.value })
                        Text { anchors.left: parent.left; anchors.right: staffValue.left; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft; text: modelData.label; font: modelData.strong ? Theme.bodyStrong : Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                        Text { id: staffValue; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: modelData.value; font: modelData.strong ? Theme.font("monoMedium", 13) : Theme.font("mono", 13); color: Theme.textPrimary; textFormat: Text.PlainText }
                    }
                }
            }
        }

        // The stock the line took, folded until asked for.
        Column {
            visible: (line.row.ingredients || []).length > 0
            width: parent.width
            Rectangle { width: parent.width; height: 1; color: Theme.divider }
            // Reached by Tab and opened with Enter or Space as by a press.
            DashPressable {
                objectName: "ingredients-" + (line.row.id || "")
                width: parent.width
                implicitHeight: 44
                semanticLabel: line.row.ingredientsTitle || ""
                expandable: true
                expanded: line.open
                focusRingInside: true
                onClicked: line.open = !line.open
                contentItem: Item {
                    // From the reading edge: the right one in Arabic.
                    Row {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        DashIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: line.open ? "chevron-down" : Kit.lang.forwardChevron()
                            size: 14
                        }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: line.row.ingredientsTitle || ""; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                    }
                }
            }
            Repeater {
                model: line.open ? line.row.ingredients : []
                delegate: Item {
                    required property var modelData
                    width: card.width
                    height: 22
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Kit.lang.text("common.captioned", { label: modelData.text, value: modelData.cost })
                    Text { anchors.left: parent.left; anchors.right: ingredientCost.left; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft; text: modelData.text; font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                    Text { id: ingredientCost; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: modelData.cost; font: Theme.font("mono", 12); color: Theme.textSecondary; textFormat: Text.PlainText }
                }
            }
        }
    }
    Rectangle { visible: !line.row.last; anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
}
