import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// A new organisation with its first branch and owner, in one request.
T.Popup {
    id: dialog
    objectName: "adminProvisionDialog"
    signal provisioned(string orgId)

    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(600, (parent ? parent.width : 600) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : implicitHeight) - 32)
    implicitHeight: contentItem ? contentItem.contentHeight : 0
    padding: 0
    T.Overlay.modal: Rectangle { color: Theme.scrim }
    background: Rectangle { radius: 12; color: Theme.background; border.width: 1; border.color: Theme.divider }
    onAboutToShow: form.start()

    ProvisionModel { id: form; onSaved: (id) => { dialog.close(); dialog.provisioned(id) } }

    component Field: DashFormField {
        id: field
        property string key
        property bool leftToRight: false
        property bool secret: false
        label: ""
        error: form.errorOf(key)
        DashTextInput {
            objectName: "provision-" + field.key
            width: parent.width
            value: form.values[field.key] || ""
            obscure: field.secret
            textDirection: field.leftToRight ? Kit.LeftToRight : Kit.NoDirection
            onEdited: (t) => form.set(field.key, t)
            onSubmitted: form.save()
        }
    }

    contentItem: Flickable {
        clip: true
        contentHeight: column.implicitHeight
        Column {
            id: column
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            width: dialog.width
            padding: 24
            spacing: 12
            readonly property real inner: width - 48
            readonly property real half: (inner - 12) / 2
            Text { width: parent.inner; text: Tr.lang.t("orgs.newTitle"); font: Theme.paneTitle; color: Theme.textPrimary }
            Text { width: parent.inner; text: Tr.lang.t("orgs.business"); font: Theme.bodyStrong; color: Theme.textPrimary }
            Row {
                spacing: 12
                Field { width: column.half; key: "name"; label: Tr.lang.t("common.name") }
                Field { width: column.half; key: "slug"; label: Tr.lang.t("orgs.slug"); leftToRight: true }
            }
            Row {
                spacing: 12
                DashFormField {
                    width: column.half
                    label: Tr.lang.t("orgs.template")
                    DashSelect {
                        objectName: "provision-template"
                        width: parent.width
                        value: form.values.template
                        options: [{ value: "cafe", label: Tr.lang.t("orgs.templates.cafe") },
                                  { value: "restaurant", label: Tr.lang.t("orgs.templates.restaurant") }]
                        onChanged: (v) => form.set("template", v)
                    }
                }
                Field { width: (column.half - 12) / 2; key: "currency"; label: Tr.lang.t("orgs.currency"); leftToRight: true }
                Field { width: (column.half - 12) / 2; key: "taxRate"; label: Tr.lang.t("orgs.taxRate"); leftToRight: true }
            }
            Text { width: parent.inner; text: Tr.lang.t("orgs.firstBranch"); font: Theme.bodyStrong; color: Theme.textPrimary }
            Row {
                spacing: 12
                Field { width: column.half; key: "branchName"; label: Tr.lang.t("branches.branchName") }
                Field { width: column.half; key: "phone"; label: Tr.lang.t("branches.phone"); leftToRight: true }
            }
            Field { width: column.inner; key: "address"; label: Tr.lang.t("branches.address") }
            Text { width: parent.inner; text: Tr.lang.t("orgs.owner"); font: Theme.bodyStrong; color: Theme.textPrimary }
            Row {
                spacing: 12
                Field { width: column.half; key: "ownerName"; label: Tr.lang.t("users.fullName") }
                Field { width: column.half; key: "email"; label: Tr.lang.t("auth.email"); leftToRight: true }
            }
            Row {
                spacing: 12
                Field { width: column.half; key: "password"; label: Tr.lang.t("auth.password"); leftToRight: true; secret: true }
                Field { width: column.half; key: "pin"; label: Tr.lang.t("users.pinOptional"); leftToRight: true }
            }
            Row {
                spacing: 8
                DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); enabled: !form.saving; onClicked: dialog.close() }
                DashButton { objectName: "provision-submit"; text: Tr.lang.t("common.create"); loading: form.saving; onClicked: form.save() }
            }
        }
    }
}
