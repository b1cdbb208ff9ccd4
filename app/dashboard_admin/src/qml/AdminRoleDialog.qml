import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// Creates a role or renames one.
DashDialog {
    id: dialog
    objectName: "adminRoleDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    property string roleId
    signal savedRole(string id)

    maxWidth: 512
    onAboutToShow: form.roleId = dialog.roleId

    RoleDialogModel {
        id: form
        onSaved: (id) => { dialog.close(); dialog.savedRole(id) }
    }

    contentItem: Column {
        // The overlay is outside the page: the dialog mirrors itself in Arabic.
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 16
        Text {
            id: dialogTitle
            width: parent.width - 48
            text: form.renaming ? Tr.lang.t("access.renameRole") : Tr.lang.t("access.newRole")
            font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
        }
        DashFormField {
            width: parent.width - 48
            label: Tr.lang.t("access.nameEn")
            error: form.errors["nameEn"] || ""
            DashTextInput {
                objectName: "role-name-en"
                width: parent.width
                value: form.nameEn
                textDirection: Kit.LeftToRight
                onEdited: (text) => form.nameEn = text
                onSubmitted: form.save()
            }
        }
        DashFormField {
            width: parent.width - 48
            label: Tr.lang.t("access.nameAr")
            error: form.errors["nameAr"] || ""
            DashTextInput {
                objectName: "role-name-ar"
                width: parent.width
                value: form.nameAr
                textDirection: Kit.RightToLeft
                onEdited: (text) => form.nameAr = text
                onSubmitted: form.save()
            }
        }
        DashFormField {
            visible: !form.renaming
            width: parent.width - 48
            label: Tr.lang.t("access.kind")
            DashSelect {
                objectName: "role-kind"
                width: parent.width
                options: form.kindOptions
                value: form.kind
                onChanged: (v) => form.kind = v
            }
        }
        DashFormField {
            visible: !form.renaming
            width: parent.width - 48
            label: Tr.lang.t("access.copyFrom")
            DashSelect {
                objectName: "role-copy-from"
                width: parent.width
                options: form.copyOptions
                value: form.copyFrom
                onChanged: (v) => form.copyFrom = v
            }
        }
        // At the reading end, as in every other dialog.
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 24
            spacing: 8
            DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
            DashButton { objectName: "role-submit"; text: Tr.lang.t("common.save"); loading: form.saving; enabled: !form.saving; onClicked: form.save() }
        }
    }
}
