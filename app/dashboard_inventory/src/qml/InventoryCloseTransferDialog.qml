import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Declines a request (a reason is needed) or cancels a transfer (a reason is
// optional; a transfer on its way returns its stock to the sender).
DashDialog {
    id: dialog
    objectName: "transfer-close"
    property bool made: false
    onAboutToShow: made = true
    property var model: null
    property var transfer: ({})
    property bool declining: false
    property string reason: ""
    maxWidth: 520

    function show(t, decline) {
        transfer = t
        declining = decline
        reason = ""
        open()
    }

    // Made on the first opening and kept: a closed dialog costs its page
    // nothing when the page is built.
    contentItem: Loader {
        active: dialog.made
        sourceComponent: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 12
            Text { id: dialogTitle; width: 472 - 32; text: Tr.lang.t(dialog.declining ? "inventory.transfers.declineTitle" : "inventory.transfers.cancelTitle", "", { ref: dialog.transfer.reference || "" }); font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap }
            // The dialog is named by this heading for a screen reader.
            Binding { target: dialog; property: "title"; value: dialogTitle.text }
            Text {
                width: 472
                wrapMode: Text.Wrap
                font: Theme.body
                color: Theme.textMuted
                text: dialog.declining ? Tr.lang.t("inventory.transfers.declineHint", "", { to: dialog.transfer.destination || "" })
                    : dialog.transfer.status === "dispatched" ? Tr.lang.t("inventory.transfers.cancelInTransitHint", "", { from: dialog.transfer.source || "" })
                    : Tr.lang.t("inventory.transfers.cancelHint")
                textFormat: Text.PlainText
            }
            DashFormField {
                width: 472
                label: Tr.lang.t("inventory.transfers.reason") + (dialog.declining ? "" : " " + Tr.lang.t("inventory.optionalMark"))
                DashTextInput { objectName: "transfer-close-reason"; width: 472; minLines: 2; maxLines: 4; semanticLabel: Tr.lang.t("inventory.transfers.reason"); value: dialog.reason; onEdited: (text) => dialog.reason = text }
            }
            Row {
                width: 472
                // From the end, the confirming button first: the dialog mirrors this in Arabic.
                layoutDirection: Qt.RightToLeft
                spacing: 8
                DashButton {
                    objectName: "transfer-close-submit"
                    variant: Kit.Destructive
                    enabled: !dialog.declining || dialog.reason.trim().length > 0
                    text: Tr.lang.t(dialog.declining ? "inventory.transfers.decline" : "inventory.transfers.cancel")
                    onClicked: {
                        if (dialog.declining) dialog.model.decline(dialog.transfer.id, dialog.reason)
                        else dialog.model.cancel(dialog.transfer.id, dialog.reason)
                        dialog.close()
                    }
                }
                DashButton { objectName: "transfer-close-back"; variant: Kit.Outline; text: Kit.lang.text("common.back"); onClicked: dialog.close() }
            }
        }
    }
}
