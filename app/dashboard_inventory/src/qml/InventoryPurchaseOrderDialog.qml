import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Raises a purchase order for the branch as a draft: an optional supplier,
// expected day and reference, and its lines, each an ingredient, the unit it
// is bought in, a quantity and the line's total. A total follows the
// catalogue's cost until one is typed; the unit cost it gives is shown locked.
DashDialog {
    id: dialog
    objectName: "inventoryPurchaseOrderDialog"
    property bool made: false
    onAboutToShow: made = true
    maxWidth: 672
    // The branch the order is for; the scope's unless set (a reorder from another branch's row).
    property string branchId: ""
    onBranchIdChanged: if (branchId.length > 0) form.branchId = branchId

    // A new order for a supplier with the lines a reorder group or a
    // low-stock row proposes ({org_ingredient_id, quantity}).
    function prefill(supplierId, lines) { form.prefill(supplierId || "", lines || []); open() }
    // A new, empty order.
    function startNew() { form.reset(); open() }

    PurchaseOrderDialogModel {
        id: form
        onSaved: (id) => dialog.finish(true)
    }

    // The heading and the actions stay; the form between them scrolls when the window is short.
    // Made on the first opening and kept: a closed dialog costs its page
    // nothing when the page is built.
    contentItem: Loader {
        active: dialog.made
        sourceComponent: Item {
            id: body
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            readonly property real full: dialog.maxWidth - 48
            implicitWidth: dialog.maxWidth
            implicitHeight: 24 + header.height + 16 + form_.implicitHeight + 16 + footer.implicitHeight + 24

            Item {
                id: header
                x: 24; y: 24
                width: body.full
                height: Math.max(heading.implicitHeight, closeButton.height)
                Column {
                    id: heading
                    anchors.left: parent.left
                    width: parent.width - closeButton.width - 8
                    spacing: 4
                    Text { id: dialogTitle; width: parent.width; text: Tr.lang.t("inventory.purchasing.newOrder"); font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    // The dialog is named by this heading for a screen reader.
                    Binding { target: dialog; property: "title"; value: dialogTitle.text }
                    Text { width: parent.width; text: Tr.lang.t("inventory.purchasing.orders"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                }
                Item { id: closeButton; anchors.right: parent.right; width: 32; height: 32 }  // the dialog frame's close mark stands here
            }

            Flickable {
                id: scroller
                x: 24
                anchors.top: header.bottom
                anchors.topMargin: 16
                anchors.bottom: footer.top
                anchors.bottomMargin: 16
                width: body.full
                contentWidth: width
                contentHeight: form_.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.VerticalFlick
                Column {
                    id: form_
                    width: body.full
                    spacing: 16
                    Row {
                        spacing: 12
                        DashFormField {
                            width: (body.full - 12) / 2
                            label: Tr.lang.t("inventory.purchasing.supplier")
                            // Not needed to order: said, so that it is not left out unknowingly.
                            description: form.supplierNote
                            DashSelect {
                                objectName: "po-supplier"
                                width: parent.width
                                searchable: true
                                searchHint: Kit.lang.text("common.search")
                                emptyText: Kit.lang.text("common.noResults")
                                options: form.suppliers
                                // A prefilled supplier no longer active stays chosen, shown as the placeholder.
                                value: form.suppliers.some((s) => s.value === form.supplierId) ? form.supplierId : undefined
                                placeholder: Tr.lang.t("inventory.purchasing.pickSupplier")
                                onChanged: (value) => form.supplierId = value
                            }
                        }
                        DashDateFormField {
                            objectName: "po-expected"
                            width: (body.full - 12) / 2
                            label: Tr.lang.t("inventory.purchasing.expectedAt")
                            placeholder: Tr.lang.t("inventory.purchasing.expectedAt")
                            value: form.expectedDay
                            today: form.today
                            field.warnPast: true
                            onChanged: (day) => form.expectedDay = day
                        }
                    }
                    DashFormField {
                        width: body.full
                        label: Tr.lang.t("inventory.purchasing.reference")
                        hint: Tr.lang.t("inventory.optionalMark")
                        DashTextInput { objectName: "po-reference"; width: body.full; value: form.reference; onEdited: (text) => form.reference = text }
                    }
                    Rectangle { width: body.full; height: 1; color: Theme.divider }
                    Text { width: body.full; text: Tr.lang.t("inventory.purchasing.lines"); font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText }

                    Repeater {
                        // By count: a typed value changes the lines, which must not
                        // rebuild the boxes (the field being typed in would go).
                        model: form.lines.length
                        delegate: Rectangle {
                            id: line
                            required property int index
                            readonly property var modelData: form.lines[index] || ({})
                            objectName: "po-line-" + (modelData.id || 0)
                            width: body.full
                            height: lineColumn.implicitHeight + 24
                            radius: 10
                            color: Theme.transparent
                            border.width: 1
                            border.color: Theme.divider
                            Column {
                                id: lineColumn
                                x: 12; y: 12
                                width: parent.width - 24
                                spacing: 10
                                Row {
                                    spacing: 8
                                    DashSelect {
                                        objectName: "po-line-ingredient-" + line.index
                                        width: lineColumn.width - removeButton.width - 8
                                        searchable: true
                                        searchHint: Kit.lang.text("common.search")
                                        emptyText: Kit.lang.text("common.noResults")
                                        options: form.ingredients
                                        value: line.modelData.ingredient || undefined
                                        placeholder: Tr.lang.t("inventory.purchasing.pickIngredient")
                                        onChanged: (value) => form.setLine(line.index, "ingredient", value)
                                    }
                                    DashIconButton {
                                        id: removeButton
                                        objectName: "po-line-remove-" + line.index
                                        icon.name: "x"
                                        variant: Kit.Ghost
                                        label: Tr.lang.t("common.remove")
                                        onClicked: form.removeLine(line.modelData.id)
                                    }
                                }
                                Row {
                                    spacing: 8
                                    readonly property real cell: (lineColumn.width - 16) / 3
                                    Column {
                                        width: parent.cell
                                        spacing: 4
                                        Text { width: parent.width; text: Tr.lang.t("inventory.purchasing.purchaseUnit"); font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                        DashSelect {
                                            objectName: "po-line-unit-" + line.index
                                            width: parent.width
                                            enabled: !!line.modelData.unitEnabled
                                            options: line.modelData.unitOptions || []
                                            value: line.modelData.unit ? line.modelData.unit : undefined
                                            placeholder: "\u2014"
                                            onChanged: (value) => form.setLine(line.index, "unit", value)
                                        }
                                    }
                                    Column {
                                        width: parent.cell
                                        spacing: 4
                                        Text { width: parent.width; text: Tr.lang.t("inventory.purchasing.qtyOrdered"); font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                        PoNumberInput {
                                            id: qtyBox
                                            objectName: "po-line-qty-" + line.index
                                            reader: Kit.ParseInputNumber
                                            width: parent.width
                                            semanticLabel: Tr.lang.t("inventory.purchasing.qtyOrdered")
                                            value: line.modelData.quantity || ""
                                            invalid: (line.modelData.quantityError || "").length > 0
                                            onEdited: (text) => form.setLine(line.index, "quantity", text)
                                        }
                                        DashFieldError {
                                            objectName: "po-line-qty-error-" + line.index
                                            width: parent.width
                                            error: line.modelData.quantityError || ""
                                            field: qtyBox
                                        }
                                    }
                                    Column {
                                        width: parent.cell
                                        spacing: 4
                                        Text { width: parent.width; text: Tr.lang.t("inventory.purchasing.lineTotal"); font: Theme.small; color: Theme.textSecondary; elide: Text.ElideRight; textFormat: Text.PlainText }
                                        PoNumberInput {
                                            id: totalBox
                                            objectName: "po-line-total-" + line.index
                                            reader: Kit.ParseInputNumber
                                            width: parent.width
                                            semanticLabel: Tr.lang.t("inventory.purchasing.lineTotal")
                                            value: line.modelData.total || ""
                                            invalid: (line.modelData.totalError || "").length > 0
                                            onEdited: (text) => form.setLine(line.index, "total", text)
                                        }
                                        DashFieldError {
                                            objectName: "po-line-total-error-" + line.index
                                            width: parent.width
                                            error: line.modelData.totalError || ""
                                            field: totalBox
                                        }
                                    }
                                }
                                DashedFrame {
                                    id: locked
                                    width: lineColumn.width
                                    readonly property string caption: Tr.lang.t("inventory.purchasing.unitCostLocked", "",
                                        { unit: line.modelData.unit ? line.modelData.unitWord : Tr.lang.t("inventory.purchasing.unitCostUnit") })
                                    Item {
                                        width: parent.width
                                        height: Math.max(lockCaption.implicitHeight, unitCost.implicitHeight)
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: locked.caption + " " + (line.modelData.unitCost || "")
                                        Accessible.description: Tr.lang.t("inventory.purchasing.unitCostLockedHint")
                                        DashIcon { id: lock; name: "lock"; size: 14; color: Theme.textMuted; anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter }
                                        Text {
                                            id: lockCaption
                                            anchors.left: lock.right; anchors.leftMargin: 6
                                            anchors.right: unitCost.left; anchors.rightMargin: 8
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: locked.caption
                                            font: Theme.small
                                            color: Theme.textSecondary
                                            elide: Text.ElideRight
                                            textFormat: Text.PlainText
                                        }
                                        DashAnimatedFigure {
                                            id: unitCost
                                            objectName: "po-line-unit-cost-" + line.index
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: line.modelData.unitCost || "\u2014"
                                        }
                                        DashPressable {
                                            anchors.fill: parent
                                            announceAsButton: false
                                            activeFocusOnTab: false
                                            holdHint: Tr.lang.t("inventory.purchasing.unitCostLockedHint")
                                            background: null
                                        }
                                    }
                                }
                            }
                        }
                    }
                    DashButton {
                        objectName: "po-add-line"
                        variant: Kit.Outline
                        size: Kit.Compact
                        icon.name: "plus"
                        text: Tr.lang.t("inventory.purchasing.addLine")
                        onClicked: form.addLine()
                    }
                }
            }
            Column {
                id: footer
                x: 24
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 24
                width: body.full
                spacing: 16
                Rectangle { width: body.full; height: 1; color: Theme.divider }
                Item {
                    objectName: "po-total"
                    width: body.full
                    height: totalLabel.implicitHeight
                    Text { id: totalLabel; anchors.left: parent.left; text: Tr.lang.t("inventory.purchasing.grandTotal"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                    Text { anchors.right: parent.right; text: Kit.lang.money(form.total); font: Theme.monoStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                }
                // Why the order cannot be sent yet, beside its button.
                Text {
                    objectName: "po-blocked"
                    visible: text.length > 0
                    width: body.full
                    text: form.blockedReason
                    font: Theme.small; color: Theme.colors.toneForeground(Theme.Warning); wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
                Row {
                    width: body.full
                    // From the end, the confirming button first: the dialog mirrors this in Arabic.
                    layoutDirection: Qt.RightToLeft
                    spacing: 8
                    DashButton {
                        objectName: "po-submit"
                        enabled: form.canSave
                        loading: form.busy
                        text: Tr.lang.t("inventory.purchasing.order")
                        onClicked: form.submit()
                    }
                    DashButton { variant: Kit.Outline; text: Kit.lang.text("common.cancel"); onClicked: dialog.finish(false) }
                }
            }
        }
    }
}
