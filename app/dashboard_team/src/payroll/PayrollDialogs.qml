import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The money dialogs of the payroll page: marking a payslip paid, reopening an
// approved month, recording a salary advance, logging an expense advance, and
// rejecting or stopping a pay line.
// Each stays open with its problem shown until its write went through; a
// failure after it closed is still reported by the page's write routine.
Item {
    id: dialogs
    property var model: null

    function openMarkPaid(employeeId) {
        const slip = model.slip(employeeId)
        if (!slip.id) return
        markPaid.slip = slip
        markPaid.method = slip.method
        markPaid.open()
    }
    function openReopen() { reopen.reason = ""; reopen.error = ""; reopen.open() }
    function openAdvance() { advance.person = ""; advance.amount = ""; advance.count = 1; advance.reason = ""; advance.error = ""; advance.open() }
    // Rejecting a pending pay line or stopping a monthly one, each with a reason.
    function openLineReason(mode, line) {
        lineReason.mode = mode
        lineReason.line = line
        lineReason.reason = ""
        lineReason.error = ""
        lineReason.open()
    }
    function openPayLine() { payLine.person = ""; payLine.kind = "bonus"; payLine.amount = ""; payLine.reason = ""; payLine.monthly = false; payLine.error = ""; payLine.open() }
    function openExpense() { expense.person = ""; expense.amount = ""; expense.purpose = ""; expense.via = "safe"; expense.error = ""; expense.open() }

    Connections {
        target: dialogs.model
        function onWritten() { markPaid.close(); reopen.close(); advance.close(); expense.close(); lineReason.close(); payLine.close() }
    }

    component Frame: DashDialog {
        id: frame
        property string heading
        property string subheading
        property string confirmLabel
        property string error
        property bool destructive: false
        default property alias body: fields.data
        signal confirmed()
        maxWidth: 460
        contentItem: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 16
            Column {
                width: parent.width - 48
                spacing: 4
                Text { width: parent.width; text: frame.heading; font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                Text { visible: frame.subheading.length > 0; width: parent.width; text: frame.subheading; font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
            }
            Column { id: fields; width: parent.width - 48; spacing: 12 }
            Text { objectName: "payrollDialogError"; visible: frame.error.length > 0; width: parent.width - 48; text: frame.error; font: Theme.small; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
            Row {
                spacing: 8
                layoutDirection: Qt.RightToLeft
                width: parent.width - 48
                DashButton { objectName: "payrollDialogConfirm"; text: frame.confirmLabel; variant: frame.destructive ? Kit.Destructive : Kit.Primary; loading: dialogs.model && dialogs.model.busy; onClicked: frame.confirmed() }
                DashButton { text: Tr.lang.t("common.cancel"); variant: Kit.Outline; onClicked: frame.close() }
            }
        }
    }

    Frame {
        id: markPaid
        objectName: "markPaidDialog"
        property var slip: ({})
        property string method: "cash"
        heading: slip.title || ""
        subheading: slip.subtitle || ""
        confirmLabel: Tr.lang.t("kelmo.markPaid")
        onConfirmed: dialogs.model.markPaid(slip.id, method)
        DashSegmentedControl {
            objectName: "markPaidMethod"
            width: parent.width
            expand: true
            options: [
                { value: "cash", label: Tr.lang.t("kelmo.pay_cash") },
                { value: "bank", label: Tr.lang.t("kelmo.pay_bank") },
                { value: "wallet", label: Tr.lang.t("kelmo.pay_wallet") }
            ]
            value: markPaid.method
            onChanged: (value) => markPaid.method = value
        }
    }

    Frame {
        id: payLine
        objectName: "payLineDialog"
        property string person
        property string kind: "bonus"
        property string amount
        property string reason
        property bool monthly: false
        heading: Tr.lang.t("kelmo.addPayLine")
        subheading: Tr.lang.t("kelmo.addPayLineHint")
        confirmLabel: Tr.lang.t("common.save")
        onConfirmed: error = dialogs.model.addPayLine(person, kind, amount, reason, monthly)
        DashSelectField { objectName: "payLinePerson"; width: parent.width; label: Tr.lang.t("kelmo.person"); placeholder: Tr.lang.t("kelmo.pickPerson"); searchable: true; options: dialogs.model ? dialogs.model.people : []; value: payLine.person; onChanged: (value) => payLine.person = value }
        DashSegmentedControl {
            objectName: "payLineKind"
            width: parent.width
            expand: true
            options: [ { value: "bonus", label: Tr.lang.t("kelmo.bonus") }, { value: "deduction", label: Tr.lang.t("kelmo.deduction") } ]
            value: payLine.kind
            onChanged: (value) => payLine.kind = value
        }
        DashTextField { objectName: "payLineAmount"; width: parent.width; label: Tr.lang.t("kelmo.amountEgp"); value: payLine.amount; textDirection: Kit.LeftToRight; inputMethodHints: Qt.ImhFormattedNumbersOnly; maxLength: 20; onChanged: (text) => payLine.amount = text }
        DashTextField { objectName: "payLineReason"; width: parent.width; label: Tr.lang.t("kelmo.reason"); value: payLine.reason; maxLength: 500; onChanged: (text) => payLine.reason = text }
        DashCheckboxField { objectName: "payLineMonthly"; width: parent.width; title: Tr.lang.t("kelmo.everyMonth"); description: Tr.lang.t("kelmo.everyMonthHint"); value: payLine.monthly; onChanged: (on) => payLine.monthly = on }
    }

    Frame {
        id: lineReason
        objectName: "lineReasonDialog"
        property string mode: "reject"
        property var line: ({})
        property string reason
        heading: mode === "stop" ? Tr.lang.t("kelmo.stopLineTitle", "", { name: line.name || "" })
                                 : Tr.lang.t("kelmo.rejectLineTitle", "", { name: line.title || "" })
        subheading: Tr.lang.t(mode === "stop" ? "kelmo.stopWhyHint" : "kelmo.rejectWhyHint")
        confirmLabel: Tr.lang.t(mode === "stop" ? "kelmo.stop" : "common.reject")
        destructive: true
        onConfirmed: {
            error = mode === "stop" ? dialogs.model.stopLine(line.kind, line.id, reason)
                                    : dialogs.model.rejectLine(line.kind, line.id, reason)
        }
        DashTextField { objectName: "lineReasonField"; width: parent.width; label: Tr.lang.t("kelmo.reason"); value: lineReason.reason; maxLength: 500; onChanged: (text) => lineReason.reason = text }
    }

    Frame {
        id: reopen
        objectName: "reopenDialog"
        property string reason
        heading: Tr.lang.t("kelmo.reopenTitle")
        subheading: Tr.lang.t("kelmo.reopenHint")
        confirmLabel: Tr.lang.t("kelmo.reopen")
        destructive: true
        onConfirmed: {
            if (reason.trim().length === 0) { error = Tr.lang.t("kelmo.reasonRequired"); return }
            dialogs.model.reopen(reason)
        }
        DashTextField { objectName: "reopenReason"; width: parent.width; label: Tr.lang.t("kelmo.reason"); value: reopen.reason; maxLength: 500; onChanged: (text) => reopen.reason = text }
    }

    Frame {
        id: advance
        objectName: "advanceDialog"
        property string person
        property string amount
        property int count: 1
        property string reason
        heading: Tr.lang.t("kelmo.recordAdvance")
        confirmLabel: Tr.lang.t("kelmo.recordAdvance")
        onConfirmed: error = dialogs.model.recordAdvance(person, amount, count, reason)
        DashSelectField { objectName: "advancePerson"; width: parent.width; label: Tr.lang.t("kelmo.person"); placeholder: Tr.lang.t("kelmo.pickPerson"); searchable: true; options: dialogs.model ? dialogs.model.people : []; value: advance.person; onChanged: (value) => advance.person = value }
        DashTextField { objectName: "advanceAmount"; width: parent.width; label: Tr.lang.t("kelmo.amountEgp"); value: advance.amount; textDirection: Kit.LeftToRight; inputMethodHints: Qt.ImhFormattedNumbersOnly; maxLength: 20; onChanged: (text) => advance.amount = text }
        DashNumberField { objectName: "advanceInstallments"; width: parent.width; label: Tr.lang.t("kelmo.installments"); value: advance.count; min: 1; max: 24; decimals: 0; steppers: true; allowEmpty: false; onChanged: (value) => advance.count = value || 1 }
        DashTextField { objectName: "advanceReason"; width: parent.width; label: Tr.lang.t("kelmo.reason"); value: advance.reason; maxLength: 500; onChanged: (text) => advance.reason = text }
    }

    Frame {
        id: expense
        objectName: "expenseDialog"
        property string person
        property string amount
        property string purpose
        property string via: "safe"
        heading: Tr.lang.t("kelmo.logExpense")
        subheading: Tr.lang.t("kelmo.expenseNever")
        confirmLabel: Tr.lang.t("kelmo.logExpense")
        onConfirmed: error = dialogs.model.logExpense(person, amount, purpose, via)
        DashSelectField { objectName: "expensePerson"; width: parent.width; label: Tr.lang.t("kelmo.person"); placeholder: Tr.lang.t("kelmo.pickPerson"); searchable: true; options: dialogs.model ? dialogs.model.people : []; value: expense.person; onChanged: (value) => expense.person = value }
        DashTextField { objectName: "expenseAmount"; width: parent.width; label: Tr.lang.t("kelmo.amountEgp"); value: expense.amount; textDirection: Kit.LeftToRight; inputMethodHints: Qt.ImhFormattedNumbersOnly; maxLength: 20; onChanged: (text) => expense.amount = text }
        DashTextField { objectName: "expensePurpose"; width: parent.width; label: Tr.lang.t("kelmo.purpose"); value: expense.purpose; maxLength: 300; onChanged: (text) => expense.purpose = text }
        DashSegmentedControl {
            objectName: "expenseVia"
            width: parent.width
            expand: true
            options: [ { value: "safe", label: Tr.lang.t("kelmo.via_safe") }, { value: "bank", label: Tr.lang.t("kelmo.via_bank") } ]
            value: expense.via
            onChanged: (value) => expense.via = value
        }
    }
}
