import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// Records that a quantity of one ingredient was thrown away at the branch in
// scope: it shows what is on hand, refuses more than that, and points a branch
// that has never counted its stock to the counts page.
DashDialog {
    id: dialog
    objectName: "inventoryRecordWasteDialog"
    property bool made: false
    // The ingredient chosen when the dialog opens (the ingredient drawer's).
    property string presetIngredientId
    property var shell: null
    // The counts page, after the dialog closed (its count-first link).
    signal countFirstRequested()

    onAboutToShow: { made = true; form.start(dialog.presetIngredientId) }

    RecordWasteModel {
        id: form
        onSaved: dialog.close()
    }

    component Callout: Rectangle {
        id: callout
        property int tone: Theme.Info
        property string message
        default property alias action: actionHolder.data
        width: parent ? parent.width : 0
        height: Math.max(messageText.implicitHeight, actionHolder.childrenRect.height) + 20
        radius: 10
        color: Theme.colors.toneSoft(tone)
        Text {
            id: messageText
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: callout.width - 24 - actionHolder.childrenRect.width - 8
            text: callout.message
            font: Theme.small
            color: Theme.colors.toneForeground(callout.tone)
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Item {
            id: actionHolder
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    // Made on the first opening and kept: a closed dialog costs its page
    // nothing when the page is built.
    contentItem: Loader {
        active: dialog.made
        sourceComponent: DashSurface {
            title: Tr.lang.t("inventory.waste.recordTitle")
            subtitle: Tr.lang.t("inventory.waste.title")
            actions: [
                DashButton { objectName: "waste-cancel"; variant: Kit.Outline; text: Kit.lang.text("common.cancel"); onClicked: dialog.close() },
                DashButton {
                    objectName: "waste-submit"
                    icon.name: "trash-2"
                    enabled: form.ready
                    loading: form.busy
                    text: Tr.lang.t("inventory.waste.record")
                    // Why it takes no press, where the form shows why.
                    Accessible.description: form.exceeds ? Tr.lang.t("inventory.waste.quantityExceeds") : ""
                    onClicked: form.save()
                }
            ]

            Column {
                width: parent.width
                spacing: 12

                Callout {
                    visible: form.stockFailed
                    tone: Theme.Danger
                    message: form.stockError
                    DashButton {
                        objectName: "waste-stock-retry"
                        variant: Kit.Link
                        size: Kit.Compact
                        loading: form.stockLoading
                        text: Kit.lang.text("common.retry")
                        onClicked: form.retryStock()
                    }
                }
                Callout {
                    visible: !form.stockFailed && form.countFirst
                    tone: Theme.Info
                    message: Tr.lang.t("inventory.waste.countFirstHint")
                    DashIntent {
                        width: countFirst.implicitWidth
                        height: countFirst.implicitHeight
                        onIntent: form.warmCounts()
                        DashButton {
                            id: countFirst
                            objectName: "waste-count-first"
                            variant: Kit.Link
                            size: Kit.Compact
                            text: Tr.lang.t("inventory.waste.countFirstLink")
                            onClicked: {
                                dialog.close()
                                dialog.countFirstRequested()
                                if (dialog.shell) dialog.shell.navigate("/inventory/counts")
                            }
                        }
                    }
                }

                DashFormField {
                    width: parent.width
                    label: Tr.lang.t("inventory.waste.ingredient")
                    DashSelect {
                        objectName: "waste-ingredient"
                        width: parent.width
                        searchable: true
                        searchHint: Kit.lang.text("common.search")
                        options: form.ingredients
                        value: form.ingredientId
                        placeholder: Tr.lang.t("inventory.stock.pickIngredient")
                        onChanged: (value) => form.ingredientId = value
                    }
                }
                Text {
                    visible: form.onHandText.length > 0
                    width: parent.width
                    text: form.onHandText
                    font: Theme.small
                    color: Theme.textMuted
                    textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Row {
                    width: parent.width
                    spacing: 12
                    readonly property real half: (width - 12) / 2
                    DashFormField {
                        width: parent.half
                        label: Tr.lang.t("inventory.waste.quantity")
                        error: form.negativeQuantity ? Tr.lang.t("inventory.stocktakes.belowZero")
                               : form.invalidQuantity ? Tr.lang.t("inventory.stocktakes.invalid") : ""
                        Column {
                            width: parent.width
                            spacing: 4
                            PoNumberInput {
                                id: quantityInput
                                objectName: "waste-quantity"
                                reader: Kit.DashParseNumber
                                width: parent.width
                                value: form.quantity
                                semanticLabel: Tr.lang.t("inventory.waste.quantity")
                                onEdited: (text) => form.quantity = text
                            }
                            // More than is on hand is said of the field: as it is left,
                            // and as its description when it is met again (the disabled
                            // Record waste it holds back is no Tab stop).
                            DashFieldError {
                                objectName: "waste-exceeds"
                                width: parent.width
                                field: quantityInput
                                error: form.exceeds ? Tr.lang.t("inventory.waste.quantityExceeds") : ""
                                color: Theme.colors.toneForeground(Theme.Danger)
                            }
                        }
                    }
                    DashFormField {
                        width: parent.half
                        label: Tr.lang.t("inventory.waste.reason")
                        DashSelect {
                            objectName: "waste-reason"
                            width: parent.width
                            options: form.reasons
                            value: form.reason
                            onChanged: (value) => form.reason = value
                        }
                    }
                }
                DashTextAreaField {
                    objectName: "waste-note"
                    width: parent.width
                    label: Tr.lang.t("inventory.waste.note") + " " + Tr.lang.t("inventory.optionalMark")
                    placeholder: Tr.lang.t("inventory.waste.note")
                    minLines: 2
                    maxLines: 4
                    value: form.note
                    onChanged: (text) => form.note = text
                }
            }
        }
    }
}
