import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// How evenly the month's nights fall, by gender and by branch, with the past audits.
Rectangle {
    id: card
    objectName: "fairness-card"
    property string month
    implicitHeight: body.implicitHeight + 32
    radius: 16
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    FairnessCardModel { id: fair; month: card.month }

    // One row of a table: read as a row of its cells (or of its column headers).
    component TableRow: Row {
        id: tr
        Accessible.role: Accessible.Row
        property var cells: []
        // Each cell as a reader says it (the figures without their marks).
        property var said: cells
        property bool head: false
        property var widths: [1.4, 1, 1, 1, 1]
        readonly property real unit: width / widths.reduce((a, b) => a + b, 0)
        height: 32
        Repeater {
            model: tr.cells.length
            delegate: Text {
                required property int index
                width: tr.unit * tr.widths[index]
                height: 32
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                text: tr.cells[index]
                font: tr.head ? Theme.smallStrong : Theme.body
                color: tr.head ? Theme.textSecondary : Theme.textPrimary
                textFormat: Text.PlainText
                elide: Text.ElideRight
                Accessible.role: tr.head ? Accessible.ColumnHeader : Accessible.Cell
                Accessible.name: tr.said[index] || ""
            }
        }
    }

    Column {
        id: body
        x: 16; y: 16
        width: parent.width - 32
        spacing: 16

        Column {
            width: parent.width
            spacing: 4
            Row {
                anchors.left: parent.left
                spacing: 8
                Accessible.role: Accessible.Heading
                Accessible.name: Tr.lang.t("kelmo.fairnessTitle")
                DashIcon { name: "scale"; size: 14; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                Text { text: Tr.lang.t("kelmo.fairnessTitle"); font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            }
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.fairnessHint"); font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
        }

        Text { visible: fair.monthState === "error"; width: parent.width; wrapMode: Text.Wrap; text: fair.monthError; font: Theme.body; color: Theme.errorText; textFormat: Text.PlainText }
        DashSkeleton { visible: fair.monthState === "loading"; width: parent.width; height: 96; radius: 8 }
        Column {
            objectName: "fairness-genders"
            visible: fair.monthState === "ready"
            width: parent.width
            // Read as a table: its heads, then each gender's row of cells.
            Accessible.role: Accessible.Table
            Accessible.name: Tr.lang.t("kelmo.byGender")
            TableRow { width: parent.width; head: true; cells: [Tr.lang.t("kelmo.gender"), Tr.lang.t("kelmo.people"), Tr.lang.t("kelmo.willing"), Tr.lang.t("kelmo.shifts"), Tr.lang.t("kelmo.nightShifts")] }
            Repeater {
                model: fair.genders
                delegate: Column {
                    required property var modelData
                    width: parent.width
                    Rectangle { width: parent.width; height: 1; color: Theme.divider }
                    TableRow { width: parent.width; cells: modelData.cells; said: modelData.said }
                }
            }
        }
        Text { visible: fair.monthState === "ready"; width: parent.width; wrapMode: Text.Wrap; text: fair.decisionLine; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
        Column {
            visible: fair.monthState === "ready" && fair.branches.length > 0
            width: parent.width
            spacing: 8
            Text { anchors.left: parent.left; text: Tr.lang.t("kelmo.byBranch"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText; Accessible.role: Accessible.Heading; Accessible.name: text }
            Column {
                objectName: "fairness-branches"
                width: parent.width
                // Read as a table: its five heads, then each branch's row of five cells.
                Accessible.role: Accessible.Table
                Accessible.name: Tr.lang.t("kelmo.byBranch")
                readonly property var widths: [1.4, 1, 1, 1, 1.6]
                readonly property real unit: width / 6
                // The head is laid out as the rows are, with a head over the state
                // column that shows no words (its pills say what they are) and
                // reads as the column's name: right to left both start at the right edge.
                Row {
                    Accessible.role: Accessible.Row
                    TableRow { Accessible.ignored: true; width: parent.parent.width - parent.parent.unit * 1.6; widths: [1.4, 1, 1, 1]; head: true; cells: [Tr.lang.t("kelmo.branch"), Tr.lang.t("kelmo.gapPoints"), Tr.lang.t("kelmo.accepted"), Tr.lang.t("kelmo.byDefaultDecided")] }
                    Item { width: parent.parent.unit * 1.6; height: 32; Accessible.role: Accessible.ColumnHeader; Accessible.name: Tr.lang.t("kelmo.state") }
                }
                Repeater {
                    model: fair.branches
                    delegate: Column {
                        id: branchRow
                        required property var modelData
                        width: parent.width
                        readonly property real unit: width / 6
                        Rectangle { width: parent.width; height: 1; color: Theme.divider }
                        Row {
                            Accessible.role: Accessible.Row
                            TableRow { Accessible.ignored: true; width: branchRow.width - branchRow.unit * 1.6; widths: [1.4, 1, 1, 1]; cells: branchRow.modelData.cells; said: branchRow.modelData.said }
                            Item {
                                width: branchRow.unit * 1.6
                                height: 32
                                Accessible.role: Accessible.Cell
                                Accessible.name: branchRow.modelData.state || ""
                                Row {
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 4
                                    DashStatusPill { visible: branchRow.modelData.flagged; compact: true; tone: Theme.Danger; label: Tr.lang.t("kelmo.flagged") }
                                    DashStatusPill { visible: branchRow.modelData.frozen; compact: true; tone: Theme.Warning; label: Tr.lang.t("kelmo.frozen") }
                                }
                            }
                        }
                    }
                }
            }
        }

        Column {
            width: parent.width
            spacing: 8
            Text { anchors.left: parent.left; text: Tr.lang.t("kelmo.audits"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText; Accessible.role: Accessible.Heading; Accessible.name: text }
            Text { visible: fair.auditsState === "error"; width: parent.width; wrapMode: Text.Wrap; text: fair.auditsError; font: Theme.body; color: Theme.errorText; textFormat: Text.PlainText }
            DashSkeleton { visible: fair.auditsState === "loading"; width: parent.width; height: 32; radius: 8 }
            Text { anchors.left: parent.left; visible: fair.auditsState === "ready" && fair.audits.length === 0; text: Tr.lang.t("kelmo.noAudits"); font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
            Column {
                objectName: "fairness-audits"
                visible: fair.auditsState === "ready" && fair.audits.length > 0
                width: parent.width
                Accessible.role: Accessible.Grouping
                Accessible.name: Tr.lang.t("kelmo.audits")
                Repeater {
                    model: fair.audits
                    delegate: Column {
                        required property var modelData
                        width: parent.width
                        Rectangle { width: parent.width; height: 1; color: Theme.divider }
                        Item {
                            width: parent.width
                            height: 36
                            // At the start edge (the right one in Arabic), clear of the pill at the end.
                            Row {
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 12
                                Text { text: modelData.branch; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                                Text { text: modelData.month; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                                Text { text: modelData.gap; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                            }
                            DashStatusPill {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                compact: true
                                tone: modelData.flagged ? Theme.Danger : Theme.Success
                                label: modelData.flagged ? Tr.lang.t("kelmo.flagged") : Tr.lang.t("kelmo.fair")
                            }
                        }
                    }
                }
            }
        }
    }
}
