import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// One person's payslip in a side panel: the pay lines with their signs, the
// net, and while the month is open: adding a bonus or deduction for the
// person, deleting a manual one, and waiving, changing or restoring a
// rule-made deduction, each with its reason.
DashSidePanel {
    id: sheet
    objectName: "payslipSheet"
    property var model: null
    // The page's money dialogs: adding a bonus or deduction, restoring a waived one.
    property var dialogs: null
    property string employeeId
    property var lines: []
    property var slip: ({})
    panelWidth: 480

    function show(id) {
        employeeId = id
        refresh()
        open()
    }
    function refresh() {
        if (!model) return
        slip = model.slip(employeeId)
        lines = model.slipLines(employeeId)
    }

    Connections {
        target: sheet.model
        function onShownChanged() {
            if (!sheet.opened) return
            sheet.refresh()
            correct.follow()
            // The person left the month (after a reload): the sheet closes itself.
            if (!sheet.slip.id && !sheet.model.firstLoad) sheet.close()
        }
        function onWritten() { correct.close() }
    }

    contentItem: Flickable {
        contentHeight: body.implicitHeight
        clip: true
        Column {
            id: body
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            width: parent.width
            padding: 24
            spacing: 16
            Row {
                width: parent.width - 48
                Text { width: parent.width - 40; text: Tr.lang.t("kelmo.payslipTitle", "", { name: sheet.slip.name || "" }); font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                DashIconButton { icon.name: "x"; label: Tr.lang.t("common.close"); variant: Kit.Ghost; onClicked: sheet.close() }
            }
            Text { objectName: "payslipHint"; width: parent.width - 48; text: sheet.slip.sheetHint || ""; font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
            DashButton {
                objectName: "payslipPdf"
                variant: Kit.Outline
                icon.name: "download"
                text: Tr.lang.t("kelmo.payslipPdf")
                onClicked: sheet.model.savePayslip(sheet.employeeId)
            }
            Flow {
                objectName: "payslipAdd"
                visible: sheet.model && sheet.model.slipEditable && (sheet.model.canAddBonus || sheet.model.canCorrect)
                width: parent.width - 48
                spacing: 8
                DashButton { objectName: "payslipAddBonus"; visible: sheet.model && sheet.model.canAddBonus; variant: Kit.Outline; icon.name: "plus"; text: Tr.lang.t("kelmo.bonus"); onClicked: sheet.dialogs.openPayLine(sheet.employeeId, true) }
                DashButton { objectName: "payslipAddDeduction"; visible: sheet.model && sheet.model.canCorrect; variant: Kit.Outline; icon.name: "plus"; text: Tr.lang.t("kelmo.deduction"); onClicked: sheet.dialogs.openPayLine(sheet.employeeId, false) }
            }
            DashListCard {
                width: parent.width - 48
                Repeater {
                    model: sheet.lines
                    delegate: DashListRow {
                        required property var modelData
                        objectName: "payLine-" + modelData.key
                        title: modelData.label
                        subtitle: modelData.note
                        value: modelData.amount
                        figure: true
                        opacity: modelData.waived ? 0.6 : 1
                        trailing: modelData.canCorrect || modelData.canUnwaive || modelData.canRemove ? lineButtons : null
                        Component {
                            id: lineButtons
                            Row {
                                spacing: 4
                                DashIconButton {
                                    objectName: "waive-" + modelData.deductionId
                                    visible: modelData.canCorrect
                                    variant: Kit.Ghost
                                    icon.name: "undo-2"
                                    label: Tr.lang.t("kelmo.waive")
                                    onClicked: sheet.dialogs.openLineReason("waive", modelData)
                                }
                                DashIconButton {
                                    objectName: "correct-" + modelData.deductionId
                                    visible: modelData.canCorrect
                                    variant: Kit.Ghost
                                    icon.name: "pencil-line"
                                    label: Tr.lang.t("kelmo.override")
                                    onClicked: correct.ask(modelData)
                                }
                                DashIconButton {
                                    objectName: "unwaive-" + modelData.unwaiveId
                                    visible: modelData.canUnwaive
                                    variant: Kit.Ghost
                                    icon.name: "rotate-ccw"
                                    label: Tr.lang.t("kelmo.unwaive")
                                    onClicked: sheet.dialogs.openLineReason("unwaive", modelData)
                                }
                                DashIconButton {
                                    objectName: "remove-" + modelData.removeId
                                    visible: modelData.canRemove
                                    variant: Kit.Ghost
                                    icon.name: "trash-2"
                                    label: Tr.lang.t("common.delete")
                                    onClicked: removeConfirm.ask(modelData)
                                }
                            }
                        }
                    }
                }
            }
            Row {
                width: parent.width - 48
                Text { width: parent.width / 2; text: Tr.lang.t("kelmo.net"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                Text { objectName: "payslipNet"; width: parent.width / 2; text: sheet.slip.net || ""; font: Theme.monoStrong; color: Theme.textPrimary; horizontalAlignment: Text.AlignRight; textFormat: Text.PlainText }
            }
            Text { objectName: "payslipCarry"; visible: text.length > 0; width: parent.width - 48; text: sheet.slip.carryHint || ""; font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
        }
    }

    DashConfirmDialog {
        id: removeConfirm
        objectName: "removeLineConfirm"
        property var line: ({})
        function ask(l) {
            line = l
            title = Tr.lang.t("kelmo.deleteLineTitle", "", { line: l.label || "" })
            open()
        }
        message: Tr.lang.t("kelmo.deleteLineHint")
        confirmLabel: Tr.lang.t("common.delete")
        destructive: true
        onAnswered: (yes) => { if (yes && sheet.opened) sheet.model.deleteLine(line.removeKind, line.removeId) }
    }

    DashDialog {
        id: correct
        objectName: "overrideDialog"
        property var line: ({})
        property string amount
        property string reason
        property string error
        // Each field's problem by field ("amount", "reason"), as the page model answers a save.
        property var problems: ({})
        maxWidth: 440
        property bool touched: false
        // Opens on the deduction's current amount (positive), which follows a
        // refetch of the month until the user touches a field.
        function ask(l) { line = l; touched = false; amount = l.amountText; reason = ""; problems = ({}); error = ""; open() }
        function follow() {
            if (!opened || touched) return
            for (let i = 0; i < sheet.lines.length; ++i)
                if (sheet.lines[i].deductionId === line.deductionId) amount = sheet.lines[i].amountText
        }
        function save() { problems = sheet.model.overrideDeduction(line.deductionId, amount, reason); error = problems.form || "" }
        contentItem: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 14
            Text { width: parent.width - 48; text: Tr.lang.t("kelmo.overrideTitle", "", { line: correct.line.label || "" }); wrapMode: Text.Wrap; font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
            Text { width: parent.width - 48; text: Tr.lang.t("kelmo.overrideHint"); font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
            DashTextField { objectName: "overrideAmount"; width: parent.width - 48; label: Tr.lang.t("kelmo.newAmount"); value: correct.amount; error: correct.problems.amount || ""; textDirection: Kit.LeftToRight; maxLength: 20; onChanged: (text) => { correct.touched = true; correct.amount = text }; onSubmitted: correct.save() }
            DashTextField { objectName: "overrideReason"; width: parent.width - 48; label: Tr.lang.t("kelmo.reason"); value: correct.reason; maxLength: 500; error: correct.problems.reason || ""; onChanged: (text) => { correct.touched = true; correct.reason = text }; onSubmitted: correct.save() }
            Text { visible: correct.error.length > 0; width: parent.width - 48; text: correct.error; font: Theme.small; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
            Row {
                spacing: 8
                layoutDirection: Qt.RightToLeft
                width: parent.width - 48
                DashButton { objectName: "overrideSave"; text: Tr.lang.t("kelmo.override"); loading: sheet.model && sheet.model.busy; onClicked: correct.save() }
                DashButton { text: Tr.lang.t("common.cancel"); variant: Kit.Outline; onClicked: correct.close() }
            }
        }
    }
}
