import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The month's three steps (estimate, approved, paid), each done, current or
// waiting, and the sentence saying what to do next.
Rectangle {
    id: card
    property var steps: []
    property string nextStep
    implicitHeight: content.implicitHeight + 32
    radius: 16
    color: Theme.surface
    border.width: 1
    border.color: Theme.divider
    Accessible.name: Tr.lang.t("kelmoOps.payrollSteps")

    Column {
        id: content
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        Row {
            width: parent.width
            Repeater {
                model: card.steps
                delegate: Row {
                    required property var modelData
                    objectName: modelData.state === "current" ? "payrollStepCurrent" : ""
                    width: content.width / 3
                    spacing: 10
                    Accessible.selected: modelData.state === "current"
                    Rectangle {
                        width: 28; height: 28; radius: 14
                        color: modelData.state === "done" ? Theme.success : modelData.state === "current" ? Theme.primary : Theme.transparent
                        border.width: modelData.state === "waiting" ? 1 : 0
                        border.color: Theme.border
                        Accessible.ignored: true
                        DashIcon { anchors.centerIn: parent; visible: modelData.state === "done"; name: "check"; size: 16; color: Theme.onPrimary }
                        Text {
                            anchors.centerIn: parent
                            visible: modelData.state !== "done"
                            text: modelData.number
                            textFormat: Text.PlainText
                            font: Theme.smallStrong
                            color: modelData.state === "current" ? Theme.onPrimary : Theme.textSecondary
                        }
                    }
                    Column {
                        width: parent.width - 38 - 12
                        Text { width: parent.width; text: modelData.title; font: Theme.bodyStrong; color: modelData.state === "waiting" ? Theme.textSecondary : Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                        Text { width: parent.width; text: modelData.caption; font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.divider }
        Text { objectName: "payrollNextStep"; width: parent.width; text: card.nextStep; font: Theme.bodyMedium; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
    }
}
