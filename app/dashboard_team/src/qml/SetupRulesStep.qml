import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The attendance and pay rules as the service has them (or suggests them):
// the late ladder priced on an example salary and four facts, accepted with one press.
Column {
    id: step
    property var wizard
    spacing: 16

    Text {
        width: parent.width
        text: step.wizard.rulesSaved ? Tr.lang.t("kelmo.setupRulesAreSaved") : Tr.lang.t("kelmo.setupRulesSuggested")
        font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
    }

    Rectangle {
        objectName: "setupLadder"
        width: parent.width
        height: ladder.implicitHeight
        radius: 8
        color: Theme.transparent
        border.width: 1
        border.color: Theme.border
        Accessible.role: Accessible.Grouping
        Accessible.name: Tr.lang.t("staff.lateLadder")
        Column {
            id: ladder
            width: parent.width
            Rectangle {
                width: parent.width; height: 36; radius: 8
                color: Theme.surfaceSunken
                Row {
                    x: 12; width: parent.width - 24; anchors.verticalCenter: parent.verticalCenter
                    Text { width: parent.width / 3; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("kelmo.setupLateBy"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                    Text { width: parent.width / 3; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("staff.deduct"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                    Text { width: parent.width / 3; horizontalAlignment: Text.AlignRight; text: Tr.lang.t("kelmo.setupOnSalary"); font: Theme.smallStrong; color: Theme.textSecondary; textFormat: Text.PlainText }
                }
            }
            Text { visible: step.wizard.ladder.length === 0; anchors.left: parent.left; anchors.leftMargin: 12; height: 36; verticalAlignment: Text.AlignVCenter; text: Tr.lang.t("staff.noTiers"); font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText }
            Repeater {
                model: step.wizard.ladder
                delegate: Row {
                    required property var modelData
                    x: 12; width: ladder.width - 24; height: 36
                    // Each cell's text at its column's reading start, as the heads stand.
                    Text { objectName: "setupRungRange"; width: parent.width / 3; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignLeft; text: modelData.range; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                    Text { width: parent.width / 3; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignLeft; text: modelData.cost; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                    Text { width: parent.width / 3; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: modelData.onSalary; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                }
            }
        }
    }

    Grid {
        objectName: "setupFacts"
        // From the reading start (the anchor mirrors in Arabic; the grid's x would not).
        anchors.left: parent.left
        // Two by two (absence beside overtime, pay day beside grace); a line each on a phone.
        columns: Theme.isPhone(Window.window ? Window.window.width : step.width) ? 1 : 2
        columnSpacing: 24
        rowSpacing: 8
        Text { text: Tr.lang.t("kelmo.setupAbsence", "", { n: step.wizard.absenceDays }); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
        Text { text: step.wizard.overtimeOn ? Tr.lang.t("kelmo.setupOtOn") : Tr.lang.t("kelmo.setupOtOff"); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
        Text { text: Tr.lang.t("kelmo.setupPayDay", "", { n: step.wizard.payDay }); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
        Text { text: Tr.lang.t("kelmo.setupGrace"); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
    }

    Row {
        anchors.left: parent.left
        spacing: 8
        DashButton { objectName: "setupSaveRules"; visible: !step.wizard.rulesSaved; enabled: !step.wizard.busy; loading: step.wizard.busy; text: Tr.lang.t("kelmo.setupSaveRules"); onClicked: step.wizard.saveRules() }
        // Resting on it or reaching it by Tab reads the rules page ahead.
        DashIntent {
            onIntent: step.wizard.warm("/staff/rules")
            DashButton {
                objectName: "setupOpenRules"
                variant: step.wizard.rulesSaved ? Kit.Primary : Kit.Outline
                text: step.wizard.rulesSaved ? Tr.lang.t("kelmo.setupOpenRules") : Tr.lang.t("kelmo.setupAdjustRules")
                onClicked: step.wizard.go("/staff/rules")
            }
        }
    }
}
