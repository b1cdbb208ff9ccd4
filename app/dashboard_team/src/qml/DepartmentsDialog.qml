import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The organisation's departments with their head counts and managers: add
// one by name, delete one (after a question; the service refuses one that
// people still work in and says how many).
TeamDialogFrame {
    id: dialog
    objectName: "departmentsDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    maxWidth: 512

    DepartmentsModel { id: form }

    DashConfirmDialog {
        id: confirmDelete
        objectName: "departmentDeleteConfirm"
        property string departmentId
        confirmLabel: Tr.lang.t("common.delete")
        message: Tr.lang.t("staff.deleteDepartmentHint")
        destructive: true
        function ask(id, name) {
            departmentId = id
            title = Tr.lang.t("staff.deleteDepartmentTitle", "", { name: name })
            open()
        }
        onAnswered: (yes) => { if (yes) form.remove(departmentId) }
    }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 12
        readonly property real inner: width - 48

        Row {
            width: parent.inner
            spacing: 8
            Text { id: dialogTitle; width: parent.width - 48; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("staff.departments"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText; elide: Text.ElideRight }
            Item { width: 32; height: 32 }  // the dialog frame's close mark stands here
        }
        Row {
            visible: form.canManage
            width: parent.inner
            spacing: 8
            DashTextField {
                objectName: "departmentName"
                width: parent.width - addButton.width - 8
                label: Tr.lang.t("staff.newDepartment")
                placeholder: Tr.lang.t("staff.newDepartment")
                value: form.name
                onChanged: (text) => form.name = text
                onSubmitted: form.add()
            }
            DashIconButton {
                id: addButton
                objectName: "departmentAdd"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                icon.name: "plus"
                iconSize: 16
                variant: Kit.Primary
                label: Tr.lang.t("staff.addDepartment")
                enabled: !form.saving && form.name.trim().length > 0
                onClicked: form.add()
            }
        }
        DashErrorState {
            objectName: "departmentsError"
            visible: form.listState === "failed"
            width: parent.inner
            message: form.loadError
            canRetry: true
            retrying: form.retrying
            onRetry: form.retry()
        }
        Column {
            visible: form.listState === "loading"
            width: parent.inner
            spacing: 12
            Repeater {
                model: 3
                DashSkeleton { width: parent.width; height: 64 }
            }
        }
        Text {
            visible: form.listState === "ready" && form.departments.length === 0
            width: parent.inner
            text: Tr.lang.t("staff.noDepartments")
            font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
        }
        Column {
            visible: form.listState === "ready"
            width: parent.inner
            spacing: 8
            Repeater {
                model: form.departments
                delegate: DashCard {
                    id: card
                    required property var modelData
                    objectName: "department-" + modelData.id
                    width: parent.width
                    insets: 12
                    Column {
                        width: card.width - 2 * card.insets
                        spacing: 4
                        Row {
                            width: parent.width
                            spacing: 8
                            Text {
                                width: parent.width - count.width - (remove.visible ? remove.width + 8 : 0) - 8
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.name
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                                font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                            }
                            DashBadge { id: count; anchors.verticalCenter: parent.verticalCenter; label: modelData.count }
                            DashIconButton {
                                id: remove
                                objectName: "departmentDelete-" + modelData.id
                                visible: form.canDelete
                                anchors.verticalCenter: parent.verticalCenter
                                icon.name: "trash-2"
                                iconSize: 16
                                color: Theme.danger
                                label: Tr.lang.t("common.delete")
                                onClicked: confirmDelete.ask(modelData.id, modelData.name)
                            }
                        }
                        Text {
                            visible: modelData.managedBy.length > 0
                            width: parent.width
                            text: modelData.managedBy
                            horizontalAlignment: Text.AlignLeft
                            font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
        DashActionRow {
            width: parent.inner
            DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.close"); onClicked: dialog.close() }
        }
    }
}
