import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sell

// Cash put into or taken out of the user's own open till, with a note. Save
// waits until there is an amount above 0 and a note.
DashDialog {
    id: dialog
    objectName: "cashMovementDialog"
    property string tillId: ""
    onAboutToShow: { bodyLoader.active = true; form.tillId = tillId }

    CashMovementModel { id: form; onAdded: dialog.finish(true) }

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
                Text { id: dialogTitle; wrapMode: Text.Wrap; width: parent.width - 32; text: Tr.lang.t("tills.cashMovement"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                // The dialog is named by this heading for a screen reader.
                Binding { target: dialog; property: "title"; value: dialogTitle.text }
                Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("tills.cashMovementDesc"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
            }
            Row {
                objectName: "cash-direction"
                width: parent.width - 48
                spacing: 8
                Accessible.role: Accessible.Grouping
                Accessible.name: Tr.lang.t("tills.cashDialog.direction")
                DirectionButton {
                    objectName: "cash-direction-in"
                    width: (parent.width - 8) / 2
                    label: Tr.lang.t("tills.cashIn")
                    glyph: "arrow-down-left"
                    tone: Theme.Success
                    selected: form.direction === "in"
                    onActivated: form.direction = "in"
                }
                DirectionButton {
                    objectName: "cash-direction-out"
                    width: (parent.width - 8) / 2
                    label: Tr.lang.t("tills.cashOut")
                    glyph: "arrow-up-right"
                    tone: Theme.Danger
                    selected: form.direction === "out"
                    onActivated: form.direction = "out"
                }
            }
            SellAmountField {
                objectName: "cash-amount"
                width: parent.width - 48
                label: Tr.lang.t("common.amount")
                value: form.amount
                // Only text that cannot be read exactly is named; a missing amount just waits.
                errorText: form.amountError
                onChanged: (text) => form.amount = text
            }
            DashTextField {
                objectName: "cash-note"
                width: parent.width - 48
                label: Tr.lang.t("common.notes")
                placeholder: Tr.lang.t("tills.cashNotePlaceholder")
                value: form.note
                onChanged: (text) => form.note = text
            }
            DashActionRow {
                width: parent.width - 48
                DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                DashButton { objectName: "cash-submit"; enabled: form.valid; text: Tr.lang.t("common.save"); loading: form.busy; onClicked: form.submit() }
            }
        }
    }
}
