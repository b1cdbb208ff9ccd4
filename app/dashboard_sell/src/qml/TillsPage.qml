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
    title: Tr.lang.t("nav.tills")
    subtitle: Tr.lang.t("tills.subtitle")
    actions: Component {
        Row {
            spacing: 8
            DashExportButton {
                objectName: "tills-export"
                enabled: tills.canExport
                loading: tills.exporting
                label: Tr.lang.t("common.export")
                onExcel: tills.exportTo("Palvo-Tills")
            }
            DashButton {
                objectName: "open-till"
                visible: tills.canOpen
                icon.name: "plus-circle"
                text: Tr.lang.t("tills.openTill")
                onClicked: openDialog.open()
            }
        }
    }

    // The filters stand under the title, so the open-now section coming and
    // going above the list never moves them from under the pointer.
    toolbar: Component {
        Flow {
            objectName: "tills-filters"
            width: parent.width
            spacing: 8
            DashFilterSelect {
                objectName: "filter-status"
                minimumWidth: 128
                label: Tr.lang.t("common.status")
                allLabel: Tr.lang.t("tills.allStatuses")
                filterOptions: ["open", "closed", "force_closed"].map(v => ({ value: v, label: Tr.lang.t("tillStatus." + v) }))
                filterValue: tills.filters.status || undefined
                onFilterChanged: (value) => page.setSearch("status", value === undefined ? "" : value)
                onFilterIntent: (value) => tills.warmFilter("status", value === undefined ? "" : value)
            }
            // The tellers and devices of the listed tills.
            DashFilterSelect {
                objectName: "filter-teller"
                minimumWidth: 144
                label: Tr.lang.t("tills.teller")
                allLabel: Tr.lang.t("tills.allTellers")
                filterOptions: tills.tellerOptions
                filterValue: tills.filters.teller || undefined
                onFilterChanged: (value) => page.setSearch("teller", value === undefined ? "" : value)
                onFilterIntent: (value) => tills.warmFilter("teller", value === undefined ? "" : value)
            }
            DashFilterSelect {
                objectName: "filter-device"
                minimumWidth: 144
                label: Tr.lang.t("tills.device")
                allLabel: Tr.lang.t("tills.allDevices")
                filterOptions: tills.deviceOptions
                filterValue: tills.filters.device || undefined
                onFilterChanged: (value) => page.setSearch("device", value === undefined ? "" : value)
                onFilterIntent: (value) => tills.warmFilter("device", value === undefined ? "" : value)
            }
            DashCheckChip {
                objectName: "filter-today"
                text: Tr.lang.t("tills.filters.today")
                value: tills.filters.today === "1"
                onChanged: (on) => page.setSearch("today", on ? "true" : "")
                // The list this chip would show is read ahead on pointing or focus.
                HoverHandler { onHoveredChanged: if (hovered) tills.warmFilter("today", tills.filters.today === "1" ? "" : "1") }
                onActiveFocusChanged: if (activeFocus) tills.warmFilter("today", tills.filters.today === "1" ? "" : "1")
            }
            DashCheckChip {
                objectName: "filter-flagged"
                text: Tr.lang.t("tills.filters.flagged")
                value: tills.filters.flagged === "1"
                onChanged: (on) => page.setSearch("flagged", on ? "true" : "")
                // The list this chip would show is read ahead on pointing or focus.
                HoverHandler { onHoveredChanged: if (hovered) tills.warmFilter("flagged", tills.filters.flagged === "1" ? "" : "1") }
                onActiveFocusChanged: if (activeFocus) tills.warmFilter("flagged", tills.filters.flagged === "1" ? "" : "1")
            }
        }
    }

    TillsPageModel {
        id: tills
        // The workbook is being written: a progress notice until the outcome shows.
        onGenerating: if (page.progressToast < 0) page.progressToast = Toasts.loading(Tr.lang.t("excel.generating"))
        onExportingChanged: {
            if (tills.exporting || page.progressToast < 0) return
            Toasts.dismiss(page.progressToast)
            page.progressToast = -1
        }
    }
    property int progressToast: -1
    // Whether the language changed while the page stood (see the table).
    property bool languageSwitched: false
    Connections {
        target: Tr
        function onLanguageChanged() { page.languageSwitched = true }
    }

    // The filters and the open report come from the address when the shell shows the page.
    readonly property string location: shell ? shell.location : ""
    onLocationChanged: {
        if (!shell) return
        // The report follows the address: set opens or switches it, gone closes it.
        if (tills.followAddress(location).length > 0) report.open()
        else if (report.visible) report.close()
    }
    // Filters and the open report live in the address ("/tills?status=…&report=…").
    function setSearch(key, value) {
        if (shell) { shell.replace(tills.locationWith(shell.location, key, value)); return }
        if (key !== "report") { tills.setFilter(key, value === "true" ? "1" : value); return }
        tills.reportTill = value
        if (value.length > 0) report.open()
        else if (report.visible) report.close()
    }
    function openReport(id) { setSearch("report", id) }

    Column {
        width: parent ? parent.width : 0
        spacing: 16

        // The branch's tills and bills at a glance (the open tills and the
        // bills are a branch's, so the whole organisation shows none). Made the
        // first time the page shows a branch, and kept: the whole organisation
        // makes none of these cards with the page.
        DashLater {
            objectName: "tills-kpis"
            visible: tills.openNow.shown === true
            width: parent.width
            ahead: false
            now: tills.openNow.shown === true
            sourceComponent: DashLedgerStrip {
                // The open bills' figures only for one who may read the bills.
                items: [
                    { id: "open", label: Tr.lang.t("tills.openNow"), icon: "clock",
                      value: tills.openNow.count || 0, format: Kit.Number,
                      tone: (tills.openNow.count || 0) > 0 ? Theme.Success : Theme.Neutral,
                      loading: tills.openNow.state === "loading", refused: tills.openNow.refused === true,
                      failed: tills.openNow.state === "error" && tills.openNow.refused !== true },
                    { id: "bills", label: Tr.lang.t("tills.openBills"), icon: "receipt-text",
                      value: tills.notice.billsCount || 0, format: Kit.Number,
                      hint: (tills.notice.billsCount || 0) > 0 ? tills.notice.billsAmount : "",
                      loading: tills.notice.loading === true, refused: tills.notice.refused === true,
                      failed: tills.notice.failed === true },
                    { id: "old", label: Tr.lang.t("tills.oldBillsKpi", "", { hours: tills.notice.oldHours || 3 }), icon: "alert-triangle",
                      value: tills.notice.oldCount || 0, format: Kit.Number,
                      tone: (tills.notice.oldCount || 0) > 0 ? Theme.Warning : Theme.Neutral,
                      loading: tills.notice.loading === true, refused: tills.notice.refused === true,
                      failed: tills.notice.failed === true },
                    { id: "flagged", label: Tr.lang.t("tills.flaggedKpi"), value: tills.figures.flagged || 0, format: Kit.Number,
                      tone: (tills.figures.flagged || 0) > 0 ? Theme.Warning : Theme.Neutral, loading: tills.loading,
                      refused: tills.readRefused, failed: tills.readFailed }
                ].filter(card => tills.billsReadable || (card.id !== "bills" && card.id !== "old"))
            }
        }

        // The tills open now at the branch, with its open bills; made, like
        // the figures, once the page shows a branch.
        DashLater {
            objectName: "open-now"
            visible: tills.openNow.shown === true
            width: parent.width
            ahead: false
            now: tills.openNow.shown === true
            sourceComponent: Column {
                spacing: 12
                DashSectionHeader {
                    width: parent.width
                    title: Tr.lang.t("tills.openNow")
                    count: tills.openNow.count || 0
                    countTone: (tills.openNow.count || 0) > 0 ? Theme.Success : undefined
                }
                Flow {
                    objectName: "open-bills-notice"
                    visible: tills.notice.shown === true
                    width: parent.width
                    spacing: 8
                    // Read as one line: the bills, what they come to, how old the oldest is.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: [tills.notice.text || "", tills.notice.amount || "", tills.notice.old || ""]
                                     .filter(part => part.length > 0).join(Kit.lang.text("common.listSeparator"))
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
                    title: Tr.lang.t("dashboard.noOpenTill")
                    message: Tr.lang.t("tills.noOpenHint")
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
                                // An open till's mark: a wallet on the success tone's soft tile.
                                leading: Component {
                                    Rectangle {
                                        width: 36; height: 36; radius: 10
                                        color: Theme.colors.toneSoft(Theme.Success)
                                        Accessible.ignored: true
                                        DashIcon { anchors.centerIn: parent; name: "wallet"; size: 16; color: Theme.colors.toneForeground(Theme.Success) }
                                    }
                                }
                                title: modelData.title
                                subtitle: modelData.subtitle
                                // Its teller and how long it has been open: one teller may hold two.
                                semanticLabel: Tr.lang.t("named.of", "", { label: modelData.title, name: modelData.subtitle })
                                value: wide ? "" : modelData.value
                                figure: true
                                pressable: true
                                trailing: wide ? openTrailing : null
                                onActivated: page.openReport(modelData.id)
                                onIntent: tills.warmReport(modelData.id)
                                Component {
                                    id: openTrailing
                                    Row {
                                        spacing: 6
                                        Repeater {
                                            model: openRow.modelData.badges
                                            delegate: DashStatusPill { required property var modelData; anchors.verticalCenter: parent.verticalCenter; compact: true; label: modelData.label; tone: modelData.tone; icon: modelData.icon }
                                        }
                                        Text { anchors.verticalCenter: parent.verticalCenter; text: openRow.modelData.value; font: Theme.font("mono", 14); color: Theme.textPrimary; textFormat: Text.PlainText }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        DashSectionHeader { objectName: "all-tills"; width: parent.width; title: Tr.lang.t("tills.history"); count: tills.total }

        // The widest line a status cell holds, the flag beside its link to the
        // other till, measured in the language shown: the status column is never
        // narrower, so the link never runs on under the opening cash beside it.
        Row {
            id: flagLine
            visible: false
            spacing: 6
            DashStatusPill { compact: true; tone: Theme.Warning; label: Tr.lang.t("tills.flagged") }
            TillFlagLink {}
        }

        DashDataTable {
            id: table
            objectName: "tills-table"
            // Only the rows the page shows are made; the rest as it scrolls to
            // them. The cells the grid sets aside to use again keep the texts
            // they last showed until they are shown again, so once the language
            // changes the page makes all of its rows, and none of them keeps the
            // other language's figures.
            visibleIn: page.languageSwitched ? null : page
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
            canRetry: true
            hideColumnsMenu: true
            emptyTitle: Tr.lang.t("tills.empty")
            emptyMessage: Tr.lang.t("tills.emptyHint")
            emptyIcon: "clock"
            rowLabel: (record) => record.spoken
            columns: {
                const list = [{ id: "teller", label: Tr.lang.t("tills.teller"), flex: 3, minWidth: 150, phoneRole: "title" }]
                if (tills.everyBranch) list.push({ id: "branchName", label: Tr.lang.t("tills.branch"), flex: 2, minWidth: 120 })
                list.push({ id: "device", label: Tr.lang.t("tills.device"), flex: 2, minWidth: 110 },
                          { id: "statusLabel", label: Tr.lang.t("common.status"), flex: 3, minWidth: Math.max(140, Math.ceil(flagLine.implicitWidth) + 16) },
                          { id: "opening", label: Tr.lang.t("tills.openingCash"), numeric: true, align: "end", flex: 1, minWidth: 130 },
                          { id: "discrepancy", label: Tr.lang.t("tills.discrepancy"), numeric: true, align: "end", flex: 1, minWidth: 130 })
                return list
            }
            cellViews: ({ teller: tellerCell, device: deviceCell, statusLabel: statusCell, discrepancy: discrepancyCell })
            trailingWidth: 60
            trailing: Component {
                DashIconButton {
                    id: more
                    // The Loader that holds this cell names its shown row.
                    readonly property var record: parent ? table.state_.rowAt(parent.row) : ({})
                    objectName: "till-actions-" + record.id
                    icon.name: "more-horizontal"
                    variant: Kit.Ghost
                    label: Tr.lang.t("common.actions")
                    semanticLabel: record.spoken ? Tr.lang.t("named.actions", "", { name: record.spoken }) : label
                    // It opens a menu shared by the rows: it says it opens one, shut until it does.
                    expandable: true
                    onClicked: rowMenu.toggleFor(record, more)
                }
            }
            onRowTapped: (row, record) => page.openReport(record.id)
            onRowIntent: (row, record) => tills.warmReport(record.id)
            onRetry: tills.retry()
            onPageRequested: (index) => tills.page = index
        }
    }

    // The teller in bold with when the till was open under it.
    Component {
        id: tellerCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Column {
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                Text { width: parent.width; text: record.teller || ""; font: Theme.bodyStrong; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                // When the till was open is a figure: too long for the column, it wraps rather than being cut.
                Text { width: parent.width; text: record.tellerDates || ""; font: Theme.font("mono", 12); color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
            }
        }
    }
    Component {
        id: deviceCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Text { visible: (record.deviceCode || "").length > 0; text: record.deviceCode || ""; font: Theme.font("mono", 13); color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { visible: (record.deviceLabel || "").length > 0; text: record.deviceLabel || ""; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                Text { visible: (record.deviceCode || "").length === 0 && (record.deviceLabel || "").length === 0; text: "\u2014"; font: Theme.body; color: Theme.textMuted }
            }
        }
    }
    // The till's state: its status, then the marks that apply; the flag links the other till.
    Component {
        id: statusCell
        Item {
            id: marks
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Flow {
                objectName: "till-badges-" + (marks.record.id || "")
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Repeater {
                    model: marks.record.badges || []
                    delegate: Row {
                        required property var modelData
                        spacing: 6
                        DashStatusPill {
                            id: pill
                            objectName: modelData.key + "-" + marks.record.id
                            anchors.verticalCenter: parent.verticalCenter
                            label: modelData.label
                            tone: modelData.tone
                            icon: modelData.icon
                            compact: true
                        }
                        // Only the flag that names the other till links to it: the
                        // link is made for it alone. It takes the pill's line in the
                        // cell, its 44 high target standing over the line's edges.
                        Loader {
                            active: modelData.link.length > 0
                            height: pill.height
                            anchors.verticalCenter: parent.verticalCenter
                            sourceComponent: Item {
                                implicitWidth: flagLink.implicitWidth
                                TillFlagLink {
                                    id: flagLink
                                    objectName: "flag-link-" + marks.record.id
                                    anchors.verticalCenter: parent.verticalCenter
                                    onActivated: page.openReport(modelData.link)
                                    onIntent: tills.warmReport(modelData.link)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    Component {
        id: discrepancyCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            readonly property bool loud: (record.discrepancy || "\u2014") !== "\u2014" && !record.discrepancyZero
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                objectName: "discrepancy-" + (record.id || "")
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignRight
                text: Kit.lang.dashFigure(record.discrepancy || "")
                textFormat: Text.PlainText
                font: parent.loud ? Theme.font("monoStrong", 14) : Theme.font("mono", 14)
                color: parent.loud ? Theme.danger : Theme.textSecondary
            }
        }
    }

    // A till's actions: its report; the movement and the close of the user's
    // own open till; the force close and the delete for those who may.
    DashMenu {
        id: rowMenu
        objectName: "tillRowMenu"
        property var till: ({})
        panelWidth: 224
        function toggleFor(record, button) {
            if (opened && till.id === record.id) { close(); return }
            till = record
            anchor = button
            items = tills.rowMenu(record.id)
            open()
        }
        // Resting on an entry reads ahead what it opens: the report, or the close preview.
        onIntended: (i) => {
            const action = items[i].action
            if (action === "report") tills.warmReport(till.id)
            else if (action === "close") tills.warmClose(till.id)
        }
        onTriggered: (i) => {
            const action = items[i].action
            if (action === "report") page.openReport(till.id)
            else if (action === "movement") { moveDialog.tillId = till.id; moveDialog.open() }
            else if (action === "close") { closeDialog.tillId = till.id; closeDialog.open() }
            else if (action === "forceClose") { confirm.action = "forceClose"; confirm.tillId = till.id; confirm.when = till.opened; confirm.open() }
            else if (action === "delete") { confirm.action = "delete"; confirm.tillId = till.id; confirm.when = till.opened; confirm.open() }
        }
    }
    DashConfirmDialog {
        id: confirm
        objectName: "tillConfirm"
        property string action
        property string tillId
        property string when
        destructive: true
        title: action === "forceClose" ? Tr.lang.t("tills.forceClose") : Tr.lang.t("tills.deleteTitle")
        message: action === "forceClose" ? Tr.lang.t("tills.forceCloseDesc") : Tr.lang.t("common.confirmDelete", "", { name: confirm.when })
        confirmLabel: action === "forceClose" ? Tr.lang.t("tills.forceClose") : Tr.lang.t("common.delete")
        onAnswered: (confirmed) => {
            if (!confirmed) return
            if (action === "forceClose") tills.forceClose(tillId)
            else tills.remove(tillId)
        }
    }

    OpenTillDialog { id: openDialog }
    CashMovementDialog { id: moveDialog }
    CloseTillDialog {
        id: closeDialog
        property var warning: null
        onAboutToShow: warning = null
        onLastTill: (w) => warning = w
        // The service's warning follows the closed dialog, only after a close.
        onClosedWith: (outcome) => {
            if (outcome && warning) { lastTillDialog.warning = warning; lastTillDialog.open() }
        }
    }
    // The branch has no open till left while bills or seated tables remain.
    DashDialog {
        id: lastTillDialog
        objectName: "lastTillWarning"
        property var warning: ({})
        maxWidth: 440
        // A screen reader names the dialog by its title.
        title: Tr.lang.t("tills.lastTillTitle")
        contentItem: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 16
            Text {
                wrapMode: Text.Wrap
                width: (parent.width - 48) - 32
                text: Tr.lang.t("tills.lastTillTitle")
                font: Theme.paneTitle; color: Theme.textPrimary
                textFormat: Text.PlainText
            }
            Row {
                width: parent.width - 48
                spacing: 10
                DashIcon { name: "alert-triangle"; size: 18; color: Theme.warning }
                Text {
                    objectName: "lastTillBody"
                    width: parent.width - 28
                    wrapMode: Text.Wrap
                    // Each count in the number form its language gives it.
                    readonly property int bills: lastTillDialog.warning.bills || 0
                    readonly property int tables: lastTillDialog.warning.tables || 0
                    text: Tr.lang.t("tills.lastTillBody", "", { bills: Tr.lang.t("tills.openBillsCount", "", { count: bills }, bills),
                                                                amount: lastTillDialog.warning.amount || "",
                                                                tables: Tr.lang.t("tills.seatedTables", "", { count: tables }, tables) })
                    font: Theme.body; color: Theme.textPrimary
                    textFormat: Text.PlainText
                }
            }
            Row {
                width: parent.width - 48
                layoutDirection: Qt.RightToLeft
                DashButton { objectName: "lastTillOk"; variant: Kit.Primary; text: Tr.lang.t("common.ok"); onClicked: lastTillDialog.close() }
            }
        }
    }
    TillReportPanel { id: report; tillId: tills.reportTill; onClosedWith: if (tills.reportTill.length > 0) page.setSearch("report", ""); onOpenTill: (id) => page.openReport(id) }
}
