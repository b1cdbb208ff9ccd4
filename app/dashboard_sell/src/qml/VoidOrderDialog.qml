import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sell

// Voids one order with a reason, a note ("other" needs one) and whether its
// stock goes back. The page holds one of these, and its form is the page's
// void draft: what was chosen and typed stays through a cancel, also for the
// next order, until a void goes through (the reason and note then start
// over, the restore choice stays). The service decides who may void, and its
// refusal is toasted.
DashDialog {
    id: dialog
    objectName: "voidOrderDialog"
    property string reference: ""

    function ask(id, ref) {
        reference = ref
        form.orderId = id
        open()
    }

    VoidDialogModel {
        id: form
        onVoided: dialog.finish(true)
    }

    // The body is made the first time this opens, and kept: the pages that
    // hold it are opened far more often than it is.
    onAboutToShow: bodyLoader.active = true
    contentItem: Loader {
        id: bodyLoader
        active: false
        sourceComponent: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 16
            Text {
                id: dialogTitle
                wrapMode: Text.Wrap
                width: (parent.width - 48) - 32
                text: Tr.lang.t("orders.voidTitle", "", { ref: "\u2066" + dialog.reference + "\u2069" })
                font: Theme.paneTitle; color: Theme.textPrimary
            }
            // The dialog is named by this heading for a screen reader.
            Binding { target: dialog; property: "title"; value: dialogTitle.text }
            Text {
                width: parent.width - 48
                wrapMode: Text.Wrap
                text: Tr.lang.t("orders.voidDesc")
                font: Theme.small; color: Theme.textMuted
            }
            DashSelectField {
                objectName: "void-reason"
                width: parent.width - 48
                label: Tr.lang.t("orders.voidReason")
                options: form.reasons().map(v => ({ value: v, label: Tr.lang.t("orders.voidReasons." + v) }))
                value: form.reason
                onChanged: (value) => form.reason = value
            }
            DashTextAreaField {
                objectName: "void-note"
                width: parent.width - 48
                label: Tr.lang.t("orders.voidNote")
                placeholder: Tr.lang.t("orders.voidNotePh")
                required: form.reason === "other"
                minLines: 3
                maxLines: 3
                value: form.note
                errorText: form.noteError
                onChanged: (text) => form.note = text
            }
            Rectangle {
                width: parent.width - 48
                height: restoreSwitch.implicitHeight + 16
                radius: 8
                color: Theme.transparent
                border.width: 1
                border.color: Theme.border
                DashSwitchField {
                    id: restoreSwitch
                    objectName: "void-restore"
                    x: 12; y: 8
                    width: parent.width - 24
                    title: Tr.lang.t("orders.restoreInventory")
                    value: form.restoreInventory
                    onChanged: (value) => form.restoreInventory = value
                }
            }
            DashActionRow {
                width: parent.width - 48
                DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                DashButton {
                    objectName: "void-submit"
                    enabled: !form.noteMissing
                    variant: Kit.Destructive
                    text: Tr.lang.t("orders.void")
                    loading: form.busy
                    onClicked: form.submit()
                }
            }
        }
    }
}
