import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sell

// Opens a till at the branch in scope with the counted float, pre-filled with
// the service's suggestion until the user types; a float other than the last
// count needs a reason (the service refuses it without one).
DashDialog {
    id: dialog
    objectName: "openTillDialog"
    onAboutToShow: { bodyLoader.active = true; form.restart() }

    OpenTillModel { id: form; onOpened: (id) => dialog.finish(id) }

    // The body is made the first time this opens, and kept: the pages that
    // hold it are opened far more often than it is.
    contentItem: Loader {
        id: bodyLoader
        active: false
        sourceComponent: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 16
            Column {
                width: parent.width - 48
                spacing: 4
                Text { id: dialogTitle; wrapMode: Text.Wrap; width: parent.width - 32; text: Tr.lang.t("tills.openShift"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                // The dialog is named by this heading for a screen reader.
                Binding { target: dialog; property: "title"; value: dialogTitle.text }
                Text { width: parent.width; wrapMode: Text.Wrap; text: form.allowed ? Tr.lang.t("tills.openDesc") : Tr.lang.t("tills.noBranch"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
            }
            SellAmountField {
                objectName: "opening-cash"
                width: parent.width - 48
                label: Tr.lang.t("tills.openingCash")
                description: form.suggestion.length > 0 ? Tr.lang.t("tills.suggested") + ": " + form.suggestion : ""
                value: form.amount
                errorText: form.amountError
                onChanged: (text) => form.amount = text
            }
            DashTextField {
                objectName: "open-till-reason"
                visible: form.needsReason
                width: parent.width - 48
                label: Tr.lang.t("tills.reason")
                required: true
                value: form.reason
                errorText: form.reasonError
                onChanged: (text) => form.reason = text
            }
            DashActionRow {
                width: parent.width - 48
                DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                DashButton { objectName: "open-till-submit"; enabled: form.allowed && form.valid; text: Tr.lang.t("tills.openShift"); loading: form.busy; onClicked: form.submit() }
            }
        }
    }
}
