import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The team setup: branch pins, people, shifts and rules, one step at a time,
// with how many are done; the user moves freely between the steps.
DashPageScaffold {
    id: page
    objectName: "teamSetupPage"
    property var shell: null
    title: Tr.lang.t("kelmo.setupTitle")
    subtitle: wizard.ready ? Tr.lang.t("kelmo.setupProgress", "", { n: wizard.doneCount, total: 4 })
                           : Tr.lang.t("kelmo.setupSubtitle")

    SetupWizardModel { id: wizard }

    actions: Component {
        TeamRefreshButton {
            objectName: "setupRefresh"
            visible: gate.open
            busy: wizard.fetching
            onRefreshRequested: wizard.refresh()
        }
    }

    readonly property var step: wizard.currentNumber > 0 ? wizard.steps[wizard.currentNumber - 1] : null

    Column {
        width: parent ? parent.width : 0
        spacing: 16

        TeamPageGate {
            id: gate
            width: parent.width
            capabilities: ["hr.rules.edit"]
            titleKey: "kelmo.setup"
            bodyKey: "kelmo.setupNoAccess"
        }

        Column {
            objectName: "setupLoading"
            visible: gate.open && !wizard.ready && wizard.loadError.length === 0
            width: parent.width
            spacing: 12
            DashSkeleton { width: parent.width; height: 56 }
            DashSkeleton { width: parent.width; height: 240 }
        }

        DashErrorState {
            objectName: "setupError"
            visible: gate.open && !wizard.ready && wizard.loadError.length > 0
            width: parent.width
            title: Tr.lang.t("kelmo.setupLoadError")
            message: wizard.loadError
            canRetry: true
            retrying: wizard.fetching
            onRetry: wizard.retry()
        }

        Column {
            objectName: "setupReady"
            visible: gate.open && wizard.ready
            width: parent.width
            spacing: 16

            // The step bar.
            Row {
                id: stepper
                objectName: "setupSteps"
                width: parent.width
                spacing: 8
                Accessible.role: Accessible.Grouping
                Accessible.name: Tr.lang.t("kelmo.setupSteps")
                Repeater {
                    model: wizard.steps
                    delegate: DashPressable {
                        id: stepButton
                        required property var modelData
                        // Narrow windows put the marker above the texts.
                        readonly property bool wide: page.width >= 640
                        objectName: "setup-step-" + modelData.name
                        width: (stepper.width - 24) / 4
                        height: wide ? 56 : 88
                        Accessible.name: modelData.number + ". " + Tr.lang.t(modelData.label) + ", "
                                         + Tr.lang.t(modelData.done ? "kelmo.setupDone" : "kelmo.setupToDo")
                        Accessible.selected: modelData.current
                        onClicked: wizard.select(modelData.name)
                        Rectangle {
                            anchors.fill: parent
                            radius: 10
                            color: modelData.current ? Theme.alpha(Theme.accent, 0.10) : Theme.transparent
                            border.width: 1
                            border.color: modelData.current ? Theme.accent : Theme.border
                        }
                        Grid {
                            x: stepButton.wide ? 12 : 8
                            width: parent.width - 2 * x
                            anchors.verticalCenter: parent.verticalCenter
                            columns: stepButton.wide ? 2 : 1
                            columnSpacing: 10
                            rowSpacing: 6
                            verticalItemAlignment: Grid.AlignVCenter
                            Rectangle {
                                width: 24; height: 24; radius: 12
                                color: modelData.done ? Theme.success : modelData.current ? Theme.accent : Theme.surfaceSunken
                                DashIcon { visible: modelData.done; anchors.centerIn: parent; name: "check"; size: 14; color: Theme.plainWhite }
                                Text {
                                    visible: !modelData.done
                                    anchors.centerIn: parent
                                    text: modelData.number
                                    textFormat: Text.PlainText
                                    font: Theme.small
                                    color: modelData.current ? Theme.onAccent : Theme.textPrimary
                                }
                            }
                            Column {
                                width: stepButton.wide ? parent.width - 34 : parent.width
                                Text {
                                    width: parent.width
                                    text: Tr.lang.t(modelData.label)
                                    font: modelData.current ? Theme.bodyStrong : Theme.body
                                    color: Theme.textPrimary
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                }
                                Text {
                                    anchors.left: parent.left
                                    text: Tr.lang.t(modelData.done ? "kelmo.setupDone" : "kelmo.setupToDo")
                                    font: Theme.small
                                    color: Theme.textMuted
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
            }

            // Everything done: on to the schedule and the team board.
            DashCard {
                objectName: "setupComplete"
                visible: wizard.complete
                width: parent.width
                Accessible.role: Accessible.AlertMessage
                Row {
                    spacing: 12
                    DashLiveRegion { text: Tr.lang.t("kelmo.setupComplete") }
                    DashIcon { name: "party-popper"; size: 20; color: Theme.success; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: Tr.lang.t("kelmo.setupComplete"); font: Theme.bodyStrong; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
                    DashIntent {
                        onIntent: wizard.warm("/staff/schedule")
                        DashButton { objectName: "setupGoSchedule"; size: Kit.Compact; text: Tr.lang.t("kelmo.setupGoSchedule"); onClicked: wizard.go("/staff/schedule") }
                    }
                    DashIntent {
                        onIntent: wizard.warm("/staff/team")
                        DashButton { objectName: "setupGoTeam"; size: Kit.Compact; variant: Kit.Outline; text: Tr.lang.t("kelmo.setupGoTeam"); onClicked: wizard.go("/staff/team") }
                    }
                }
            }

            DashCard {
                objectName: "setupStepCard"
                width: parent.width
                semanticLabel: page.step ? Tr.lang.t(page.step.title) : ""
                Column {
                    width: parent.width
                    spacing: 12
                    Text { width: parent.width; text: Tr.lang.t("kelmo.setupStepOf", "", { n: wizard.currentNumber, total: 4 }); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    Text { objectName: "setupStepTitle"; width: parent.width; text: page.step ? Tr.lang.t(page.step.title) : ""; font: Theme.title; color: Theme.textPrimary; textFormat: Text.PlainText }
                    // A readable measure: at most 640 wide, from the reading start.
                    Text { anchors.left: parent.left; width: Math.min(parent.width, 640); wrapMode: Text.Wrap; text: page.step ? Tr.lang.t(page.step.hint) : ""; font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText }

                    SetupBranchesStep { visible: wizard.current === "branches"; width: parent.width; wizard: wizard }
                    SetupPeopleStep { visible: wizard.current === "employees"; width: parent.width; wizard: wizard }
                    SetupShiftsStep { visible: wizard.current === "shifts"; width: parent.width; wizard: wizard }
                    SetupRulesStep { visible: wizard.current === "rules"; width: parent.width; wizard: wizard }

                    Rectangle { width: parent.width; height: 1; color: Theme.border }
                    Item {
                        width: parent.width
                        height: 40
                        DashButton {
                            objectName: "setupBack"
                            anchors.left: parent.left
                            visible: wizard.currentNumber > 1
                            variant: Kit.Ghost
                            icon.name: Tr.rightToLeft ? "arrow-right" : "arrow-left"
                            text: wizard.currentNumber > 1 ? Tr.lang.t(wizard.steps[wizard.currentNumber - 2].label) : ""
                            onClicked: wizard.back()
                        }
                        Row {
                            anchors.right: parent.right
                            spacing: 12
                            visible: wizard.currentNumber < 4
                            Text {
                                objectName: "setupComeBack"
                                visible: !wizard.currentDone
                                anchors.verticalCenter: parent.verticalCenter
                                text: Tr.lang.t("kelmo.setupComeBack")
                                font: Theme.small
                                color: Theme.textMuted
                                textFormat: Text.PlainText
                            }
                            DashButton {
                                objectName: "setupNext"
                                variant: wizard.currentDone ? Kit.Primary : Kit.Outline
                                icon.name: Tr.rightToLeft ? "arrow-left" : "arrow-right"
                                text: wizard.currentNumber > 0 && wizard.currentNumber < 4
                                      ? Tr.lang.t("kelmo.setupNext", "", { step: Tr.lang.t(wizard.steps[wizard.currentNumber].label) }) : ""
                                onClicked: wizard.next()
                            }
                        }
                    }
                }
            }
        }
    }
}
