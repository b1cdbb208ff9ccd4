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
    // Named by its heading for a screen reader.
    title: dialogTitle.text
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
                Column {
                    width: parent.width - 40
                    spacing: 4
                    Text { id: dialogTitle; objectName: "payslipName"; width: parent.width; text: sheet.slip.name || ""; font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; Accessible.role: Accessible.Heading; Accessible.name: text }
                    Text { objectName: "payslipHint"; width: parent.width; text: sheet.slip.sheetHint || ""; font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                }
                Item { width: 32; height: 32 }  // the dialog frame's close mark stands here
            }
            DashListCard {
                width: parent.width - 48
                Repeater {
                    model: sheet.lines
                    // One pay line: its label over its note, the signed amount,
                    // and the line's actions; a waived line is struck through.
                    delegate: Item {
                        id: lineRow
                        required property var modelData
                        readonly property bool waived: modelData.waived === true
                        objectName: "payLine-" + modelData.key
                        width: parent ? parent.width : 0
                        height: Math.max(lineTexts.implicitHeight, lineAmount.implicitHeight, lineButtons.visible ? lineButtons.implicitHeight : 0) + 24
                        Column {
                            id: lineTexts
                            anchors.left: parent.left
                            anchors.leftMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 32 - lineAmount.implicitWidth - 8 - (lineButtons.visible ? lineButtons.implicitWidth + 8 : 0)
                            spacing: 4
                            Text {
                                objectName: "payLineLabel"
                                width: parent.width
                                text: lineRow.modelData.label
                                font.family: Theme.body.family; font.pixelSize: Theme.body.pixelSize; font.weight: Theme.body.weight
                                font.strikeout: lineRow.waived
                                color: lineRow.waived ? Theme.textMuted : Theme.textPrimary
                                wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                objectName: "payLineNote"
                                visible: text.length > 0
                                width: parent.width
                                text: lineRow.modelData.note || ""
                                font: Theme.small
                                color: Theme.textSecondary
                                wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft
                            }
                        }
                        Text {
                            id: lineAmount
                            objectName: "payLineAmount"
                            anchors.right: lineButtons.visible ? lineButtons.left : parent.right
                            anchors.rightMargin: lineButtons.visible ? 8 : 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: Kit.lang.dashFigure(lineRow.modelData.amount)
                            font.family: Theme.mono.family; font.pixelSize: Theme.mono.pixelSize; font.weight: Theme.mono.weight
                            font.strikeout: lineRow.waived
                            color: lineRow.waived ? Theme.textMuted : lineRow.modelData.negative ? Theme.colors.toneForeground(Theme.Danger) : Theme.textPrimary
                            textFormat: Text.PlainText
                        }
                        Row {
                            id: lineButtons
                            visible: lineRow.modelData.canCorrect || lineRow.modelData.canUnwaive || lineRow.modelData.canRemove
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            DashIconButton {
                                objectName: "waive-" + lineRow.modelData.deductionId
                                visible: lineRow.modelData.canCorrect === true
                                variant: Kit.Ghost
                                iconSize: 16
                                icon.name: "undo-2"
                                label: Tr.lang.t("kelmo.waive")
                                onClicked: sheet.dialogs.openLineReason("waive", lineRow.modelData)
                            }
                            DashIconButton {
                                objectName: "correct-" + lineRow.modelData.deductionId
                                visible: lineRow.modelData.canCorrect === true
                                variant: Kit.Ghost
                                iconSize: 16
                                icon.name: "pencil-line"
                                label: Tr.lang.t("kelmo.override")
                                onClicked: correct.ask(lineRow.modelData)
                            }
                            DashIconButton {
                                objectName: "unwaive-" + lineRow.modelData.unwaiveId
                                visible: lineRow.modelData.canUnwaive === true
                                variant: Kit.Ghost
                                iconSize: 16
                                icon.name: "rotate-ccw"
                                label: Tr.lang.t("kelmo.unwaive")
                                onClicked: sheet.dialogs.openLineReason("unwaive", lineRow.modelData)
                            }
                            DashIconButton {
                                objectName: "remove-" + lineRow.modelData.removeId
                                visible: lineRow.modelData.canRemove === true
                                variant: Kit.Ghost
                                iconSize: 16
                                icon.name: "trash-2"
                                label: Tr.lang.t("common.delete")
                                onClicked: removeConfirm.ask(lineRow.modelData)
                            }
                        }
                    }
                }
            }
            // The net, in a bordered box.
            Rectangle {
                width: parent.width - 48
                height: Math.max(netLabel.implicitHeight, netFigure.implicitHeight) + 24
                radius: 12
                color: Theme.transparent
                border.width: 1
                border.color: Theme.border
                Text { id: netLabel; anchors.left: parent.left; anchors.leftMargin: 16; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("kelmo.net"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { id: netFigure; objectName: "payslipNet"; anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; text: Kit.lang.dashFigure(sheet.slip.net || ""); font: Theme.font("monoMedium", 15, 600); color: Theme.textPrimary; textFormat: Text.PlainText }
            }
            Text { objectName: "payslipCarry"; visible: text.length > 0; width: parent.width - 48; text: sheet.slip.carryHint || ""; font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
            DashButton {
                objectName: "payslipPdf"
                anchors.left: parent.left
                anchors.leftMargin: 24
                variant: Kit.Outline
                icon.name: "file-down"
                text: Tr.lang.t("kelmo.downloadPdf")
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
        // Whole piastres as the money field reports them.
        property var amount
        property string reason
        property string error
        // Each field's problem by field ("amount", "reason"), as the page model answers a save.
        property var problems: ({})
        // Set once a field has had the focus or was edited; until then the
        // amount follows the deduction's current amount through refetches.
        property bool touched: false
        // Opens on the deduction's current amount (positive).
        function ask(l) { line = l; touched = false; amount = -l.piastres; reason = ""; problems = ({}); error = ""; open() }
        function follow() {
            if (!opened || touched) return
            for (let i = 0; i < sheet.lines.length; ++i)
                if (sheet.lines[i].deductionId === line.deductionId) amount = -sheet.lines[i].piastres
        }
        function save() { problems = sheet.model.overrideDeduction(line.deductionId, amount, reason); error = problems.form || "" }
        contentItem: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 14
            Text { width: (parent.width - 48) - 32; text: Tr.lang.t("kelmo.overrideTitle", "", { line: correct.line.label || "" }); wrapMode: Text.Wrap; font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
            Text { width: parent.width - 48; text: Tr.lang.t("kelmo.overrideHint"); font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
            Column {
                width: parent.width - 48
                spacing: 12
                DashMoneyField {
                    id: overrideAmount
                    objectName: "overrideAmount"
                    width: parent.width
                    label: Tr.lang.t("kelmo.newAmount")
                    value: correct.amount
                    error: correct.problems.amount || ""
                    onChanged: (piastres) => { correct.touched = true; correct.amount = piastres }
                }
                DashTextField { id: overrideReason; objectName: "overrideReason"; width: parent.width; label: Tr.lang.t("staff.reason"); value: correct.reason; maxLength: 500; error: correct.problems.reason || ""; onChanged: (text) => { correct.touched = true; correct.reason = text }; onSubmitted: correct.save() }
            }
            Connections { target: overrideAmount.control.input; function onFocusShown(f) { if (f && !correct.placingFocus) correct.touched = true } }
            Connections { target: overrideReason.control; function onFocusShown(f) { if (f && !correct.placingFocus) correct.touched = true } }
            Text { visible: correct.error.length > 0; width: parent.width - 48; text: correct.error; font: Theme.small; color: Theme.errorText; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
            DashActionRow {
                width: parent.width - 48
                DashButton { text: Tr.lang.t("common.cancel"); variant: Kit.Outline; onClicked: correct.close() }
                DashButton { objectName: "overrideSave"; text: Tr.lang.t("kelmo.override"); loading: sheet.model && sheet.model.busy; onClicked: correct.save() }
            }
        }
    }
}
