import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// Changes an organisation's profile and business terms.
T.Popup {
    id: dialog
    objectName: "adminOrgDialog"
    property var subject: ({})

    parent: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(560, (parent ? parent.width : 560) - 32)
    implicitHeight: contentItem ? contentItem.implicitHeight : 0
    padding: 0
    T.Overlay.modal: Rectangle { color: Theme.scrim }
    background: Rectangle { radius: 12; color: Theme.background; border.width: 1; border.color: Theme.divider }
    onAboutToShow: form.start(dialog.subject)

    OrgDialogModel { id: form; onSaved: dialog.close() }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 14
        readonly property real inner: width - 48
        Text { width: parent.inner; text: Tr.lang.t("orgs.editTitle"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
        Row {
            width: parent.inner
            spacing: 12
            DashFormField {
                width: (parent.width - 12) / 2
                label: Tr.lang.t("common.name")
                error: form.errorOf("name")
                DashTextInput { objectName: "org-name"; width: parent.width; value: form.name; onEdited: (t) => form.name = t; onSubmitted: form.save() }
            }
            DashFormField {
                width: (parent.width - 12) / 2
                label: Tr.lang.t("orgs.slug")
                error: form.errorOf("slug")
                DashTextInput { objectName: "org-slug"; width: parent.width; value: form.slug; textDirection: Kit.LeftToRight; onEdited: (t) => form.slug = t; onSubmitted: form.save() }
            }
        }
        Row {
            width: parent.inner
            spacing: 12
            DashFormField {
                width: (parent.width - 24) / 3
                label: Tr.lang.t("orgs.currency")
                error: form.errorOf("currency")
                DashTextInput { objectName: "org-currency"; width: parent.width; value: form.currency; textDirection: Kit.LeftToRight; onEdited: (t) => form.currency = t }
            }
            DashFormField {
                width: (parent.width - 24) / 3
                label: Tr.lang.t("orgs.taxRate")
                error: form.errorOf("taxRate")
                DashTextInput { objectName: "org-taxRate"; width: parent.width; value: form.taxRate; textDirection: Kit.LeftToRight; onEdited: (t) => form.taxRate = t }
            }
            DashFormField {
                width: (parent.width - 24) / 3
                label: Tr.lang.t("orgs.serviceCharge")
                error: form.errorOf("serviceCharge")
                DashTextInput { objectName: "org-serviceCharge"; width: parent.width; value: form.serviceCharge; textDirection: Kit.LeftToRight; onEdited: (t) => form.serviceCharge = t }
            }
        }
        DashFormField {
            width: parent.inner
            label: Tr.lang.t("orgs.receiptFooter")
            DashTextInput { objectName: "org-receiptFooter"; width: parent.width; value: form.receiptFooter; onEdited: (t) => form.receiptFooter = t }
        }
        Row {
            spacing: 8
            DashSwitch { objectName: "org-taxInclusive"; value: form.taxInclusive; label: Tr.lang.t("orgs.taxInclusive"); onChanged: (on) => form.taxInclusive = on }
            Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("orgs.taxInclusive"); font: Theme.body; color: Theme.textPrimary }
        }
        Row {
            spacing: 8
            DashSwitch { objectName: "org-active"; value: form.active; label: Tr.lang.t("common.active"); onChanged: (on) => form.active = on }
            Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("common.active"); font: Theme.body; color: Theme.textPrimary }
        }
        Row {
            spacing: 8
            DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); enabled: !form.saving; onClicked: dialog.close() }
            DashButton { objectName: "org-submit"; text: Tr.lang.t("common.save"); loading: form.saving; onClicked: form.save() }
        }
    }
}
