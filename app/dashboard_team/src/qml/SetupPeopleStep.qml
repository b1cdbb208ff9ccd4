import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Who is on the staff already, with a warning for people without a salary,
// and the ways to add one person or many.
Column {
    id: step
    property var wizard
    property var shell: null
    spacing: 16

    Component {
        id: actions
        Row {
            spacing: 8
            DashIntent {
                visible: step.wizard.canCreate
                onIntent: step.wizard.warmPeople()
                DashButton { objectName: "setupAddEmployee"; icon.name: "user-round-plus"; text: Tr.lang.t("kelmo.addEmployee"); onClicked: addDialog.open() }
            }
            DashButton { objectName: "setupImportPeople"; visible: step.wizard.canCreate; variant: Kit.Outline; icon.name: "file-spreadsheet"; text: Tr.lang.t("kelmo.importTitle"); onClicked: importDialog.open() }
            Text { visible: !step.wizard.canCreate; text: Tr.lang.t("kelmo.setupNoCreate"); font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText }
        }
    }

    DashEmptyState {
        objectName: "setupNoPeople"
        visible: step.wizard.peopleCount === 0
        width: parent.width
        icon: "user-round-plus"
        title: Tr.lang.t("kelmo.setupNoEmployees")
        message: Tr.lang.t("kelmo.setupNoEmployeesHint")
        Loader { sourceComponent: actions }
    }

    Text {
        visible: step.wizard.peopleCount > 0
        width: parent.width
        text: step.wizard.peopleText
        font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
    }
    Flow {
        visible: step.wizard.peopleCount > 0
        width: parent.width
        spacing: 6
        Repeater {
            model: step.wizard.chips
            delegate: Rectangle {
                required property string modelData
                height: 28
                width: chip.implicitWidth + 20
                radius: 14
                color: Theme.transparent
                border.width: 1
                border.color: Theme.border
                Text { id: chip; anchors.centerIn: parent; text: parent.modelData; font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText }
            }
        }
        Text {
            objectName: "setupPeopleMore"
            visible: step.wizard.morePeople > 0
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: "+" + step.wizard.morePeople
            font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
        }
    }
    Rectangle {
        objectName: "setupNoSalary"
        visible: step.wizard.peopleCount > 0 && step.wizard.withoutSalary > 0
        width: parent.width
        height: warn.implicitHeight + 24
        radius: 8
        color: Theme.warningSoft
        Accessible.role: Accessible.Grouping
        Row {
            id: warn
            x: 12; y: 12
            spacing: 8
            DashIcon { name: "triangle-alert"; size: 16; color: Theme.warning }
            // Wraps inside the box on a narrow window.
            Text { width: step.width - 24 - 24; wrapMode: Text.Wrap; text: step.wizard.noSalaryText; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
        }
    }
    // At the reading start under the people (the anchor mirrors in Arabic).
    Loader { objectName: "setupPeopleActions"; anchors.left: parent.left; visible: step.wizard.peopleCount > 0; sourceComponent: actions }

    AddEmployeeDialog { id: addDialog }
    ImportPeopleDialog { id: importDialog }
}
