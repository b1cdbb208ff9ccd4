import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Offers

// Creates or edits a discount: its name in two languages, its kind, its value
// (percent or pounds) and whether it is active.
DashDialog {
    id: dialog
    objectName: "discountDialog"
    title: form.isNew ? Tr.lang.t("discounts.newTitle") : Tr.lang.t("discounts.editTitle")
    property alias discountId: form.discountId
    maxWidth: 512

    DiscountDialogModel {
        id: form
        onSaved: dialog.finish(true)
    }

    contentItem: Column {
        // The overlay is outside the page: the dialog mirrors itself in Arabic.
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        padding: 24
        spacing: 16
        readonly property real inner: width - 48
        Column {
            width: parent.inner
            spacing: 4
            Text {
                wrapMode: Text.Wrap
                width: parent.width - 32
                text: form.isNew ? Tr.lang.t("discounts.newTitle") : Tr.lang.t("discounts.editTitle")
                font: Theme.paneTitle; color: Theme.textPrimary; Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("discounts.subtitle"); font: Theme.small; color: Theme.textMuted }
        }
        Flow {
            width: parent.inner
            spacing: 12
            readonly property real half: (Window.window && Window.window.width >= 640) ? (width - 12) / 2 : width
            DashFormField {
                width: parent.half
                label: Tr.lang.t("discounts.discountName")
                error: form.nameError
                DashTextInput {
                    objectName: "discountName"
                    width: parent.width
                    value: form.name
                    textDirection: Kit.LeftToRight
                    onEdited: (text) => form.name = text
                    onSubmitted: form.save()
                }
            }
            DashFormField {
                width: parent.half
                label: Tr.lang.t("bilingualField.arabicLabel", "", { label: Tr.lang.t("discounts.discountName") })
                DashTextInput {
                    objectName: "discountNameAr"
                    width: parent.width
                    value: form.nameAr
                    textDirection: Kit.RightToLeft
                    onEdited: (text) => form.nameAr = text
                    onSubmitted: form.save()
                }
            }
        }
        Row {
            width: parent.inner
            spacing: 12
            DashSelectField {
                objectName: "discountKind"
                width: (parent.width - 12) / 2
                label: Tr.lang.t("discounts.dtype")
                value: form.dtype
                options: [{ value: "percentage", label: Tr.lang.t("discounts.percentage"), icon: "percent" },
                          { value: "fixed", label: Tr.lang.t("discounts.fixed"), icon: "banknote" }]
                onChanged: (v) => form.dtype = v
            }
            DashFormField {
                width: (parent.width - 12) / 2
                label: form.dtype === "fixed" ? Tr.lang.t("discounts.amountValue") : Tr.lang.t("discounts.percentageValue")
                error: form.valueError
                // What the value means stays under the box, above any error.
                Column {
                    width: parent.width
                    spacing: 6
                    DashTextInput {
                        objectName: "discountValue"
                        width: parent.width
                        // The field frames a column (the box and its hint): the box is named here.
                        semanticLabel: form.dtype === "fixed" ? Tr.lang.t("discounts.amountValue") : Tr.lang.t("discounts.percentageValue")
                        value: form.value
                        textDirection: Kit.LeftToRight
                        // What is typed stays as typed; the form reads it whole, as
                        // js_number does, and says at the field what it cannot take.
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        reader: Kit.JsNumber
                        onEdited: (text) => form.value = text
                        onSubmitted: form.save()
                    }
                    Text {
                        objectName: "discountValueHint"
                        width: parent.width
                        text: form.dtype === "fixed" ? Tr.lang.t("discounts.fixedHint") : Tr.lang.t("discounts.percentHint")
                        font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }
            }
        }
        DashSwitchField {
            objectName: "discountActive"
            width: parent.inner
            title: Tr.lang.t("common.active")
            description: Tr.lang.t("discounts.activeHint")
            value: form.active
            onChanged: (on) => form.active = on
        }
        // At the end, cancel then save: Tab reaches them as they read.
        Item {
            width: parent.inner
            height: actions.height
            Row {
                id: actions
                spacing: 8
                anchors.right: parent.right
                DashButton { objectName: "discountCancel"; variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.finish(false) }
                DashButton {
                    objectName: "discountSave"
                    text: form.isNew ? Tr.lang.t("common.create") : Tr.lang.t("common.save")
                    loading: form.saving
                    onClicked: form.save()
                }
            }
        }
    }
}
