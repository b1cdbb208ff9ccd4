import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Raises a purchase order for a supplier: its lines, each an ingredient, a
// quantity in the unit bought and the invoice total of the line.
DashDialog {
    id: dialog
    objectName: "inventoryPurchaseOrderDialog"
    maxWidth: 760
    // The branch the order is for; the scope's unless set (a reorder from another branch's row).
    property string branchId: ""
    onBranchIdChanged: if (branchId.length > 0) form.branchId = branchId

    // A new order for a supplier with the lines a reorder group proposes.
    function prefill(supplierId, lines) { form.prefill(supplierId || "", lines || []); open() }
    // A new, empty order.
    function startNew() { form.reset(); open() }

    PurchaseOrderDialogModel {
        id: form
        onSaved: (id) => dialog.close()
    }

    contentItem: Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 12
        readonly property real full: 712
        Text { width: parent.full; text: Tr.lang.t("inventory.purchasing.newOrder"); font: Theme.paneTitle; color: Theme.textPrimary }
        Row {
            spacing: 12
            DashFormField {
                width: 350
                label: Tr.lang.t("inventory.catalog.supplier")
                DashSelect { objectName: "po-supplier"; width: 350; searchable: true; options: form.suppliers; value: form.supplierId; placeholder: Tr.lang.t("inventory.purchasing.chooseSupplier"); onChanged: (value) => form.supplierId = value }
            }
            DashFormField {
                width: 350
                label: Tr.lang.t("inventory.purchasing.reference")
                DashTextInput { objectName: "po-reference"; width: 350; value: form.reference; onEdited: (text) => form.reference = text }
            }
        }
        Repeater {
            // By count: a typed value changes the lines, which must not
            // rebuild the rows (the field being typed in would go).
            model: form.lines.length
            delegate: Row {
                id: line
                required property int index
                readonly property var modelData: form.lines[index] || ({})
                spacing: 8
                DashSelect { objectName: "po-line-ingredient-" + line.index; width: 260; searchable: true; options: form.ingredients; value: line.modelData.ingredient; placeholder: Tr.lang.t("inventory.waste.chooseIngredient"); onChanged: (value) => form.setLine(line.index, "ingredient", value) }
                DashTextInput { objectName: "po-line-quantity-" + line.index; width: 110; mono: true; placeholder: Tr.lang.t("inventory.waste.quantity"); value: line.modelData.quantity; onEdited: (text) => form.setLine(line.index, "quantity", text) }
                DashSelect { objectName: "po-line-unit-" + line.index; width: 120; options: line.modelData.units; value: line.modelData.unit; onChanged: (value) => form.setLine(line.index, "unit", value) }
                DashTextInput { objectName: "po-line-total-" + line.index; width: 150; mono: true; placeholder: Tr.lang.t("inventory.purchasing.lineTotal"); value: line.modelData.total; onEdited: (text) => form.setLine(line.index, "total", text) }
                DashIconButton { icon.name: "x"; label: Tr.lang.t("inventory.purchasing.removeLine"); visible: form.lines.length > 1; onClicked: form.removeLine(line.index) }
            }
        }
        DashButton { objectName: "po-add-line"; variant: Kit.Ghost; icon.name: "plus"; text: Tr.lang.t("inventory.purchasing.addLine"); onClicked: form.addLine() }
        Text { width: parent.full; text: Tr.lang.t("inventory.purchasing.total") + "  " + Kit.lang.money(form.total); font: Theme.bodyStrong; color: Theme.textPrimary }
        Row {
            width: parent.full
            layoutDirection: Tr.rightToLeft ? Qt.LeftToRight : Qt.RightToLeft
            spacing: 8
            DashButton { objectName: "po-place"; enabled: form.canSave; loading: form.busy; text: Tr.lang.t("inventory.purchasing.saveAndPlace"); onClicked: form.save(true) }
            DashButton { objectName: "po-save-draft"; variant: Kit.Secondary; enabled: form.canSave; text: Tr.lang.t("inventory.purchasing.saveDraft"); onClicked: form.save(false) }
            DashButton { variant: Kit.Ghost; text: Tr.lang.t("inventory.waste.cancel"); onClicked: dialog.close() }
        }
    }
}
