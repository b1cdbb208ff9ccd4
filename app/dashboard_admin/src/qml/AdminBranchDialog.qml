import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// Creates or edits a branch or a warehouse.
T.Popup {
    id: dialog
    objectName: "adminBranchDialog"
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

    BranchDialogModel { id: form; onSaved: dialog.close() }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 14
        readonly property real inner: width - 48
        readonly property bool branch: form.kind === "branch"
        Text {
            width: parent.inner
            text: form.editing ? Tr.lang.t("branches.editTitle") : (parent.branch ? Tr.lang.t("branches.newTitle") : Tr.lang.t("branches.newWarehouse"))
            font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText
        }
        DashSegmentedControl {
            objectName: "branch-kind"
            value: form.kind
            options: [{ value: "branch", label: Tr.lang.t("branches.kindBranch"), icon: "store" },
                      { value: "warehouse", label: Tr.lang.t("branches.kindWarehouse"), icon: "warehouse" }]
            onChanged: (v) => form.kind = v
        }
        DashFormField {
            width: parent.inner
            label: parent.branch ? Tr.lang.t("branches.branchName") : Tr.lang.t("branches.warehouseName")
            error: form.errorOf("name")
            DashTextInput { objectName: "branch-name"; width: parent.width; value: form.name; onEdited: (t) => form.name = t; onSubmitted: form.save() }
        }
        Row {
            width: parent.inner
            spacing: 12
            DashFormField {
                width: (parent.width - 12) / 2
                label: Tr.lang.t("branches.phone")
                DashTextInput { objectName: "branch-phone"; width: parent.width; value: form.phone; textDirection: Kit.LeftToRight; onEdited: (t) => form.phone = t }
            }
            DashFormField {
                width: (parent.width - 12) / 2
                label: Tr.lang.t("branches.timezone")
                DashSelect { objectName: "branch-timezone"; width: parent.width; options: form.timezones; value: form.timezone; onChanged: (v) => form.timezone = v }
            }
        }
        DashFormField {
            width: parent.inner
            label: Tr.lang.t("branches.address")
            DashTextInput { objectName: "branch-address"; width: parent.width; value: form.address; onEdited: (t) => form.address = t }
        }
        DashFormField {
            visible: parent.branch
            width: parent.inner
            label: Tr.lang.t("branches.oldBillHours")
            error: form.errorOf("oldBillHours")
            DashTextInput { objectName: "branch-old-bill-hours"; width: 120; value: form.oldBillHours; textDirection: Kit.LeftToRight; inputMethodHints: Qt.ImhDigitsOnly; onEdited: (t) => form.oldBillHours = t }
        }
        Row {
            visible: parent.branch
            width: parent.inner
            spacing: 12
            DashFormField {
                width: (parent.width - 24) / 3
                label: Tr.lang.t("branches.printerBrand")
                DashSelect {
                    objectName: "branch-printer-model"
                    width: parent.width
                    value: form.printer
                    options: [{ value: "none", label: Tr.lang.t("branches.brands.none") },
                              { value: "star", label: Tr.lang.t("branches.brands.star") },
                              { value: "epson", label: Tr.lang.t("branches.brands.epson") }]
                    onChanged: (v) => form.printer = v
                }
            }
            DashFormField {
                visible: form.printer !== "none"
                width: (parent.width - 24) / 3
                label: Tr.lang.t("branches.printerIp")
                DashTextInput { objectName: "branch-printer-ip"; width: parent.width; value: form.printerIp; placeholder: "192.168.1.100"; textDirection: Kit.LeftToRight; onEdited: (t) => form.printerIp = t }
            }
            DashFormField {
                visible: form.printer !== "none"
                width: (parent.width - 24) / 3
                label: Tr.lang.t("branches.printerPort")
                error: form.errorOf("printerPort")
                DashTextInput { objectName: "branch-printer-port"; width: parent.width; value: form.printerPort; textDirection: Kit.LeftToRight; inputMethodHints: Qt.ImhDigitsOnly; onEdited: (t) => form.printerPort = t }
            }
        }
        Row {
            visible: form.editing
            spacing: 8
            DashSwitch { objectName: "branch-active"; value: form.active; label: Tr.lang.t("common.active"); onChanged: (on) => form.active = on }
            Column {
                Text { text: Tr.lang.t("common.active"); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { text: Tr.lang.t("branches.activeHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
            }
        }
        Row {
            spacing: 8
            DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
            DashButton { objectName: "branch-submit"; text: form.editing ? Tr.lang.t("common.saveChanges") : Tr.lang.t("common.create"); loading: form.saving; onClicked: form.save() }
        }
    }
}
