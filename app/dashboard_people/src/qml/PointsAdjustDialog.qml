import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// Adds to or deducts from a member's balance, with a reason, at a branch.
DashDialog {
    id: dialog
    objectName: "pointsAdjustDialog"
    property string memberName
    property var balance: 0
    readonly property bool allowed: form.allowed

    // The programme counts visits (stamps) rather than points.
    property bool visits: false
    function show(customerId, name, balance, visits, branchId) {
        memberName = name
        dialog.balance = balance
        dialog.visits = visits === true
        form.start(customerId, name, balance, visits, branchId || "")
        open()
    }

    PointsAdjustModel {
        id: form
        onAdjusted: dialog.finish(true)
    }

    // The body is made the first time this opens, and kept: the pages that
    // hold it are opened far more often than it is.
    onAboutToShow: bodyLoader.active = true
    contentItem: Loader {
        id: bodyLoader
        active: false
        sourceComponent: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            // A missing reason takes the focus to its field.
            Connections {
                target: form
                function onReasonRequested() { reasonField.control.forceActiveFocus() }
            }
            padding: 24
            spacing: 16
            Text {
                id: dialogTitle
                wrapMode: Text.Wrap
                width: (parent.width - 48) - 32
                text: Tr.lang.t("loyalty.adjustTitle", "", { name: dialog.memberName })
                font: Theme.paneTitle; color: Theme.textPrimary
            }
            // The dialog is named by this heading for a screen reader.
            Binding { target: dialog; property: "title"; value: dialogTitle.text }
            Text {
                width: parent.width - 48
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: Tr.lang.t("loyalty.adjustBody", "", { name: dialog.memberName, balance: Kit.lang.number(dialog.balance),
                                                                   unit: Tr.lang.t(dialog.visits ? "loyalty.unitOrders" : "loyalty.unitPoints",
                                                                                   "", {}, dialog.balance) })
                font: Theme.small; color: Theme.textMuted
            }
            DashSegmentedControl {
                objectName: "adjust-mode"
                semanticLabel: Tr.lang.t("loyalty.adjustTitle", "", { name: dialog.memberName })
                options: [{ value: "add", label: Tr.lang.t("loyalty.adjustAdd") },
                          { value: "deduct", label: Tr.lang.t("loyalty.adjustDeduct") }]
                value: form.mode
                onChanged: (v) => form.mode = v
            }
            DashTextField {
                objectName: "adjust-amount"
                width: parent.width - 48
                label: form.amountLabel
                value: form.amount
                errorText: form.amountError
                mono: true
                textDirection: Kit.LeftToRight
                inputMethodHints: Qt.ImhDigitsOnly
                reader: Kit.DashParseNumber
                onChanged: (text) => form.amount = text
                onSubmitted: form.submit()
            }
            DashSelectField {
                objectName: "adjust-branch"
                visible: form.showBranch
                width: parent.width - 48
                label: Tr.lang.t("loyalty.adjustBranch")
                placeholder: Tr.lang.t("loyalty.adjustPickBranch")
                options: form.branchOptions
                value: form.branchPick
                errorText: form.branchError
                onChanged: (value) => form.branchPick = value || ""
            }
            DashTextAreaField {
                id: reasonField
                objectName: "adjust-reason"
                width: parent.width - 48
                label: Tr.lang.t("loyalty.adjustReason")
                placeholder: Tr.lang.t("loyalty.adjustReasonPlaceholder")
                value: form.reason
                errorText: form.reasonError
                onChanged: (text) => form.reason = text
            }
            DashActionRow {
                width: parent.width - 48
                DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                DashButton {
                    objectName: "adjust-submit"
                    text: Tr.lang.t("loyalty.adjustConfirm")
                    loading: form.busy
                    onClicked: form.submit()
                }
            }
        }
    }
}
