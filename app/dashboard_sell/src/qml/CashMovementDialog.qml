import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sell

// Records cash put into or taken out of an open till, with a note.
DashDialog {
    id: dialog
    objectName: "cashMovementDialog"
    property string tillId: ""
    onAboutToShow: form.tillId = tillId

    CashMovementModel { id: form; onAdded: dialog.finish(true) }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 16
        Text { width: parent.width - 48; text: Tr.lang.t("sell.tills.movementTitle"); font: Theme.paneTitle; color: Theme.textPrimary }
        DashSegmentedControl {
            objectName: "cash-direction"
            width: parent.width - 48
            expand: true
            options: [{ value: "in", label: Tr.lang.t("sell.tills.cashIn") }, { value: "out", label: Tr.lang.t("sell.tills.cashOut") }]
            value: form.direction
            onChanged: (value) => form.direction = value
        }
        SellAmountField {
            objectName: "cash-amount"
            width: parent.width - 48
            label: Tr.lang.t("sell.tills.amount")
            required: true
            value: form.amount
            errorText: form.amountError
            onChanged: (text) => form.amount = text
        }
        DashTextField {
            objectName: "cash-note"
            width: parent.width - 48
            label: Tr.lang.t("sell.tills.note")
            required: true
            value: form.note
            errorText: form.noteError
            onChanged: (text) => form.note = text
        }
        Row {
            spacing: 8
            layoutDirection: Qt.RightToLeft
            width: parent.width - 48
            DashButton { objectName: "cash-submit"; enabled: form.allowed; text: Tr.lang.t("sell.tills.submitMovement"); loading: form.busy; onClicked: form.submit() }
            DashButton { variant: Kit.Ghost; text: Tr.lang.t("sell.tills.cancel"); onClicked: dialog.close() }
        }
    }
}
