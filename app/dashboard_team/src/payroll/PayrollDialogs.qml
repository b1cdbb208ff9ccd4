import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The money dialogs of the payroll page: marking a payslip paid, reopening an
// approved month, recording a salary advance, logging an expense advance,
// adding a bonus or deduction, rejecting or stopping a pay line, and
// restoring a waived deduction.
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
        markPaid.touched = false
        markPaid.problems = ({})
        markPaid.error = ""
        markPaid.open()
    }
    function openReopen() { reopen.reason = ""; reopen.problems = ({}); reopen.error = ""; reopen.open() }
    function openAdvance() { advance.person = ""; advance.amount = undefined; advance.count = 1; advance.reason = ""; advance.problems = ({}); advance.error = ""; advance.open() }
    // Approving a requested salary advance: its amount and installments follow
    // the request while the user has not touched the form.
    function openReview(id) {
        review.advanceId = id
        review.touched = false
        review.note = ""
        review.problems = ({})
        review.error = ""
        review.follow()
        review.open()
    }
    function openCorrectTag(expenseRow) {
        correctTag.record = expenseRow
        correctTag.mode = "reassign"
        correctTag.person = ""
        correctTag.reason = ""
        correctTag.problems = ({})
        correctTag.error = ""
        correctTag.open()
    }
    // Rejecting a pending pay line, stopping a monthly one, or waiving or
    // restoring a rule-made deduction ("reject", "stop", "waive", "unwaive"), each with a reason.
    function openLineReason(mode, line) {
        lineReason.mode = mode
        lineReason.line = line
        lineReason.reason = ""
        lineReason.problems = ({})
        lineReason.error = ""
        lineReason.open()
    }
    // A bonus or deduction; `employeeId` fixes the person (the payslip's),
    // `bonus` false starts on a deduction.
    function openPayLine(employeeId, bonus) {
        payLine.fixedPerson = employeeId || ""
        payLine.person = employeeId || ""
        payLine.kind = bonus === false ? "deduction" : "bonus"
        payLine.mode = "amount"
        payLine.amount = undefined
        payLine.reason = ""
        payLine.monthly = false
        payLine.chosenMonth = ""
        payLine.problems = ({})
        payLine.error = ""
        payLine.open()
    }
    function openExpense() {
        expense.person = ""; expense.amount = undefined; expense.purpose = ""; expense.via = "safe"
        expense.givenOn = model.businessToday(); expense.branchId = ""; expense.problems = ({}); expense.error = ""
        expense.open()
    }

    Connections {
        target: dialogs.model
        function onWritten() { markPaid.close(); reopen.close(); advance.close(); expense.close(); lineReason.close(); payLine.close(); review.close(); correctTag.close() }
        function onListsChanged() { if (review.opened) review.follow() }
        function onShownChanged() { if (markPaid.opened) markPaid.follow() }
    }

    component Frame: DashDialog {
        id: frame
        // A screen reader names the dialog by its heading.
        title: heading
        property string heading
        property string subheading
        property string confirmLabel
        property string error
        // Each field's problem by field, as the page model answers a save.
        property var problems: ({})
        function answer(p) { problems = p; error = p.form || "" }
        property bool destructive: false
        default property alias body: fields.data
        signal confirmed()
        contentItem: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 16
            Column {
                width: parent.width - 48
                spacing: 4
                Text { width: parent.width - 32; text: frame.heading; font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                Text { visible: frame.subheading.length > 0; width: parent.width - 32; text: frame.subheading; font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
            }
            Column { id: fields; width: parent.width - 48; spacing: 12 }
            Text { objectName: "payrollDialogError"; visible: frame.error.length > 0; width: parent.width - 48; text: frame.error; font: Theme.small; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
                   DashLiveRegion { text: parent.text } }
            DashActionRow {
                width: parent.width - 48
                DashButton { text: Tr.lang.t("common.cancel"); variant: Kit.Outline; onClicked: frame.close() }
                DashButton { objectName: "payrollDialogConfirm"; text: frame.confirmLabel; variant: frame.destructive ? Kit.Destructive : Kit.Primary; loading: dialogs.model && dialogs.model.busy; onClicked: frame.confirmed() }
            }
        }
    }

    Frame {
        id: markPaid
        objectName: "markPaidDialog"
        property var slip: ({})
        property string method: "cash"
        property bool touched: false
        // The payslip as the month shows it now: its amount and the first-payment
        // wording follow the month (and the usual way of paying until a choice is
        // made); another month shown keeps the person it was opened with.
        function follow() {
            const now = dialogs.model.slip(slip.id)
            if (!now.id || now.periodId !== slip.periodId) return
            slip = now
            if (!touched) method = now.method
        }
        heading: slip.title || ""
        subheading: slip.subtitle || ""
        confirmLabel: Tr.lang.t("kelmo.markPaid")
        onConfirmed: answer(dialogs.model.markPaid(slip.periodId, slip.id, method))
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
            onChanged: (value) => { markPaid.touched = true; markPaid.method = value }
        }
    }

    Frame {
        id: payLine
        objectName: "payLineDialog"
        property string fixedPerson
        property string person
        property string kind: "bonus"
        property string mode: "amount"
        // One figure for both modes, undefined while there is none: pounds (the
        // money field's piastres over 100), or a percent of the base salary.
        property var amount
        property string reason
        property bool monthly: false
        property string chosenMonth
        readonly property bool percent: kind === "bonus" && mode === "percent"
        readonly property string month: chosenMonth.length > 0 ? chosenMonth : (dialogs.model ? dialogs.model.payLineMonth : "")
        function save() {
            problems = dialogs.model.addPayLine({ employeeId: person, kind: kind, mode: mode, amount: amount,
                                                  reason: reason, month: month, recurring: monthly })
            error = problems.form || ""
        }
        heading: Tr.lang.t("kelmo.addPayLine")
        subheading: Tr.lang.t("kelmo.addPayLineHint")
        confirmLabel: Tr.lang.t("common.save")
        onConfirmed: save()
        DashSelectField { objectName: "payLinePerson"; visible: payLine.fixedPerson.length === 0; width: parent.width; label: Tr.lang.t("staff.employee"); placeholder: Tr.lang.t("staff.pickEmployee"); searchable: false; options: dialogs.model ? dialogs.model.payLinePeople : []; value: payLine.person; error: payLine.problems.person || ""; onChanged: (value) => payLine.person = value }
        DashSegmentedControl {
            objectName: "payLineKind"
            width: parent.width
            expand: true
            options: [ { value: "bonus", label: Tr.lang.t("kelmo.bonus") }, { value: "deduction", label: Tr.lang.t("kelmo.deduction") } ]
            value: payLine.kind
            onChanged: (value) => payLine.kind = value
        }
        DashSegmentedControl {
            objectName: "payLineMode"
            visible: payLine.kind === "bonus"
            width: parent.width
            expand: true
            options: [ { value: "amount", label: Tr.lang.t("kelmo.byAmount") }, { value: "percent", label: Tr.lang.t("kelmo.byPercent") } ]
            value: payLine.mode
            onChanged: (value) => payLine.mode = value
        }
        DashNumberField {
            objectName: "payLinePercent"
            visible: payLine.percent
            width: parent.width
            label: Tr.lang.t("kelmo.percent")
            value: payLine.amount
            min: 0; max: 100; step: 0.5; steppers: true; allowEmpty: true
            error: payLine.percent ? (payLine.problems.amount || "") : ""
            onChanged: (value) => payLine.amount = value === undefined || isNaN(value) ? undefined : value
            onSubmitted: payLine.save()
        }
        // The kit's money field reads what is typed (two decimals, a comma only
        // between thousands) and reports whole piastres, or nothing.
        DashMoneyField {
            objectName: "payLineAmount"
            visible: !payLine.percent
            width: parent.width
            label: Tr.lang.t("kelmo.amountEgp")
            value: payLine.amount === undefined ? undefined : KitLogic.moneyMinor(payLine.amount)
            error: payLine.percent ? "" : (payLine.problems.amount || "")
            onChanged: (piastres) => payLine.amount = piastres === undefined ? undefined : piastres / 100
        }
        DashTextField { objectName: "payLineReason"; width: parent.width; label: Tr.lang.t("staff.reason"); description: Tr.lang.t("kelmo.reasonShown"); value: payLine.reason; maxLength: 500; error: payLine.problems.reason || ""; onChanged: (text) => payLine.reason = text; onSubmitted: payLine.save() }
        DashFormField {
            id: monthField
            objectName: "payLineMonth"
            width: parent.width
            label: Tr.lang.t(payLine.monthly ? "kelmo.recurringFrom" : "kelmo.effectiveMonth")
            description: Tr.lang.t("kelmo.monthHint")
            error: payLine.problems.month || ""
            readonly property bool isMonth: /^[0-9]{4}-[0-9]{2}$/.test(payLine.month)
            Item {
                width: parent.width
                height: 40
                DashIconButton {
                    id: monthBack
                    objectName: "payLineMonthBack"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: monthField.isMonth
                    icon.name: Kit.lang.backwardChevron()
                    label: Kit.lang.text("common.previous")
                    // Named with the month it goes to, as the kit's month arrows are.
                    semanticLabel: monthField.isMonth && dialogs.model ? Kit.lang.text("grid.fieldOf", { label: label, name: KitLogic.monthYear(dialogs.model.addMonths(payLine.month, -1) + "-01", Kit.language) }) : label
                    onActivated: payLine.chosenMonth = dialogs.model.addMonths(payLine.month, -1)
                }
                Text {
                    objectName: "payLineMonthTitle"
                    anchors.left: monthBack.right; anchors.right: monthNext.left
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: monthField.isMonth ? KitLogic.monthYear(payLine.month + "-01", Kit.language) : ""
                    Accessible.name: Tr.lang.t(payLine.monthly ? "kelmo.recurringFrom" : "kelmo.effectiveMonth") + " " + text
                    font: Theme.bodyStrong
                    color: Theme.textPrimary
                    textFormat: Text.PlainText
                }
                DashIconButton {
                    id: monthNext
                    objectName: "payLineMonthNext"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: monthField.isMonth
                    icon.name: Kit.lang.forwardChevron()
                    label: Kit.lang.text("common.next")
                    semanticLabel: monthField.isMonth && dialogs.model ? Kit.lang.text("grid.fieldOf", { label: label, name: KitLogic.monthYear(dialogs.model.addMonths(payLine.month, 1) + "-01", Kit.language) }) : label
                    onActivated: payLine.chosenMonth = dialogs.model.addMonths(payLine.month, 1)
                }
            }
        }
        DashCard {
            width: parent.width
            DashSwitchField { objectName: "payLineMonthly"; width: parent.width; title: Tr.lang.t("kelmo.everyMonth"); description: Tr.lang.t("kelmo.everyMonthHint"); value: payLine.monthly; onChanged: (on) => payLine.monthly = on }
        }
    }

    Frame {
        id: lineReason
        objectName: "lineReasonDialog"
        property string mode: "reject"
        property var line: ({})
        property string reason
        heading: mode === "stop" ? Tr.lang.t("kelmo.stopTitle", "", { line: line.name || "" })
               : mode === "unwaive" ? Tr.lang.t("kelmo.unwaiveTitle", "", { line: line.label || "" })
               : mode === "waive" ? Tr.lang.t("kelmo.waiveTitle", "", { line: line.label || "" })
               : Tr.lang.t("kelmo.rejectLineTitle", "", { name: line.title || "" })
        subheading: mode === "waive" ? Tr.lang.t("kelmo.waiveHint")
                  : Tr.lang.t(mode === "stop" ? "kelmo.stopHint" : mode === "unwaive" ? "kelmo.unwaiveHint" : "kelmo.rejectWhyHint")
        confirmLabel: Tr.lang.t(mode === "stop" ? "kelmo.stop" : mode === "unwaive" ? "kelmo.unwaive" : mode === "waive" ? "kelmo.waive" : "common.reject")
        // Waiving or restoring a deduction is a correction, not a refusal: a plain button.
        destructive: mode !== "unwaive" && mode !== "waive"
        onConfirmed: answer(mode === "stop" ? dialogs.model.stopLine(line.kind, line.id, reason)
                            : mode === "unwaive" ? dialogs.model.unwaiveDeduction(line.unwaiveId, reason)
                            : mode === "waive" ? dialogs.model.waiveDeduction(line.deductionId, reason)
                            : dialogs.model.rejectLine(line.kind, line.id, reason))
        DashTextField { objectName: "lineReasonField"; width: parent.width; label: Tr.lang.t("staff.reason"); description: lineReason.mode === "reject" ? Tr.lang.t("kelmoOps.reasonSeen") : ""; value: lineReason.reason; maxLength: 500; error: lineReason.problems.reason || ""; onChanged: (text) => lineReason.reason = text; onSubmitted: lineReason.confirmed() }
    }

    Frame {
        id: reopen
        objectName: "reopenDialog"
        property string reason
        heading: Tr.lang.t("kelmo.reopenTitle")
        subheading: Tr.lang.t("kelmo.reopenHint") + " " + Tr.lang.t("kelmo.reopenReason")
        confirmLabel: Tr.lang.t("kelmo.reopen")
        destructive: true
        onConfirmed: answer(dialogs.model.reopen(reason))
        DashTextField { objectName: "reopenReason"; width: parent.width; label: Tr.lang.t("staff.reason"); value: reopen.reason; maxLength: 500; error: reopen.problems.reason || ""; onChanged: (text) => reopen.reason = text; onSubmitted: reopen.confirmed() }
    }

    Frame {
        id: advance
        objectName: "advanceDialog"
        property string person
        // Whole piastres as the money field reports them.
        property var amount
        property var count: 1
        property string reason
        heading: Tr.lang.t("kelmo.recordAdvance")
        subheading: Tr.lang.t("kelmo.recordAdvanceHint")
        confirmLabel: Tr.lang.t("common.save")
        onConfirmed: answer(dialogs.model.recordAdvance(person, amount, count, reason))
        DashSelectField { objectName: "advancePerson"; width: parent.width; label: Tr.lang.t("staff.employee"); placeholder: Tr.lang.t("staff.pickEmployee"); searchable: false; options: dialogs.model ? dialogs.model.people : []; value: advance.person; error: advance.problems.person || ""; onChanged: (value) => advance.person = value }
        DashMoneyField { objectName: "advanceAmount"; width: parent.width; label: Tr.lang.t("kelmo.amountEgp"); value: advance.amount; error: advance.problems.amount || ""; onChanged: (piastres) => advance.amount = piastres }
        DashNumberField { objectName: "advanceInstallments"; width: parent.width; label: Tr.lang.t("kelmo.installments"); description: Tr.lang.t("kelmo.installmentsHint"); value: advance.count; error: advance.problems.installments || ""; min: 0; step: 1; steppers: true; allowEmpty: true; onChanged: (value) => advance.count = value; onSubmitted: advance.confirmed() }
        DashTextField { objectName: "advanceReason"; width: parent.width; label: Tr.lang.t("kelmo.whatFor"); value: advance.reason; maxLength: 500; onChanged: (text) => advance.reason = text; onSubmitted: advance.confirmed() }
    }

    Frame {
        id: review
        objectName: "reviewAdvanceDialog"
        property string advanceId
        property var shown: ({})
        // Whole piastres as the money field reports them.
        property var amount
        property var count
        property string note
        property bool touched: false
        // The request as the advances list has it now; the typed values follow
        // it until the user touches a field.
        function follow() {
            const list = dialogs.model.advances
            for (let i = 0; i < list.length; ++i) {
                if (list[i].id !== advanceId) continue
                shown = list[i]
                if (!touched) { amount = shown.amountPiastres; count = shown.installments }
            }
        }
        heading: Tr.lang.t("kelmo.reviewAdvance", "", { name: shown.title || "" })
        subheading: Tr.lang.t("kelmo.reviewAdvanceHint")
        confirmLabel: Tr.lang.t("common.approve")
        onConfirmed: answer(dialogs.model.reviewAdvance(advanceId, amount, count, note))
        DashMoneyField { id: reviewAmount; objectName: "reviewAmount"; width: parent.width; label: Tr.lang.t("kelmo.amountEgp"); value: review.amount; error: review.problems.amount || ""; onChanged: (piastres) => { review.touched = true; review.amount = piastres } }
        // A field that has had the focus keeps what is in it from then on: any
        // of the three, not only the amount.
        Connections { target: reviewAmount.control.input; function onFocusShown(f) { if (f && !review.placingFocus) review.touched = true } }
        Connections { target: reviewInstallments.control.input; function onFocusShown(f) { if (f && !review.placingFocus) review.touched = true } }
        Connections { target: reviewNote.control; function onFocusShown(f) { if (f && !review.placingFocus) review.touched = true } }
        DashNumberField { id: reviewInstallments; objectName: "reviewInstallments"; width: parent.width; label: Tr.lang.t("kelmo.installments"); value: review.count; error: review.problems.installments || ""; min: 0; step: 1; steppers: true; allowEmpty: true; onChanged: (value) => { review.touched = true; review.count = value }; onSubmitted: review.confirmed() }
        DashTextField { id: reviewNote; objectName: "reviewNote"; width: parent.width; label: Tr.lang.t("staff.note"); value: review.note; maxLength: 500; onChanged: (text) => { review.touched = true; review.note = text }; onSubmitted: review.confirmed() }
    }

    Frame {
        id: correctTag
        objectName: "correctTagDialog"
        property var record: ({})
        property string mode: "reassign"
        property string person
        property string reason
        heading: Tr.lang.t("kelmo.correctTagTitle", "", { name: record.title || "" })
        subheading: Tr.lang.t("kelmo.correctTagHint")
        confirmLabel: Tr.lang.t("common.save")
        onConfirmed: answer(dialogs.model.correctExpense(record.id, mode, mode === "clear" ? "" : person, reason))
        DashSegmentedControl {
            objectName: "correctTagMode"
            width: parent.width
            expand: true
            options: [ { value: "reassign", label: Tr.lang.t("kelmo.reassignTag") }, { value: "clear", label: Tr.lang.t("kelmo.clearTag") } ]
            value: correctTag.mode
            onChanged: (value) => correctTag.mode = value
        }
        DashSelectField { objectName: "correctTagPerson"; visible: correctTag.mode === "reassign"; width: parent.width; label: Tr.lang.t("staff.employee"); placeholder: Tr.lang.t("staff.pickEmployee"); searchable: false; options: dialogs.model ? dialogs.model.people : []; value: correctTag.person; error: correctTag.problems.person || ""; onChanged: (value) => correctTag.person = value }
        DashTextField { objectName: "correctTagReason"; width: parent.width; label: Tr.lang.t("staff.reason"); value: correctTag.reason; error: correctTag.problems.reason || ""; maxLength: 500; onChanged: (text) => correctTag.reason = text; onSubmitted: correctTag.confirmed() }
    }

    Frame {
        id: expense
        objectName: "expenseDialog"
        property string person
        // Whole piastres as the money field reports them.
        property var amount
        property string purpose
        property string via: "safe"
        heading: Tr.lang.t("kelmo.logExpense")
        subheading: Tr.lang.t("kelmo.logExpenseHint")
        confirmLabel: Tr.lang.t("common.save")
        property string givenOn
        property string branchId
        onConfirmed: answer(dialogs.model.logExpense(person, amount, purpose, via, givenOn, branchId))
        DashSelectField { objectName: "expensePerson"; width: parent.width; label: Tr.lang.t("staff.employee"); placeholder: Tr.lang.t("staff.pickEmployee"); searchable: false; options: dialogs.model ? dialogs.model.people : []; value: expense.person; error: expense.problems.person || ""; onChanged: (value) => expense.person = value }
        DashMoneyField { objectName: "expenseAmount"; width: parent.width; label: Tr.lang.t("kelmo.amountEgp"); value: expense.amount; error: expense.problems.amount || ""; onChanged: (piastres) => expense.amount = piastres }
        DashTextField { objectName: "expensePurpose"; width: parent.width; label: Tr.lang.t("kelmo.purpose"); value: expense.purpose; error: expense.problems.purpose || ""; maxLength: 500; onChanged: (text) => expense.purpose = text ; onSubmitted: expense.confirmed() }
        DashDateFormField { objectName: "expenseGivenOn"; width: parent.width; label: Tr.lang.t("kelmo.givenOn"); value: expense.givenOn; error: expense.problems.givenOn || ""; today: dialogs.model ? dialogs.model.businessToday() : KitLogic.today(); onChanged: (day) => expense.givenOn = day }
        DashSelectField { objectName: "expenseBranch"; width: parent.width; label: Tr.lang.t("kelmo.givenAt"); placeholder: Tr.lang.t("kelmo.pickBranch"); options: dialogs.model ? dialogs.model.branches : []; value: expense.branchId; error: expense.problems.branch || ""; onChanged: (value) => expense.branchId = value }
        DashSegmentedControl {
            objectName: "expenseVia"
            width: parent.width
            expand: true
            options: [ { value: "safe", label: Tr.lang.t("kelmo.viaSafe") }, { value: "bank", label: Tr.lang.t("kelmo.viaBank") } ]
            value: expense.via
            onChanged: (value) => expense.via = value
        }
    }
}
