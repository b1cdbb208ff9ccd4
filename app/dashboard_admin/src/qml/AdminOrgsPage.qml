import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// The platform's organisations: each one's short name, currency and tax,
// changing one, and retiring one once its short name is typed out.
Flickable {
    id: page
    objectName: "adminOrgsPage"
    property var shell: null
    contentHeight: body.implicitHeight + 48
    clip: true

    OrgsPageModel { id: model }

    // The open dialog lives in the address: "edit" is "new" (the wizard) or an organisation id.
    AdminLocation { id: where; shell: page.shell }
    function openOrg(id) { where.set("edit", id) }
    function resync() { editLink.sync(); newLink.sync() }
    Connections {
        target: model
        function onListChanged() { Qt.callLater(page.resync) }
        function onPermissionsChanged() { Qt.callLater(page.resync) }
    }
    AdminDialogLink {
        id: editLink
        state: where; key: "edit"; popup: dialog
        resolve: (v) => v === "new" ? ({}) : model.dialogFor(v)
        prepare: (subject) => { dialog.subject = subject }
    }
    AdminDialogLink {
        id: newLink
        state: where; key: "edit"; popup: provision
        resolve: (v) => v === "new" ? model.dialogFor(v) : ({})
    }
    function askDelete(id) { model.askDelete(id); retire.open() }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16

        Item {
            width: body.width
            height: Math.max(orgTitles.implicitHeight, newOrg.implicitHeight)
        Column {
            id: orgTitles
            anchors.left: parent.left
            width: parent.width - newOrg.width - 16
            spacing: 4
            Text { width: parent.width; text: Tr.lang.t("orgs.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text { width: parent.width; text: Tr.lang.t("orgs.subtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        }
        DashButton {
            id: newOrg
            objectName: "orgs-new"
            anchors.right: parent.right
            visible: model.platform
            icon.name: "plus"
            text: Tr.lang.t("common.new")
            onClicked: page.openOrg("new")
        }
        }
        Flow {
            width: body.width
            spacing: 12
            DashStatCard { width: (body.width - 12) / 2; label: Tr.lang.t("orgs.total"); value: model.total; loading: model.loading }
            DashStatCard { width: (body.width - 12) / 2; label: Tr.lang.t("common.active"); value: model.active; loading: model.loading }
        }
        DashCard {
            width: body.width
            Column {
                width: parent.width
                DashEmptyState {
                    visible: model.status === ViewModel.Ready && model.rows.count === 0
                    width: parent.width
                    icon: "building"
                    title: Tr.lang.t("orgs.empty")
                }
                Repeater {
                    model: model.rows
                    delegate: Rectangle {
                        id: row
                        required property int index
                        required property string id
                        required property string name
                        required property string slug
                        required property string currency
                        required property string taxText
                        required property bool active
                        objectName: "org-" + id
                        width: parent.width
                        height: 60
                        color: Theme.transparent
                        Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: Theme.divider }
                        Column {
                            anchors.left: parent.left
                            anchors.leftMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            Text { text: row.name; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                            Text { visible: row.slug.length > 0; text: row.slug; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; LayoutMirroring.enabled: false }
                        }
                        Text {
                            x: parent.width * 0.45
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.currency + " · " + row.taxText
                            font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            DashBadge { anchors.verticalCenter: parent.verticalCenter; label: row.active ? Tr.lang.t("common.active") : Tr.lang.t("common.inactive"); tone: row.active ? Theme.Success : Theme.Neutral }
                            DashIconButton { objectName: "org-edit-" + row.id; visible: model.platform; icon.name: "pencil"; label: Tr.lang.t("common.edit"); onClicked: page.openOrg(row.id) }
                            DashIconButton { objectName: "org-delete-" + row.id; visible: model.platform; icon.name: "trash-2"; label: Tr.lang.t("common.delete"); onClicked: page.askDelete(row.id) }
                        }
                    }
                }
            }
        }
    }

    AdminOrgDialog { id: dialog }
    AdminProvisionDialog { id: provision }

    // Retiring an organisation asks for its short name typed out.
    T.Popup {
        id: retire
        objectName: "adminOrgRetire"
        parent: T.Overlay.overlay
        modal: true
        dim: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        anchors.centerIn: parent
        width: Math.min(440, (parent ? parent.width : 440) - 32)
        implicitHeight: contentItem ? contentItem.implicitHeight : 0
        padding: 0
        T.Overlay.modal: Rectangle { color: Theme.scrim }
        background: Rectangle { radius: 12; color: Theme.background; border.width: 1; border.color: Theme.divider }
        contentItem: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 12
            Text { width: parent.width - 48; text: Tr.lang.t("orgs.deleteTitle"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text { width: parent.width - 48; text: Tr.lang.t("orgs.deleteTypeSlug", "", { slug: model.deleteSlug }); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            DashTextInput { objectName: "org-delete-typed"; width: parent.width - 48; value: model.deleteTyped; textDirection: Kit.LeftToRight; placeholder: model.deleteSlug; onEdited: (t) => model.deleteTyped = t }
            Row {
                spacing: 8
                DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: retire.close() }
                DashButton { objectName: "org-delete-confirm"; variant: Kit.Destructive; enabled: model.deleteReady; text: Tr.lang.t("common.delete"); onClicked: { model.confirmDelete(); retire.close() } }
            }
        }
    }
}
