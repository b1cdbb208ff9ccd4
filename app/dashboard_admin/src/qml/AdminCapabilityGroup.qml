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
    objectName: "caps-group-" + (group ? group.area : "")

    Column {
        width: parent.width
        spacing: 0
        Text {
            width: parent.width
            bottomPadding: 8
            text: card.group ? card.group.label : ""
            font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText
            Accessible.role: Accessible.Heading
        }
        Repeater {
            model: card.group ? card.group.rows : []
            delegate: Column {
                width: parent.width
                Rectangle { visible: index > 0; width: parent.width; height: 1; color: Theme.divider }
                Item {
                    width: parent.width
                    height: Math.max(texts.implicitHeight, controls.implicitHeight) + 16
                    Column {
                        id: texts
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - controls.width - 16
                        spacing: 2
                        Text { width: parent.width; text: modelData.label; font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                        Text { visible: modelData.hint.length > 0; width: parent.width; text: modelData.hint; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    }
                    Row {
                        id: controls
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        DashStatusPill { visible: modelData.core; compact: true; icon: "lock"; label: Tr.lang.t("access.alwaysOn"); tone: Theme.Success; anchors.verticalCenter: parent.verticalCenter }
                        AdminLimitsButton {
                            visible: !modelData.core && modelData.limitable
                            anchors.verticalCenter: parent.verticalCenter
                            capability: modelData.key
                            limited: modelData.limited
                            locked: modelData.locked
                            roles: card.roles
                        }
                        DashSwitch {
                            objectName: "grant-" + modelData.key
                            visible: !modelData.core
                            anchors.verticalCenter: parent.verticalCenter
                            value: modelData.granted
                            label: modelData.label
                            changeable: !modelData.locked
                            onChanged: (on) => card.roles.setGrant(modelData.key, on)
                        }
                    }
                }
            }
        }
    }
}
