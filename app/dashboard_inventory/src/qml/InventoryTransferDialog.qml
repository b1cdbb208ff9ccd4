import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Starts a transfer from the branch in scope: send stock to another location,
// or ask another location for stock; each line an ingredient and a quantity in
// its own unit.
DashDialog {
    id: dialog
    objectName: "inventoryTransferDialog"
    maxWidth: 640
    signal created(string id)
    function fill(destination, lines) { form.fill(destination, lines); open() }
    // An existing transfer: "edit" its lines and note, or "accept" a request with the lines to send.
    function openTransfer(transfer, mode) { form.openTransfer(transfer, mode); open() }

    TransferDialogModel {
        id: form
        onSaved: (id) => { dialog.close(); dialog.created(id) }
    }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 12
        readonly property real full: 592
        Text { width: parent.full; text: Tr.lang.t(form.mode === "edit" ? "inventory.transfers.editTitle" : form.mode === "accept" ? "inventory.transfers.acceptTitle" : "inventory.transfers.newTitle"); font: Theme.paneTitle; color: Theme.textPrimary }
        DashSegmentedControl {
            objectName: "transfer-kind"
            visible: form.mode === "create"
            value: form.request ? "request" : "send"
            options: [
                { value: "send", label: Tr.lang.t("inventory.transfers.send") },
                { value: "request", label: Tr.lang.t("inventory.transfers.request") }
            ]
            onChanged: (value) => form.request = value === "request"
        }
        DashFormField {
            width: parent.full
            label: form.request ? Tr.lang.t("inventory.transfers.from") : Tr.lang.t("inventory.transfers.to")
            DashSelect { objectName: "transfer-other"; width: 592; enabled: form.mode === "create"; options: form.locations; value: form.otherId; placeholder: Tr.lang.t("inventory.transfers.pickBranch"); onChanged: (value) => form.otherId = value }
        }
        // The branch may not start transfers: say so where the choice is made.
        Text {
            objectName: "transfer-side-check"
            visible: form.mode === "create" && !form.mayActHere
            width: parent.full
            text: Tr.lang.t(form.request ? "inventory.transfers.notAtDestination" : "inventory.transfers.notAtSource")
            font: Theme.small
            color: Theme.textMuted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Rectangle {
            objectName: "transfer-stock-failed"
            visible: !form.request && form.stockError.length > 0
            width: parent.full
            height: stockFailed.implicitHeight + 16
            radius: 8
            color: Theme.toneSoft(Theme.Danger)
            Row {
                id: stockFailed
                x: 12; y: 8
                width: parent.width - 24
                spacing: 8
                Text { width: parent.width - retryStock.width - 8; anchors.verticalCenter: parent.verticalCenter; text: form.stockError; font: Theme.small; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                DashButton { id: retryStock; objectName: "transfer-stock-retry"; variant: Kit.Ghost; size: Kit.Compact; text: Kit.lang.text("common.retry"); onClicked: form.retryStock() }
            }
        }
        Repeater {
            // By count, so typing a quantity does not rebuild the line typed in.
            model: form.lines.length
            delegate: Column {
                id: line
                required property int index
                readonly property var modelData: form.lines[index] || ({})
                spacing: 4
                Row {
                    id: lineRow
                    spacing: 8
                    DashSelect { objectName: "transfer-line-ingredient-" + line.index; width: 320; searchable: true; options: form.ingredients; value: line.modelData.ingredient; placeholder: Tr.lang.t("inventory.waste.chooseIngredient"); onChanged: (value) => form.setLine(line.index, "ingredient", value) }
                    DashTextInput { objectName: "transfer-line-quantity-" + line.index; width: 140; mono: true; placeholder: Tr.lang.t("inventory.waste.quantity"); value: line.modelData.quantity; onEdited: (text) => form.setLine(line.index, "quantity", text) }
                    Text { width: 60; height: 44; verticalAlignment: Text.AlignVCenter; text: line.modelData.duplicate ? Tr.lang.t("inventory.transfers.twice") : line.modelData.quantityInvalid ? Tr.lang.t("inventory.transfers.qtyInvalid") : line.modelData.unit; font: Theme.small; color: line.modelData.duplicate || line.modelData.quantityInvalid ? Theme.toneForeground(Theme.Danger) : Theme.textMuted; elide: Text.ElideRight }
                    DashIconButton { icon.name: "x"; label: Tr.lang.t("inventory.purchasing.removeLine"); visible: form.lines.length > 1; onClicked: form.removeLine(line.index) }
                }
                // What the branch has of it; in the warning colour when the line asks for more.
                Text {
                    objectName: "transfer-on-hand-" + line.index
                    visible: (line.modelData.onHand || "").length > 0
                    // The row's width, so that it starts under the ingredient in either direction.
                    width: lineRow.width
                    text: line.modelData.onHand || ""
                    font: Theme.small
                    color: line.modelData.over ? Theme.toneForeground(Theme.Warning) : Theme.textMuted
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
        }
        DashButton { objectName: "transfer-add-line"; variant: Kit.Ghost; icon.name: "plus"; text: Tr.lang.t("inventory.purchasing.addLine"); onClicked: form.addLine() }
        DashFormField {
            // Accepting sends the lines only: the request keeps its note.
            visible: form.mode !== "accept"
            width: parent.full
            label: Tr.lang.t("inventory.transfers.note")
            DashTextInput { objectName: "transfer-note"; width: 592; value: form.note; onEdited: (text) => form.note = text }
        }
        Row {
            width: parent.full
            layoutDirection: Tr.rightToLeft ? Qt.LeftToRight : Qt.RightToLeft
            spacing: 8
            DashButton { objectName: "transfer-save"; enabled: form.canSave; loading: form.busy; text: form.mode === "edit" ? Tr.lang.t("inventory.catalog.save") : form.mode === "accept" ? Tr.lang.t("inventory.transfers.accept") : form.request ? Tr.lang.t("inventory.transfers.sendRequest") : Tr.lang.t("inventory.transfers.saveDraft"); onClicked: form.save() }
            DashButton { variant: Kit.Ghost; text: Tr.lang.t("inventory.waste.cancel"); onClicked: dialog.close() }
        }
    }
}
