import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sell

// Closes a till: the counted cash against the expected, the difference, a
// note, and a check of every other payment method (a differing one needs the
// amount seen and a note).
DashDialog {
    id: dialog
    objectName: "closeTillDialog"
    property string tillId: ""
    maxWidth: 560
    onAboutToShow: form.tillId = tillId

    CloseTillModel { id: form; onClosed: (id) => dialog.finish(id) }

    contentItem: Flickable {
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
            Text { width: parent.width - 48; text: Tr.lang.t("sell.tills.closeTitle"); font: Theme.paneTitle; color: Theme.textPrimary }
            Text {
                visible: form.warning.length > 0
                width: parent.width - 48
                wrapMode: Text.Wrap
                text: form.warning
                font: Theme.small; color: Theme.warning
            }
            DashSummaryLine { width: parent.width - 48; label: Tr.lang.t("sell.tills.expected"); value: form.expected }
            SellAmountField {
                objectName: "close-till-counted"
                width: parent.width - 48
                label: Tr.lang.t("sell.tills.counted")
                required: true
                value: form.counted
                errorText: form.countedError
                onChanged: (text) => form.counted = text
            }
            Row {
                visible: form.variance.length > 0
                width: parent.width - 48
                Text { width: parent.width / 2; text: Tr.lang.t("sell.tills.variance"); font: Theme.bodyStrong; color: Theme.textPrimary }
                Text {
                    objectName: "close-till-variance"
                    width: parent.width / 2
                    horizontalAlignment: Text.AlignRight
                    text: form.variance
                    font: Theme.bodyStrong
                    color: form.varianceTone < 0 ? Theme.danger : (form.varianceTone > 0 ? Theme.warning : Theme.success)
                }
            }
            DashTextField {
                objectName: "close-till-note"
                width: parent.width - 48
                label: Tr.lang.t("sell.tills.cashNote")
                value: form.note
                onChanged: (text) => form.note = text
            }
            DashSectionHeader { visible: form.methods.length > 0; width: parent.width - 48; title: Tr.lang.t("sell.tills.methods") }
            Repeater {
                model: form.methods
                delegate: Column {
                    required property var modelData
                    required property int index
                    width: body.width - 48
                    spacing: 8
                    Row {
                        width: parent.width
                        spacing: 8
                        Text {
                            width: parent.width - 220
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.label + "  " + modelData.expected
                            font: Theme.body; color: Theme.textPrimary
                        }
                        DashSegmentedControl {
                            objectName: "close-method-" + modelData.method
                            width: 212
                            options: [{ value: "checked", label: Tr.lang.t("sell.tills.checked") }, { value: "disagreed", label: Tr.lang.t("sell.tills.disagreed") }]
                            value: modelData.status
                            onChanged: (value) => form.setMethodStatus(index, value)
                        }
                    }
                    SellAmountField {
                        visible: modelData.status === "disagreed"
                        width: parent.width
                        label: Tr.lang.t("sell.tills.declared")
                        value: modelData.amount
                        errorText: modelData.amountError.length > 0 ? modelData.amountError : (modelData.error || "")
                        onChanged: (text) => form.setMethodAmount(index, text)
                    }
                    DashTextField {
                        visible: modelData.status === "disagreed"
                        width: parent.width
                        label: Tr.lang.t("sell.tills.note")
                        value: modelData.note
                        onChanged: (text) => form.setMethodNote(index, text)
                    }
                }
            }
            Row {
                spacing: 8
                layoutDirection: Qt.RightToLeft
                width: parent.width - 48
                DashButton { objectName: "close-till-submit"; enabled: form.allowed; variant: Kit.Primary; text: Tr.lang.t("sell.tills.submitClose"); loading: form.busy; onClicked: form.submit() }
                DashButton { variant: Kit.Ghost; text: Tr.lang.t("sell.tills.cancel"); onClicked: dialog.close() }
            }
        }
    }
}
