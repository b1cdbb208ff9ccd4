import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The organisation's departments with their head counts: add one by name,
// remove one nobody works in any more.
TeamDialogFrame {
    id: dialog
    objectName: "departmentsDialog"
    maxWidth: 480

    DepartmentsModel { id: form }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 14
        readonly property real inner: width - 48

        Column {
            width: parent.inner
            spacing: 4
            Text { width: parent.width; text: Tr.lang.t("staff.departments"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("staff.departmentsHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
        }
        Row {
            visible: form.canManage
            width: parent.inner
            spacing: 8
            DashTextField {
                objectName: "departmentName"
                width: parent.width - addButton.width - 8
                placeholder: Tr.lang.t("staff.departmentName")
                value: form.name
                errorText: form.errors.name ? form.errors.name : ""
                onChanged: (text) => form.name = text
                onSubmitted: form.add()
            }
            DashButton { id: addButton; objectName: "departmentAdd"; icon.name: "plus"; text: Tr.lang.t("common.add"); loading: form.saving; onClicked: form.add() }
        }
        Text {
            visible: form.departments.length === 0
            width: parent.inner
            text: Tr.lang.t("staff.noDepartments")
            font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
        }
        Column {
            width: parent.inner
            Repeater {
                model: form.departments
                delegate: Item {
                    required property var modelData
                    width: parent.width
                    height: 44
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        Text { text: modelData.name; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                        Text { text: modelData.count; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    }
                    DashIconButton {
                        visible: form.canManage && modelData.empty
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        icon.name: "trash-2"
                        label: Tr.lang.t("common.remove")
                        onClicked: form.remove(modelData.id)
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                }
            }
        }
        Row {
            layoutDirection: Qt.RightToLeft
            width: parent.inner
            DashButton { variant: Kit.Outline; text: Tr.lang.t("common.close"); onClicked: dialog.close() }
        }
    }
}
