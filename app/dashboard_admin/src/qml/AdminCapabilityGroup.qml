import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// One area's capabilities for the chosen role: a switch per capability, the
// always-on badge for those the role's kind always holds, and the limits
// button beside a granted capability that takes limits.
DashCard {
    id: card
    property var group
    property var roles
    property var limitsPopover
    // The page's scrolling view and where the card stands in it at the least:
    // the rows in view are made with the card, the rest (when `ahead`)
    // between the frames after it, or as they come into view.
    property Flickable view: null
    property real viewTop: 0
    property bool ahead: true
    // The controls sit under each capability's text on a narrow card.
    property bool stacked: width < 520
    // Where each row stands in the card at the least: below the inset and
    // heading, each row above it its padding and the taller of its line and
    // its control (a switch; the always-on badge of a core capability is lower).
    readonly property var rowTops: {
        const tops = []
        let y = 40
        for (const row of (group ? group.rows : [])) {
            tops.push(y)
            y += row.core ? 40 : 60
        }
        return tops
    }
    objectName: "caps-group-" + (group ? group.area : "")

    // The card's inner width from the card itself: its holder takes its size
    // only once everything in it is made, and each text would be laid out
    // once at no width and again at its own.
    Column {
        width: card.width - 2 * card.insets
        spacing: 0
        Text {
            width: parent.width
            bottomPadding: 8
            text: card.group ? card.group.label : ""
            font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        // By count: another role, or a switch turned, changes the rows'
        // values, not the rows.
        Repeater {
            model: card.group ? card.group.rows.length : 0
            delegate: DashLater {
                id: rowLater
                required property int index
                width: parent ? parent.width : 0
                view: card.view
                viewTop: card.viewTop + (card.rowTops[index] || 40)
                ahead: card.ahead
                restingHeight: 61
                sourceComponent: Column {
                    id: capRow
                    readonly property int index: rowLater.index
                    // Taken once per row and change: reading the model's row anew
                    // for each binding would make a new script object every time.
                    readonly property var modelData: card.group.rows[index]
                        || ({ key: "", label: "", hint: "", core: false, limitable: false, limited: false, locked: false, granted: false })
                    width: parent.width
                    Rectangle { visible: capRow.index > 0; width: parent.width; height: 1; color: Theme.divider }
                    Item {
                        width: parent.width
                        height: card.stacked ? texts.implicitHeight + controls.implicitHeight + 8 + 16
                                             : Math.max(texts.implicitHeight, controls.implicitHeight) + 16
                        Column {
                            id: texts
                            anchors.left: parent.left
                            y: card.stacked ? 8 : (parent.height - implicitHeight) / 2
                            width: card.stacked ? parent.width : parent.width - controls.width - 16
                            spacing: 2
                            Text { width: parent.width; text: capRow.modelData.label; font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                            Text { visible: capRow.modelData.hint.length > 0; width: parent.width; text: capRow.modelData.hint; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                        }
                        // Beside the text, or on a narrow card under it at the end.
                        Row {
                            id: controls
                            anchors.right: parent.right
                            y: card.stacked ? texts.y + texts.implicitHeight + 8 : (parent.height - height) / 2
                            spacing: 8
                            // The badge and the limits button are made only on the rows
                            // that show them: most rows show neither.
                            Loader {
                                active: capRow.modelData.core
                                visible: active
                                anchors.verticalCenter: parent.verticalCenter
                                sourceComponent: DashStatusPill { compact: true; icon: "lock"; label: Tr.lang.t("access.alwaysOn"); tone: Theme.Success }
                            }
                            Loader {
                                active: !capRow.modelData.core && capRow.modelData.limitable
                                visible: active
                                anchors.verticalCenter: parent.verticalCenter
                                sourceComponent: AdminLimitsButton {
                                    capability: capRow.modelData.key
                                    capabilityLabel: capRow.modelData.label
                                    limited: capRow.modelData.limited
                                    locked: capRow.modelData.locked
                                    popover: card.limitsPopover
                                }
                            }
                            DashSwitch {
                                objectName: "grant-" + capRow.modelData.key
                                visible: !capRow.modelData.core
                                anchors.verticalCenter: parent.verticalCenter
                                value: capRow.modelData.granted
                                label: capRow.modelData.label
                                changeable: !capRow.modelData.locked
                                onChanged: (on) => card.roles.setGrant(capRow.modelData.key, on)
                            }
                        }
                    }
                }
            }
        }
    }
}
