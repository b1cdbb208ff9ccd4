import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sell

// Opens a till at the branch in scope with the counted float; a float other
// than the last count needs a reason.
DashDialog {
    id: dialog
    objectName: "openTillDialog"

    OpenTillModel { id: form; onOpened: (id) => dialog.finish(id) }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 16
        Text { width: parent.width - 48; text: Tr.lang.t("sell.tills.openTitle"); font: Theme.paneTitle; color: Theme.textPrimary }
        Text { width: parent.width - 48; wrapMode: Text.Wrap; text: form.allowed ? Tr.lang.t("sell.tills.openBody") : Tr.lang.t("sell.tills.noBranch"); font: Theme.small; color: Theme.textMuted }
        SellAmountField {
            objectName: "open-till-amount"
            width: parent.width - 48
            label: Tr.lang.t("sell.tills.float")
            description: form.lastClose.length > 0 ? Tr.lang.t("sell.tills.lastClose", "", { amount: form.lastClose }) : ""
            value: form.amount
            errorText: form.amountError
            onChanged: (text) => form.amount = text
        }
        DashTextField {
            objectName: "open-till-reason"
            visible: form.needsReason
            width: parent.width - 48
            label: Tr.lang.t("sell.tills.reason")
            required: true
            value: form.reason
            errorText: form.reasonError
            onChanged: (text) => form.reason = text
        }
        Row {
            spacing: 8
            layoutDirection: Qt.RightToLeft
            width: parent.width - 48
            DashButton { objectName: "open-till-submit"; enabled: form.allowed; text: Tr.lang.t("sell.tills.submitOpen"); loading: form.busy; onClicked: form.submit() }
            DashButton { variant: Kit.Ghost; text: Tr.lang.t("sell.tills.cancel"); onClicked: dialog.close() }
        }
    }
}
