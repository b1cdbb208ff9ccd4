import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// One payroll month at a time: its phase, steps and key figures, the payslips
// (unpaid first) with marking each paid, the salary and expense advances and
// the earlier months; approving, reopening and the two exports in the header.
DashPageScaffold {
    id: page
    objectName: "payrollPage"
    property var shell: null
    title: Tr.lang.t("kelmo.payroll")
    subtitle: pay.subtitle
    // A toast after an approval or a payment leaves the steps it moved in sight.
    toastsBelow: steps

    PayrollPageModel { id: pay; objectName: "payrollModel" }

    actions: Component {
        Row {
            spacing: 8
            TeamRefreshButton {
                objectName: "payrollRefresh"
                busy: pay.fetching
                onRefreshRequested: pay.refetch()
            }
            DashStatusPill {
                objectName: "payrollPhase"
                visible: pay.hasPeriod
                anchors.verticalCenter: parent.verticalCenter
                label: Tr.lang.t("kelmo.phase_" + pay.phase)
                tone: pay.phase === "approved" ? Theme.Info : pay.phase === "paid" ? Theme.Success : Theme.Neutral
            }
            DashButton {
                objectName: "payrollApprove"
                visible: pay.showApprove
                enabled: pay.missingCount < 1
                icon.name: "badge-check"
                text: Tr.lang.t("kelmo.approve")
                tooltip: pay.missingCount < 1 ? "" : Tr.lang.t("kelmoOps.approveBlocked")
                onClicked: {
                    approveConfirm.ask(pay.approveBody())
                }
            }
            DashButton {
                objectName: "payrollReopen"
                visible: pay.showReopen
                // It undoes the approval: the keyboard is never handed to it
                // as Approve goes (the pay lists after it are the next step).
                property bool undoes: true
                variant: Kit.Outline
                icon.name: "rotate-ccw"
                text: Tr.lang.t("kelmo.reopen")
                onClicked: dialogs.openReopen()
            }
            DashButton {
                objectName: "payrollPayLists"
                visible: pay.showExports
                variant: Kit.Outline
                icon.name: "download"
                loading: pay.exporting
                text: Tr.lang.t("kelmo.payLists")
                onClicked: if (!pay.exporting) pay.exportLists()
            }
            DashButton {
                objectName: "payrollCsv"
                visible: pay.showExports
                variant: Kit.Ghost
                text: Tr.lang.t("kelmo.csv")
                onClicked: pay.exportCsv()
            }
        }
    }

    Column {
        width: parent ? parent.width : 0
        spacing: 16

        TeamPageGate {
            id: gate
            width: parent.width
            capabilities: ["hr.payroll.read", "hr.payroll.run"]
            titleKey: "kelmo.payroll"
            bodyKey: "kelmo.payrollNoAccess"
        }

        RulesFirstBanner { allowed: gate.open; width: parent.width }

        PayrollNotice {
            objectName: "payrollEveryBranch"
            visible: gate.open && pay.everyBranchNote.length > 0
            width: parent.width
            title: pay.everyBranchNote
            alert: false
        }

        PayrollNotice {
            objectName: "payrollOlder"
            visible: gate.open && pay.olderTitle.length > 0
            width: parent.width
            title: pay.olderTitle
            actionLabel: Tr.lang.t("kelmo.backToCurrent")
            onAction: pay.openMonth("")
        }

        Repeater {
            model: gate.open ? pay.unsettled : []
            delegate: PayrollNotice {
                required property var modelData
                objectName: "payroll-unsettled-" + modelData.id
                width: parent.width
                tone: Theme.Warning
                title: modelData.title
                body: modelData.body
                actionLabel: Tr.lang.t("kelmo.unsettledOpen")
                onAction: pay.openMonth(modelData.id)
                onIntent: pay.warmMonth(modelData.id)
            }
        }

        PayrollSteps {
            id: steps
            objectName: "payrollSteps"
            visible: gate.open && pay.hasPeriod
            width: parent.width
            steps: pay.steps
            nextStep: pay.nextStep
        }

        PayrollNotice {
            objectName: "payrollSalaryMissing"
            visible: gate.open && pay.phase === "open" && pay.missingCount > 0
            width: parent.width
            tone: Theme.Warning
            title: pay.missingTitle
            body: pay.missingBody
            actionLabel: Tr.lang.t("kelmoOps.setSalaries")
            onAction: pay.go("/staff/employees")
            // The employees page's reads start while the pointer rests on the way there.
            onIntent: pay.warmEmployees()
        }

        Grid {
            id: figures
            visible: gate.open
            width: parent.width
            // Four to a row on a window of 1024 or more (the page beside the sidebar is narrower), else two.
            columns: (page.Window.window ? page.Window.window.width : page.width) >= 1024 ? 4 : 2
            columnSpacing: 12
            rowSpacing: 12
            readonly property real cell: (width - (columns - 1) * columnSpacing) / columns
            DashStatCard { objectName: "payrollTotalNet"; width: figures.cell; label: Tr.lang.t("kelmo.totalNet"); text: pay.figures.net; icon: "circle-dollar-sign"; loading: pay.firstLoad; failed: pay.readFailed }
            DashStatCard { objectName: "payroll-people"; width: figures.cell; label: Tr.lang.t("kelmo.people"); text: pay.figures.people; icon: "users-round"; hint: pay.figures.paidCaption; loading: pay.firstLoad; failed: pay.readFailed }
            DashStatCard { objectName: "payroll-deductions"; width: figures.cell; label: Tr.lang.t("kelmo.deductions"); text: pay.figures.deductions; icon: "receipt-text"; loading: pay.firstLoad; failed: pay.readFailed }
            DashStatCard { objectName: "payroll-advances-collected"; width: figures.cell; label: Tr.lang.t("kelmo.advancesCollected"); text: pay.figures.advances; icon: "hand-coins"; loading: pay.firstLoad; failed: pay.readFailed }
        }

        DashPageTabs {
            objectName: "payrollTabs"
            visible: gate.open
            width: parent.width
            tabs: [
                { value: "payslips", label: Tr.lang.t("kelmo.payslips") },
                { value: "lines", label: Tr.lang.t("kelmo.payLines") },
                { value: "advances", label: Tr.lang.t("kelmo.salaryAdvances") },
                { value: "expenses", label: Tr.lang.t("kelmo.expenseAdvances") },
                { value: "history", label: Tr.lang.t("kelmo.history") }
            ]
            selected: pay.tab
            onSelect: (value) => pay.tab = value
            onIntent: (value) => pay.warmTab(value)
        }

        DashDataTable {
            id: table
            objectName: "payslipsTable"
            visible: gate.open && pay.tab === "payslips" && !(pay.slips.count === 0 && !pay.firstLoad && pay.listError.length === 0)
            // Only the rows the page shows are made; the rest as it scrolls to them.
            visibleIn: page
            width: parent.width
            source: pay.slips
            rowKeyRole: "id"
            pageSize: 10
            loading: pay.firstLoad
            error: pay.listError
            errorTitle: Tr.lang.t("kelmo.payrollLoadError")
            canRetry: true
            onRetry: pay.retry()
            rowsPressable: true
            onRowTapped: (sourceRow, record) => sheet.show(record.id)
            cellViews: ({ base: baseCell, net: netCell, paid: paidCell })
            columns: [
                { id: "name", label: Tr.lang.t("staff.name"), flex: 2, minWidth: 120, phoneRole: "title" },
                { id: "base", label: Tr.lang.t("kelmo.salary"), minWidth: 120, numeric: true },
                { id: "ot", label: Tr.lang.t("kelmo.overtime"), minWidth: 110, numeric: true },
                { id: "bonuses", label: Tr.lang.t("kelmo.bonuses"), minWidth: 110, numeric: true },
                { id: "deductions", label: Tr.lang.t("kelmo.deductions"), minWidth: 110, numeric: true },
                { id: "advance", label: Tr.lang.t("kelmo.advance"), minWidth: 110, numeric: true },
                { id: "net", label: Tr.lang.t("kelmo.net"), minWidth: 160, numeric: true },
                { id: "paid", label: Tr.lang.t("kelmo.paid"), minWidth: 120, searchable: false }
            ]
        }

        DashEmptyState {
            objectName: "payslipsEmpty"
            visible: gate.open && pay.tab === "payslips" && pay.slips.count === 0 && !pay.firstLoad && pay.listError.length === 0
            width: parent.width
            icon: "banknote"
            title: Tr.lang.t("kelmo.noPayslips")
            message: Tr.lang.t("kelmo.noPayslipsHint")
        }

        // Bonuses and deductions of the month.
        DashLater {
            id: linesLater
            ahead: false
            readonly property bool shown: gate.open && pay.tab === "lines"
            visible: shown
            width: parent.width
            now: shown
            sourceComponent: Column {
                id: linesTab
                objectName: "payLinesTab"
                spacing: 12
                // The month's lines, read once for the tab and only while it shows
                // (kept, it is not remade for lines that change behind another tab).
                property var lines: []
                Binding on lines { when: linesLater.shown; value: pay.payLines; restoreMode: Binding.RestoreNone }
                DashButton { objectName: "payrollAddPayLine"; anchors.left: parent.left; visible: pay.canRecord; icon.name: "plus"; text: Tr.lang.t("kelmo.addPayLine"); onClicked: dialogs.openPayLine() }
                // The failure, the loading row and the empty state are made
                // only while they show: most visits show the lines alone.
                Loader {
                    active: pay.linesError.length > 0
                    visible: active
                    width: parent.width
                    sourceComponent: DashErrorState {
                        title: Tr.lang.t("kelmo.payLinesLoadError")
                        message: pay.linesError
                        canRetry: true
                        onRetry: pay.retryLines()
                    }
                }
                Loader {
                    active: pay.linesLoading
                    visible: active
                    width: parent.width
                    sourceComponent: DashListSkeletonRow {}
                }
                Loader {
                    active: !pay.linesLoading && pay.linesError.length === 0 && linesTab.lines.length === 0
                    visible: active
                    width: parent.width
                    sourceComponent: DashEmptyState {
                        objectName: "payLinesEmpty"
                        icon: "receipt-text"
                        title: Tr.lang.t("kelmo.noPayLines")
                        message: Tr.lang.t("kelmo.noPayLinesHint")
                    }
                }
                DashListCard {
                    objectName: "payLinesList"
                    visible: linesTab.lines.length > 0
                    width: parent.width
                    // A list of the lines to a screen reader, each read with its words.
                    Accessible.role: Accessible.List
                    Accessible.name: Tr.lang.t("kelmo.payLines")
                    Repeater {
                        model: linesTab.lines
                        delegate: Item {
                            id: lineRow
                            required property var modelData
                            objectName: modelData.key
                            Accessible.role: Accessible.ListItem
                            Accessible.name: modelData.spoken
                            // The title with its badges over the meta line; the
                            // figure, the status and the actions at the far side.
                            width: parent ? parent.width : 0
                            height: Math.max(lineFirst.implicitHeight, lineTrail.implicitHeight) + 24
                            Column {
                                id: lineFirst
                                anchors.left: parent.left
                                anchors.leftMargin: 20
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 40 - lineTrail.implicitWidth - 12
                                spacing: 2
                                Flow {
                                    width: parent.width
                                    spacing: 6
                                    Text { text: lineRow.modelData.title; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                                    Repeater {
                                        model: lineRow.modelData.badges
                                        delegate: DashBadge { required property string modelData; objectName: "payLineBadge"; label: modelData; tone: Theme.Neutral; y: 1 }
                                    }
                                }
                                Text { visible: text.length > 0; width: parent.width; text: lineRow.modelData.meta || ""; font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                            }
                            Row {
                                id: lineTrail
                                anchors.right: parent.right
                                anchors.rightMargin: 20
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                Text { text: Kit.lang.dashFigure(lineRow.modelData.figure); font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter }
                                DashStatusPill {
                                    anchors.verticalCenter: parent.verticalCenter
                                    compact: true
                                    label: lineRow.modelData.statusLabel
                                    tone: lineRow.modelData.tone === "warning" ? Theme.Warning : lineRow.modelData.tone === "success" ? Theme.Success : lineRow.modelData.tone === "danger" ? Theme.Danger : Theme.Neutral
                                }
                                // A line's actions are made only where it has them, as one
                                // row of the page's own (no component of its own per line).
                                Loader {
                                    anchors.verticalCenter: parent.verticalCenter
                                    active: lineRow.modelData.canApprove === true || lineRow.modelData.canStop === true
                                    visible: active
                                    // A pending line is approved or declined; an approved monthly one stopped.
                                    sourceComponent: lineRow.modelData.canApprove === true ? lineDecision : lineStop
                                    // What the actions act on, read by them through their parent.
                                    readonly property var line: lineRow.modelData
                                    // Which line they act on, as a reader hears it (worded only where they stand).
                                    readonly property string spoken: !active ? ""
                                        : (line.meta || "").length > 0 ? Tr.lang.t("named.of", "", { label: line.title, name: line.meta }) : line.title
                                }
                            }
                        }
                    }
                }
            }
        }

        // Salary advances.
        DashLater {
            id: advancesLater
            ahead: false
            readonly property bool shown: gate.open && pay.tab === "advances"
            visible: shown
            width: parent.width
            now: shown
            sourceComponent: Column {
                id: advancesTab
                spacing: 12
                // The advances, read once for the tab and only while it shows.
                property var advances: []
                Binding on advances { when: advancesLater.shown; value: pay.advances; restoreMode: Binding.RestoreNone }
                DashButton { objectName: "payrollRecordAdvance"; visible: pay.canDecide; icon.name: "plus"; text: Tr.lang.t("kelmo.recordAdvance"); onClicked: dialogs.openAdvance() }
                DashErrorState {
                    objectName: "advancesError"
                    visible: pay.advancesError.length > 0
                    width: parent.width
                    title: Tr.lang.t("kelmo.advancesLoadError")
                    message: pay.advancesError
                    canRetry: true
                    onRetry: pay.retryAdvances()
                }
                DashListSkeletonRow { visible: pay.advancesLoading; width: parent.width }
                DashEmptyState { visible: !pay.advancesLoading && pay.advancesError.length === 0 && advancesTab.advances.length === 0; width: parent.width; icon: "hand-coins"; title: Tr.lang.t("kelmo.noAdvances"); message: Tr.lang.t("kelmo.noAdvancesHint") }
                DashListCard {
                    visible: pay.advancesError.length === 0 && advancesTab.advances.length > 0
                    width: parent.width
                    Repeater {
                        model: advancesTab.advances
                        delegate: DashListRow {
                            required property var modelData
                            objectName: "advance-" + modelData.id
                            title: modelData.title
                            subtitle: modelData.meta
                            trailing: Component {
                                Row {
                                    spacing: 8
                                    // How the advance stands against its cap.
                                    Row {
                                        objectName: "capNote-" + modelData.id
                                        visible: modelData.capShown
                                        spacing: 4
                                        anchors.verticalCenter: parent.verticalCenter
                                        DashStatusPill { compact: true; label: modelData.capLabel; tone: modelData.withinCap ? Theme.Success : Theme.Warning }
                                        Text { visible: modelData.capFigures.length > 0; text: modelData.capFigures; font: Theme.small; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
                                    }
                                    Text { visible: modelData.remaining.length > 0; text: modelData.remaining; font: Theme.mono; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
                                    DashStatusPill {
                                        anchors.verticalCenter: parent.verticalCenter
                                        compact: true
                                        label: modelData.statusLabel
                                        tone: modelData.status === "pending" ? Theme.Warning : modelData.status === "approved" ? Theme.Success : modelData.status === "rejected" ? Theme.Danger : Theme.Neutral
                                    }
                                    DashButton {
                                        objectName: "review-" + modelData.id
                                        visible: modelData.canReview
                                        anchors.verticalCenter: parent.verticalCenter
                                        variant: Kit.Outline
                                        size: Kit.Compact
                                        text: Tr.lang.t("kelmo.review")
                                        semanticLabel: Tr.lang.t("named.of", "", { label: text, name: (modelData.meta || "").length > 0
                                            ? Tr.lang.t("named.of", "", { label: modelData.title, name: modelData.meta }) : modelData.title })
                                        onClicked: dialogs.openReview(modelData.id)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        // Expense advances.
        DashLater {
            id: expensesLater
            ahead: false
            readonly property bool shown: gate.open && pay.tab === "expenses"
            visible: shown
            width: parent.width
            now: shown
            sourceComponent: Column {
                id: expensesTab
                spacing: 12
                // The expenses, read once for the tab and only while it shows.
                property var expenses: []
                Binding on expenses { when: expensesLater.shown; value: pay.expenses; restoreMode: Binding.RestoreNone }
                DashButton { objectName: "payrollLogExpense"; visible: pay.canLog; icon.name: "plus"; text: Tr.lang.t("kelmo.logExpense"); onClicked: dialogs.openExpense() }
                Text { width: parent.width; text: Tr.lang.t("kelmo.expenseNever"); font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                DashErrorState {
                    objectName: "expensesError"
                    visible: pay.expensesError.length > 0
                    width: parent.width
                    title: Tr.lang.t("kelmo.expensesLoadError")
                    message: pay.expensesError
                    canRetry: true
                    onRetry: pay.retryExpenses()
                }
                DashListSkeletonRow { visible: pay.expensesLoading; width: parent.width }
                DashEmptyState { visible: !pay.expensesLoading && pay.expensesError.length === 0 && expensesTab.expenses.length === 0; width: parent.width; icon: "wallet"; title: Tr.lang.t("kelmo.noExpenses"); message: Tr.lang.t("kelmo.noExpensesHint") }
                DashListCard {
                    visible: pay.expensesError.length === 0 && expensesTab.expenses.length > 0
                    width: parent.width
                    Repeater {
                        model: expensesTab.expenses
                        delegate: DashListRow {
                            required property var modelData
                            objectName: "expense-" + modelData.id
                            title: modelData.title
                            subtitle: modelData.meta
                            value: modelData.amount
                            figure: true
                            trailing: modelData.canCorrect ? correctTag : null
                            Component {
                                id: correctTag
                                DashButton {
                                    objectName: "correctTag-" + modelData.id
                                    variant: Kit.Ghost
                                    size: Kit.Compact
                                    text: Tr.lang.t("kelmo.correctTag")
                                    // Named with the advance it corrects: the word alone stood on every row.
                                    semanticLabel: Kit.lang.text("grid.fieldOf", { label: text, name: modelData.title })
                                    onClicked: dialogs.openCorrectTag(modelData)
                                }
                            }
                        }
                    }
                }
            }
        }

        // Earlier months.
        DashLater {
            id: monthsLater
            ahead: false
            readonly property bool shown: gate.open && pay.tab === "history"
            visible: shown
            width: parent.width
            now: shown
            sourceComponent: Column {
                id: historyTab
                spacing: 12
                // The earlier months, read once for the tab and only while it shows.
                property var months: []
                Binding on months { when: monthsLater.shown; value: pay.history; restoreMode: Binding.RestoreNone }
                DashEmptyState { visible: historyTab.months.length === 0; width: parent.width; icon: "history"; title: Tr.lang.t("kelmo.noHistory"); message: Tr.lang.t("kelmo.noHistoryHint") }
                DashListCard {
                    visible: historyTab.months.length > 0
                    width: parent.width
                    Repeater {
                        model: historyTab.months
                        delegate: DashListRow {
                            required property var modelData
                            objectName: "history-" + modelData.id
                            onIntent: pay.warmMonth(modelData.id)
                            variant: DashListRow.Nav
                            title: modelData.title
                            subtitle: modelData.subtitle
                            // Read as shown: the month, its total and where it stands.
                            semanticLabel: [modelData.title, modelData.net, modelData.phaseLabel].filter(t => (t || "").length > 0).join(", ")
                            pressable: true
                            // An unsettled month opens on the page; a settled one in its own sheet.
                            onClicked: {
                                if (modelData.unsettled) {
                                    pay.openMonth(modelData.id)
                                } else {
                                    pay.openHistory(modelData.id)
                                    historySheet.open()
                                }
                            }
                            trailing: Component {
                                Row {
                                    spacing: 8
                                    Text { text: modelData.net; font: Theme.mono; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
                                    DashStatusPill { compact: true; label: modelData.phaseLabel; tone: modelData.phase === "approved" ? Theme.Info : modelData.phase === "paid" ? Theme.Success : Theme.Neutral }
                                }
                            }
                        }
                    }
                }
            }
        }
    }


    // A pay line's actions, made by the lines tab only for a line that has
    // them; the line's Loader is their parent and names the line.
    Component {
        id: lineDecision
        Row {
            id: decision
            readonly property var line: parent ? parent.line : ({})
            readonly property string spoken: parent ? parent.spoken : ""
            spacing: 8
            DashButton {
                anchors.verticalCenter: parent.verticalCenter
                objectName: "approve-" + decision.line.key
                variant: Kit.Outline
                size: Kit.Compact
                text: Tr.lang.t("common.approve")
                semanticLabel: Tr.lang.t("named.of", "", { label: text, name: decision.spoken })
                onClicked: pay.approveLine(decision.line.kind, decision.line.id)
            }
            DashIconButton {
                anchors.verticalCenter: parent.verticalCenter
                objectName: "reject-" + decision.line.key
                variant: Kit.Ghost
                icon.name: "x"
                iconSize: 16
                label: Tr.lang.t("common.reject")
                semanticLabel: Tr.lang.t("named.of", "", { label: label, name: decision.spoken })
                onClicked: dialogs.openLineReason("reject", decision.line)
            }
        }
    }
    Component {
        id: lineStop
        DashButton {
            id: stop
            readonly property var line: parent ? parent.line : ({})
            objectName: "stop-" + line.key
            variant: Kit.Ghost
            size: Kit.Compact
            text: Tr.lang.t("kelmo.stop")
            semanticLabel: Tr.lang.t("named.of", "", { label: text, name: parent ? parent.spoken : "" })
            onClicked: dialogs.openLineReason("stop", stop.line)
        }
    }

    // The salary, or a warning badge while the person has none set.
    Component {
        id: baseCell
        Item {
            readonly property var rec: parent && parent.record ? parent.record : ({})
            DashBadge {
                objectName: "notSet-" + (parent.rec.id || "")
                visible: parent.rec.salaryMissing === true
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                tone: Theme.Warning
                label: parent.rec.base || ""
            }
            Text {
                visible: parent.rec.salaryMissing !== true
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width)
                text: Kit.lang.dashFigure(parent.rec.base || "")
                font: Theme.mono
                color: Theme.textPrimary
                elide: Text.ElideLeft
                textFormat: Text.PlainText
            }
        }
    }
    // The net, and what of it carries to next month as a badge after it:
    // side by side at the cell's end when both fit, else the badge under it.
    Component {
        id: netCell
        Item {
            id: netBox
            readonly property var rec: parent && parent.record ? parent.record : ({})
            readonly property bool carries: (rec.carries || "").length > 0
            readonly property bool oneLine: !carries || netFigure.implicitWidth + 6 + carryBadge.implicitWidth <= width
            readonly property real total: oneLine ? Math.max(netFigure.implicitHeight, carries ? carryBadge.implicitHeight : 0)
                                                  : netFigure.implicitHeight + 2 + carryBadge.implicitHeight
            Text {
                id: netFigure
                anchors.right: netBox.carries && netBox.oneLine ? carryBadge.left : parent.right
                anchors.rightMargin: netBox.carries && netBox.oneLine ? 6 : 0
                y: netBox.oneLine ? (netBox.height - implicitHeight) / 2 : (netBox.height - netBox.total) / 2
                text: Kit.lang.dashFigure(netBox.rec.net || "")
                font: Theme.monoStrong
                color: Theme.textPrimary
                textFormat: Text.PlainText
            }
            DashBadge {
                id: carryBadge
                objectName: "carries-" + (netBox.rec.id || "")
                visible: netBox.carries
                anchors.right: parent.right
                y: netBox.oneLine ? (netBox.height - implicitHeight) / 2 : netFigure.y + netFigure.implicitHeight + 2
                tone: Theme.Neutral
                label: netBox.rec.carries || ""
            }
        }
    }

    // Whether the slip is paid, in its own column: a "Mark paid" button on an
    // unpaid slip of an approved month, a pill with the way it was paid, else
    // the column's text ("Estimate", "—"). In the column rather than at the
    // row's end, the table fits a laptop's window (1366 wide) without
    // scrolling sideways, its names whole.
    Component {
        id: paidCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            DashButton {
                objectName: parent.record ? "markPaid-" + parent.record.id : ""
                visible: !!(parent.record && parent.record.canMarkPaid)
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width)
                variant: Kit.Outline
                size: Kit.Compact
                text: Tr.lang.t("kelmo.markPaid")
                // Named with the person it pays: every unpaid slip has one.
                semanticLabel: parent.record ? Tr.lang.t("kelmo.markPaidFor", "", { name: parent.record.name || "" }) : text
                onClicked: dialogs.openMarkPaid(parent.record.id)
            }
            DashStatusPill {
                visible: !!(parent.record && (parent.record.paidMethod || "").length > 0)
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                tone: Theme.Success
                label: parent.record ? (parent.record.paid || "") : ""
            }
            Text {
                visible: !!(parent.record && !parent.record.canMarkPaid && (parent.record.paidMethod || "").length === 0)
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: parent.record ? (parent.record.paid || "") : ""
                font: Theme.small
                color: Theme.textSecondary
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
    }

    // The dialogs and sheets are made when first opened, then kept: these
    // stand in for them until then.
    QtObject {
        id: approveConfirm
        function ask(message) {
            const c = approveLater.make().confirm
            c.message = message
            c.open()
        }
    }
    // The sheet's own `dialogs` would hide this one's id inside it.
    readonly property QtObject moneyDialogs: dialogs
    QtObject {
        id: dialogs
        objectName: "payrollDialogs"
        function made() { return dialogsLater.make() }
        function openMarkPaid(employeeId) { made().openMarkPaid(employeeId) }
        function openReopen() { made().openReopen() }
        function openAdvance() { made().openAdvance() }
        function openReview(id) { made().openReview(id) }
        function openCorrectTag(expenseRow) { made().openCorrectTag(expenseRow) }
        function openLineReason(mode, line) { made().openLineReason(mode, line) }
        function openPayLine(employeeId, bonus) { made().openPayLine(employeeId, bonus) }
        function openExpense() { made().openExpense() }
    }
    QtObject {
        id: sheet
        function show(id) { sheetLater.make().sheet.show(id) }
    }
    QtObject {
        id: historySheet
        function open() { historyLater.make().sheet.open() }
    }

    DashLater {
        id: approveLater
        ahead: false
        sourceComponent: Item {
            property alias confirm: confirm
            DashConfirmDialog {
                id: confirm
                objectName: "payrollApproveConfirm"
                title: Tr.lang.t("kelmo.approveTitle")
                confirmLabel: Tr.lang.t("kelmo.approve")
                onAnswered: (yes) => { if (yes) pay.approve() }
            }
        }
    }
    DashLater {
        id: dialogsLater
        ahead: false
        sourceComponent: PayrollDialogs { model: pay }
    }
    DashLater {
        id: sheetLater
        ahead: false
        sourceComponent: Item {
            property alias sheet: slipSheet
            PayslipSheet { id: slipSheet; model: pay; dialogs: page.moneyDialogs }
        }
    }

    // A settled month's payslips, read only.
    DashLater {
        id: historyLater
        ahead: false
        sourceComponent: Item {
            property alias sheet: historyPanel
            DashSidePanel {
                id: historyPanel
                objectName: "historySheet"
                panelWidth: 480
                readonly property var sheet: pay.historySheet
                onClosed: pay.closeHistory()
                contentItem: Flickable {
                    contentHeight: historyBody.implicitHeight
                    clip: true
                    Column {
                        id: historyBody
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
                                Text { width: parent.width; text: historyPanel.sheet.title || ""; font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                                Text { objectName: "historySheetHint"; width: parent.width; text: historyPanel.sheet.subtitle || ""; font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                            }
                            Item { width: 32; height: 32 }  // the dialog frame's close mark stands here
                        }
                        DashErrorState {
                            visible: (historyPanel.sheet.error || "").length > 0
                            width: parent.width - 48
                            title: Tr.lang.t("kelmo.payslipsLoadError")
                            message: historyPanel.sheet.error || ""
                            canRetry: true
                            onRetry: pay.retryHistory()
                        }
                        DashSkeleton { visible: historyPanel.sheet.loading === true; width: parent.width - 48; height: 160 }
                        DashListCard {
                            visible: (historyPanel.sheet.rows || []).length > 0
                            width: parent.width - 48
                            Repeater {
                                model: historyPanel.sheet.rows || []
                                delegate: DashListRow {
                                    required property var modelData
                                    objectName: "historySlip-" + modelData.id
                                    title: modelData.title
                                    subtitle: modelData.subtitle
                                    value: modelData.net
                                    figure: true
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
