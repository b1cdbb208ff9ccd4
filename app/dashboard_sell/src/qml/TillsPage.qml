import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Sell

// The tills of the scope: figures over every till, the filters, the list with
// a badge for each status and flag; a till's actions open the cash-movement
// and close dialogs (own open till) and the till report.
DashPageScaffold {
    id: page
    objectName: "tillsPage"
    followsAddress: true
    property var shell: null
    title: Tr.lang.t("sell.tills.title")
    subtitle: Tr.lang.t("sell.tills.subtitle")
    actions: Component {
        Row {
            spacing: 8
            DashExportButton {
                objectName: "tills-export"
                enabled: tills.canExport
                loading: tills.exporting
                label: Tr.lang.t("sell.tills.export")
                onExcel: tills.exportTo("Palvo-Tills")
            }
            DashButton {
                objectName: "tills-open"
                visible: tills.canOpen
                icon.name: "plus"
                text: Tr.lang.t("sell.tills.openTill")
                onClicked: openDialog.open()
            }
        }
    }

    TillsPageModel { id: tills }

    // The filters and the open report come from the address when the shell shows the page.
    readonly property string location: shell ? shell.location : ""
    onLocationChanged: {
        if (!shell) return
        if (tills.followAddress(location).length > 0) report.open()
    }

    Column {
        width: parent ? parent.width : 0
        spacing: 16

        // The branch's tills and bills at a glance.
        DashLedgerStrip {
            objectName: "tills-kpis"
            width: parent.width
            items: [
                { id: "open", label: Tr.lang.t("sell.tills.openNowTitle"), icon: "clock",
                  value: tills.openNow.shown ? (tills.openNow.count || 0) : (tills.figures.open || 0), format: Kit.Number,
                  tone: (tills.openNow.shown ? (tills.openNow.count || 0) : (tills.figures.open || 0)) > 0 ? Theme.Success : Theme.Neutral,
                  loading: tills.openNow.shown ? tills.openNow.state === "loading" : tills.loading },
                { id: "bills", label: Tr.lang.t("sell.tills.openBills"), icon: "receipt-text",
                  value: tills.notice.billsCount || 0, format: Kit.Number,
                  hint: (tills.notice.billsCount || 0) > 0 ? tills.notice.billsAmount : "",
                  loading: tills.openNow.shown && tills.notice.loading === true },
                { id: "old", label: Tr.lang.t("sell.tills.oldBillsKpi", "", { hours: tills.notice.oldHours || 3 }), icon: "alert-triangle",
                  value: tills.notice.oldCount || 0, format: Kit.Number,
                  tone: (tills.notice.oldCount || 0) > 0 ? Theme.Warning : Theme.Neutral,
                  loading: tills.openNow.shown && tills.notice.loading === true },
                { id: "flagged", label: Tr.lang.t("sell.tills.flaggedKpi"), value: tills.figures.flagged || 0, format: Kit.Number,
                  tone: (tills.figures.flagged || 0) > 0 ? Theme.Warning : Theme.Neutral, loading: tills.loading }
            ]
        }

        // The tills open now at the branch, with its open bills.
        Column {
            objectName: "open-now"
            visible: tills.openNow.shown === true
            width: parent.width
            spacing: 12
            DashSectionHeader {
                width: parent.width
                title: Tr.lang.t("sell.tills.openNowTitle")
                count: tills.openNow.count || 0
                countTone: (tills.openNow.count || 0) > 0 ? Theme.Success : undefined
            }
            Flow {
                objectName: "open-bills-notice"
                visible: tills.notice.shown === true
                width: parent.width
                spacing: 8
                Text { text: tills.notice.text || ""; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { text: tills.notice.amount || ""; font: Theme.font("mono", 14); color: Theme.textSecondary; textFormat: Text.PlainText }
                DashStatusPill { objectName: "old-bills"; visible: (tills.notice.old || "").length > 0; compact: true; tone: Theme.Warning; label: tills.notice.old || "" }
            }
            DashSkeleton { objectName: "open-now-loading"; visible: tills.openNow.state === "loading"; width: parent.width; height: 112 }
            DashErrorState {
                objectName: "open-now-error"
                visible: tills.openNow.state === "error"
                width: parent.width
                message: tills.openNow.error || ""
                canRetry: true
                onRetry: tills.retryOpenNow()
            }
            DashEmptyState {
                objectName: "open-now-empty"
                visible: tills.openNow.state === "ready" && (tills.openNow.count || 0) === 0
                width: parent.width
                icon: "wallet"
                title: Tr.lang.t("sell.tills.noOpenTill")
                message: Tr.lang.t("sell.tills.noOpenHint")
            }
            DashCard {
                objectName: "open-now-list"
                visible: tills.openNow.state === "ready" && (tills.openNow.count || 0) > 0
                width: parent.width
                insets: 0
                Column {
                    width: page.width > 0 ? parent.parent.width : 0
                    Repeater {
                        model: tills.openNow.rows || []
                        delegate: DashListRow {
                            id: openRow
                            required property var modelData
                            readonly property bool wide: Window.window ? Window.window.width >= 640 : true
                            objectName: "open-now-" + modelData.id
                            width: parent.width
                            glyph: "lock-open"
                            title: modelData.title
                            subtitle: modelData.subtitle
                            value: wide ? "" : modelData.value
                            figure: true
                            pressable: true
                            trailing: wide ? openTrailing : null
                            onActivated: { tills.reportTill = modelData.id; report.open() }
                            onIntent: tills.warmReport(modelData.id)
                            Component {
                                id: openTrailing
                                Row {
                                    spacing: 6
                                    Repeater {
                                        model: openRow.modelData.badges
                                        delegate: DashStatusPill { required property var modelData; anchors.verticalCenter: parent.verticalCenter; compact: true; label: modelData.label; tone: modelData.tone; icon: modelData.icon }
                                    }
                                    Text { anchors.verticalCenter: parent.verticalCenter; text: openRow.modelData.value; font: Theme.font("mono", 14); color: Theme.textPrimary }
                                }
                            }
                        }
                    }
                }
            }
        }

        DashSectionHeader { width: parent.width; title: Tr.lang.t("sell.tills.history"); count: tills.total }

        Flow {
            width: parent.width
            spacing: 8
            DashFilterSelect {
                objectName: "tillsStatus"
                width: 140
                label: Tr.lang.t("sell.tills.status")
                allLabel: Tr.lang.t("sell.tills.allStatuses")
                filterOptions: ["open", "closed", "force_closed"].map(v => ({ value: v, label: Tr.lang.t("sell.tillStatus." + v) }))
                filterValue: tills.filters.status || undefined
                onFilterChanged: (value) => tills.setFilter("status", value === undefined ? "" : value)
            }
            DashCheckChip {
                objectName: "tillsFlagged"
                text: Tr.lang.t("sell.tills.flaggedOnly")
                value: tills.filters.flagged === "1"
                onChanged: (on) => tills.setFilter("flagged", on ? "1" : "")
            }
            DashCheckChip {
                objectName: "tillsToday"
                text: Tr.lang.t("sell.tills.today")
                value: tills.filters.today === "1"
                onChanged: (on) => tills.setFilter("today", on ? "1" : "")
            }
        }

        DashDataTable {
            id: table
            objectName: "tillsTable"
            width: parent.width
            source: tills.rows
            rowKeyRole: "id"
            activeKey: tills.reportTill
            rowsPressable: true
            serverPaging: true
            pageSize: 20
            serverPage: tills.page
            serverPageCount: tills.pageCount
            loading: tills.loading
            error: tills.status === ViewModel.Error ? tills.errorText : ""
            emptyTitle: Tr.lang.t("sell.tills.emptyTitle")
            columns: [
                { id: "teller", label: Tr.lang.t("sell.tills.col.teller"), flex: 2, minWidth: 120, phoneRole: "title" },
                { id: "device", label: Tr.lang.t("sell.tills.col.device"), flex: 1, minWidth: 96, hideable: true },
                { id: "opened", label: Tr.lang.t("sell.tills.col.opened"), numeric: true, align: "start", flex: 1, minWidth: 150, hideable: true },
                { id: "closed", label: Tr.lang.t("sell.tills.col.closed"), numeric: true, align: "start", flex: 1, minWidth: 150, hideable: true },
                { id: "opening", label: Tr.lang.t("sell.tills.col.opening"), numeric: true, align: "end", flex: 1, minWidth: 96, hideable: true },
                { id: "declared", label: Tr.lang.t("sell.tills.col.declared"), numeric: true, align: "end", flex: 1, minWidth: 96, hideable: true },
                { id: "discrepancy", label: Tr.lang.t("sell.tills.col.discrepancy"), numeric: true, align: "end", flex: 1, minWidth: 96 }
            ]
            trailingWidth: 356
            trailing: Component {
                Row {
                    // The Loader that holds this cell names its shown row.
                    readonly property var record: parent ? table.state_.rowAt(parent.row) : ({})
                    spacing: 4
                    // The till's state: its status, then the marks that apply.
                    Row {
                        width: 228
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Repeater {
                            model: record.badges || []
                            delegate: DashStatusPill {
                                required property var modelData
                                objectName: modelData.key + "-" + record.id
                                label: modelData.label
                                tone: modelData.tone
                                icon: modelData.icon
                                compact: true
                            }
                        }
                    }
                    DashIconButton {
                        objectName: "till-move-" + record.id
                        visible: record.open === true && record.mine === true
                        icon.name: "arrow-left-right"; variant: Kit.Ghost
                        label: Tr.lang.t("sell.tills.addMovement")
                        onClicked: { moveDialog.tillId = record.id; moveDialog.open() }
                    }
                    DashIconButton {
                        objectName: "till-close-" + record.id
                        visible: record.open === true && record.mine === true
                        icon.name: "lock"; variant: Kit.Ghost
                        label: Tr.lang.t("sell.tills.closeTill")
                        onHoveredChanged: if (hovered) tills.warmClose(record.id)
                        onClicked: { closeDialog.tillId = record.id; closeDialog.open() }
                    }
                    DashIconButton {
                        objectName: "till-report-" + record.id
                        icon.name: "file-text"; variant: Kit.Ghost
                        label: Tr.lang.t("sell.tills.report")
                        onClicked: { tills.reportTill = record.id; report.open() }
                    }
                }
            }
            onRowTapped: (row, record) => { tills.reportTill = record.id; report.open() }
            onRowIntent: (row, record) => tills.warmReport(record.id)
            onPageRequested: (index) => tills.page = index
        }
    }

    OpenTillDialog { id: openDialog }
    CashMovementDialog { id: moveDialog }
    CloseTillDialog { id: closeDialog; onClosedWith: (outcome) => { if (outcome) { tills.reportTill = outcome; report.open() } } }
    TillReportPanel { id: report; tillId: tills.reportTill; onClosedWith: tills.reportTill = ""; onOpenTill: (id) => tills.reportTill = id }
}
