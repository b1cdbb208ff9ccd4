import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sell

// Closes the user's own till: the cash counted in the drawer against the
// expected, a note, and for every other payment method either "matches" or
// the amount seen with a note. The form waits for the close preview; what it
// refuses shows from the first attempt on.
DashDialog {
    id: dialog
    objectName: "closeTillDialog"
    property string tillId: ""
    maxWidth: 560
    onAboutToShow: { bodyLoader.active = true; form.tillId = tillId }
    // The branch was left with open bills or seated tables: said once this dialog is gone.
    signal lastTill(var warning)

    CloseTillModel {
        id: form
        onLastTillWarning: (warning) => dialog.lastTill(warning)
        onClosed: (id) => dialog.finish(id)
    }

    // The body is made the first time this opens, and kept: the pages that
    // hold it are opened far more often than it is.
    contentItem: Loader {
        id: bodyLoader
        active: false
        sourceComponent: Flickable {
            implicitHeight: body.implicitHeight
            contentHeight: body.implicitHeight
            clip: true
            Column {
                id: body
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                width: parent.width
                padding: 24
                spacing: 16
                Item {
                    width: parent.width - 48
                    height: Math.max(heading.implicitHeight, closeButton.height)
                    Column {
                        id: heading
                        anchors.left: parent.left
                        width: parent.width - closeButton.width - 8
                        spacing: 4
                        Text {
                            id: dialogTitle
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: Tr.lang.t("tills.closeTill")
                            font: Theme.paneTitle; color: Theme.textPrimary
                            textFormat: Text.PlainText
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        // The dialog is named by this heading for a screen reader.
                        Binding { target: dialog; property: "title"; value: dialogTitle.text }
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: Tr.lang.t("tills.closeDesc")
                            font: Theme.small; color: Theme.textSecondary
                            textFormat: Text.PlainText
                        }
                    }
                    // Leaves without closing the till, as cancel does.
                    Item { id: closeButton; anchors.right: parent.right; width: 32; height: 32 }  // the dialog frame's close mark stands here
                }

                DashSkeleton {
                    objectName: "close-preview-loading"
                    visible: form.previewState === "loading"
                    width: parent.width - 48
                    height: 160
                }
                DashErrorState {
                    objectName: "close-preview-error"
                    visible: form.previewState === "failed"
                    width: parent.width - 48
                    message: form.errorText
                    canRetry: true
                    onRetry: form.retry()
                }

                Column {
                    id: formBody
                    visible: form.previewState === "ready"
                    width: parent.width - 48
                    spacing: 16

                    // The cash counted in the drawer.
                    Column {
                        width: parent.width
                        spacing: 6
                        SellAmountField {
                            objectName: "closing-cash"
                            width: parent.width
                            label: Tr.lang.t("tills.closingCash")
                            required: true
                            value: form.counted
                            errorText: form.countedError.length > 0 ? form.countedError : (form.cashInvalid ? Tr.lang.t("tills.cashRequired") : "")
                            onChanged: (text) => form.counted = text
                            onSubmitted: form.submit()
                        }
                        Text {
                            objectName: "close-expected-cash"
                            width: parent.width
                            text: Tr.lang.t("tills.expectedCash") + ": " + form.expected
                            font: Theme.small; color: Theme.textSecondary
                            textFormat: Text.PlainText
                        }
                    }

                    DashTextAreaField {
                        objectName: "close-note"
                        width: parent.width
                        label: Tr.lang.t("common.notes")
                        minLines: 2
                        maxLines: 4
                        value: form.note
                        onChanged: (text) => form.note = text
                    }

                    // The other payment methods, each confirmed or declared with a note.
                    Column {
                        objectName: "close-reconciliation"
                        visible: form.methods.length > 0
                        width: parent.width
                        spacing: 8
                        Accessible.role: Accessible.Grouping
                        Accessible.name: Tr.lang.t("tills.reconciliation.title")
                        Text {
                            text: Tr.lang.t("tills.reconciliation.title")
                            font: Theme.bodyStrong; color: Theme.textPrimary
                            textFormat: Text.PlainText
                        }
                        // By count: a declared amount or note changes its
                        // method's values, not the methods, so the field typed
                        // in (and its focus) stays.
                        Repeater {
                            model: form.methods.length
                            delegate: Rectangle {
                                id: card
                                required property int index
                                readonly property var modelData: form.methods[index]
                                    || ({ method: "", label: "", expected: "", status: "", amount: "", amountError: "", note: "", invalid: false })
                                readonly property bool disagreed: modelData.status === "disagreed"
                                objectName: "reconcile-row-" + modelData.method
                                width: formBody.width
                                height: cardBody.implicitHeight + 24
                                radius: 8
                                color: Theme.transparent
                                border.width: 1
                                border.color: Theme.border
                                Column {
                                    id: cardBody
                                    x: 12; y: 12
                                    width: parent.width - 24
                                    spacing: 8
                                    Item {
                                        width: parent.width
                                        height: Math.max(methodName.implicitHeight, systemTotal.implicitHeight)
                                        Text {
                                            id: methodName
                                            anchors.left: parent.left
                                            text: card.modelData.label
                                            font: Theme.bodyStrong; color: Theme.textPrimary
                                            textFormat: Text.PlainText
                                        }
                                        Text {
                                            id: systemTotal
                                            anchors.right: parent.right
                                            text: Tr.lang.t("tills.reconciliation.system") + ": " + card.modelData.expected
                                            font: Theme.small; color: Theme.textSecondary
                                            textFormat: Text.PlainText
                                        }
                                    }
                                    Row {
                                        spacing: 8
                                        DashButton {
                                            objectName: "reconcile-checked-" + card.modelData.method
                                            size: Kit.Compact
                                            variant: card.disagreed ? Kit.Outline : Kit.Primary
                                            checkable: true
                                            announceChecked: true
                                            checked: !card.disagreed
                                            text: Tr.lang.t("tills.reconciliation.checked")
                                            onClicked: form.setMethodStatus(card.index, "checked")
                                        }
                                        DashButton {
                                            objectName: "reconcile-disagreed-" + card.modelData.method
                                            size: Kit.Compact
                                            variant: card.disagreed ? Kit.Primary : Kit.Outline
                                            checkable: true
                                            announceChecked: true
                                            checked: card.disagreed
                                            text: Tr.lang.t("tills.reconciliation.disagreed")
                                            onClicked: form.setMethodStatus(card.index, "disagreed")
                                        }
                                    }
                                    SellAmountField {
                                        objectName: "reconcile-amount-" + card.modelData.method
                                        visible: card.disagreed
                                        width: parent.width
                                        placeholder: Tr.lang.t("tills.reconciliation.amount")
                                        value: card.modelData.amount
                                        errorText: card.modelData.amountError.length > 0 ? card.modelData.amountError
                                                                                         : (card.modelData.invalid ? " " : "")
                                        onChanged: (text) => form.setMethodAmount(card.index, text)
                                        onSubmitted: form.submit()
                                    }
                                    DashTextAreaField {
                                        objectName: "reconcile-note-" + card.modelData.method
                                        visible: card.disagreed
                                        width: parent.width
                                        placeholder: Tr.lang.t("tills.reconciliation.note")
                                        minLines: 2
                                        maxLines: 4
                                        value: card.modelData.note
                                        errorText: card.modelData.invalid ? Tr.lang.t("tills.reconciliation.noteRequired") : ""
                                        onChanged: (text) => form.setMethodNote(card.index, text)
                                    }
                                }
                            }
                        }
                    }
                }

                // The actions, once there is a preview to close against.
                DashActionRow {
                    visible: form.previewState === "ready"
                    width: parent.width - 48
                    DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                    DashButton { objectName: "close-till-submit"; variant: Kit.Primary; text: Tr.lang.t("tills.closeTill"); loading: form.busy; onClicked: form.submit() }
                }
            }
        }
    }
}
