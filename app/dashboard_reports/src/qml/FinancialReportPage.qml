import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The financial report: how much each item size of the menu earned over the
// scope's period, at the costs of each sale or at today's costs, against the
// margin target; the ledger filters by menu class and open signals, exports,
// and each signal can be fixed, dismissed or snoozed.
DashPageScaffold {
    id: page
    objectName: "financialReportPage"
    property var shell: null
    // The profitability view's inner tab: "ledger", "repricing" or "decisions", kept for the session.
    property alias innerTab: inner.tab
    // The report's tab, kept for the session; a remembered tab the user may not
    // open shows the first one they may, and stays remembered until they pick one.
    property alias tab: outer.tab
    // Nothing of the report shows until the access list is in.
    readonly property var allowed: fin.access === "ready" ? fin.allowedTabs : []
    readonly property string openTab: allowed.indexOf(outer.tab) >= 0 ? outer.tab : (allowed.length > 0 ? allowed[0] : "")
    readonly property bool profitability: openTab === "profitability"
    readonly property bool stockTab: openTab === "valuation" || openTab === "supplierSpend" || openTab === "materialCostTrend"
    readonly property var tabLabels: ({ profitability: "reports.financial.tabs.profitability",
                                        revenue: "reports.financial.tabs.revenue",
                                        channel: "reports.financial.tabs.channel",
                                        valuation: "reports.financial.tabs.valuation",
                                        supplierSpend: "reports.financial.tabs.supplierSpend",
                                        materialCostTrend: "reports.financial.tabs.materialCostTrend" })
    title: Tr.lang.t("reports.financial.title")
    subtitleItem: Component { ReportPeriodSubtitle {} }
    // Each tab's export button is made while its tab is open (the busy flags
    // are the models'): the page opens on the ledger.
    actions: fin.orgId.length === 0 ? null : page.openTab === "channel" ? channelExport : page.stockTab ? stockExport : null
    tabs: fin.orgId.length > 0 && page.allowed.length > 0 ? tabRow : null
    // At the start edge under the tabs, on the stock tabs.
    toolbar: page.stockTab && fin.orgId.length > 0 ? scopeToggle : null

    ProfitabilityModel { id: fin; objectName: "profitabilityModel" }
    TabState {
        id: outer
        memoryKey: "reports.financial"
        tabs: ["profitability", "revenue", "channel", "valuation", "supplierSpend", "materialCostTrend"]
    }
    // The stock cost tabs' figures; reads nothing while another tab is open.
    StockCostsModel { id: stock; objectName: "stockCostsModel"; tab: page.stockTab ? page.openTab : "" }
    TabState { id: inner; memoryKey: "reports.financial.profitability.tab"; tabs: ["ledger", "repricing", "decisions"] }
    // The revenue tab's granularity, kept for the session (daily at first).
    TabState { id: gran; memoryKey: "reports.financial.gran"; tabs: ["daily", "peak_hours", "peak_days", "monthly"] }

    function toneOf(name) {
        return name === "success" ? Theme.Success : name === "warning" ? Theme.Warning : Theme.Neutral
    }

    Component {
        id: channelExport
        DashExportButton {
            objectName: "fin-channel-export"
            readonly property var channels: channelLoader.item ? channelLoader.item.model : null
            csv: true
            loading: channels ? channels.exporting : false
            onExcel: if (channels) channels.exportChannels(false)
            onCsvRequested: if (channels) channels.exportChannels(true)
        }
    }
    Component {
        id: stockExport
        DashExportButton {
            objectName: "finInventoryExport"
            csv: true
            loading: stock.exporting
            onExcel: stock.exportSheet(false)
            onCsvRequested: stock.exportSheet(true)
        }
    }
    Component {
        id: tabRow
        DashTabStrip {
            objectName: "finTabs"
            selected: page.openTab
            tabs: page.allowed.map(id => ({ value: id, label: Tr.lang.t(page.tabLabels[id]) }))
            onSelect: (value) => outer.tab = value
            onIntent: (value) => {
                if (value === "valuation" || value === "supplierSpend" || value === "materialCostTrend") stock.warm(value, stock.inv)
                else fin.warmTab(value, gran.tab)
            }
        }
    }
    Component {
        id: scopeToggle
        Item {
            implicitHeight: scopeSwitch.implicitHeight
            DashSegmentedControl {
                id: scopeSwitch
                objectName: "finInvScope"
                anchors.left: parent.left
                semanticLabel: Tr.lang.t("inventory.reports.scope")
                options: [{ value: "branch", label: Tr.lang.t("inventory.reports.branch") },
                          { value: "org", label: Tr.lang.t("inventory.reports.org") }]
                value: stock.inv
                onChanged: (value) => stock.inv = value
                onIntent: (value) => stock.warm(page.openTab, value)
            }
        }
    }

    Column {
        id: body
        width: parent.width
        spacing: 16

        // The profitability view is shown inside the report as a page of its
        // own: its pane header under the tab row, with the margin target under
        // the title, the cost basis at the end and its inner tabs, above its figures.
        DashEmbeddedPages {
            objectName: "finProfitabilityHeader"
            visible: page.profitability && fin.orgId.length > 0
            width: body.width
            DashPageHeader {
                width: parent.width
                title: Tr.lang.t("insights.profitability.title")
                subtitleItem: Component {
                    Column {
                        // The target line's place while the first ledger is on its way.
                        DashSkeleton {
                            objectName: "finTargetSkeleton"
                            anchors.left: parent.left
                            width: 176; height: 20; radius: 8
                            visible: fin.awaiting && fin.status !== ViewModel.Error && !fin.hasReport
                        }
                        FinTargetEditor {
                            width: parent.width
                            visible: fin.hasReport && fin.canEditTarget
                            orgId: fin.orgId
                            branchId: fin.branchId
                            text: fin.targetText
                            warm: fin.warmTargets
                        }
                        Text {
                            objectName: "finTargetReadOnly"
                            width: parent.width
                            visible: fin.hasReport && !fin.canEditTarget
                            text: fin.targetText
                            font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        }
                    }
                }
                actions: Component {
                    DashSegmentedControl {
                        objectName: "finBasis"
                        semanticLabel: Tr.lang.t("insights.profitability.basis")
                        options: [{ value: false, label: Tr.lang.t("insights.profitability.basisSnapshot") },
                                  { value: true, label: Tr.lang.t("insights.profitability.basisCurrent") }]
                        value: fin.current
                        onChanged: (value) => fin.current = value
                        onIntent: (value) => fin.warmBasis(value)
                    }
                }
                tabs: Component {
                    DashTabStrip {
                        objectName: "finInnerTabs"
                        selected: page.innerTab
                        tabs: [{ value: "ledger", label: Tr.lang.t("insights.profitability.ledgerTab") },
                               { value: "repricing", label: Tr.lang.t("insights.profitability.repricingTab") },
                               { value: "decisions", label: Tr.lang.t("insights.profitability.decisionsTab") }]
                        onSelect: (value) => page.innerTab = value
                        onIntent: (value) => fin.warmInner(value)
                    }
                }
            }
        }

        // The states and controls the ledger does not show are made when they show.
        Loader {
            active: fin.access === "error"
            visible: active
            width: body.width
            sourceComponent: DashErrorState {
                objectName: "finAccessError"
                title: Tr.lang.t("shell.accessLoadError")
                message: fin.accessError
                canRetry: true
                onRetry: fin.retryAccess()
            }
        }

        Loader {
            active: fin.orgId.length > 0 && fin.access === "ready" && page.allowed.length === 0
            visible: active
            width: body.width
            sourceComponent: DashRefusedState {
                objectName: "finNoAccess"
                message: Tr.lang.t("reports.noAccess")
                icon: "lock"
            }
        }

        Loader {
            objectName: "finValuationLoader"
            active: fin.orgId.length > 0 && page.openTab === "valuation"
            visible: active
            width: body.width
            sourceComponent: FinValuationTab { width: body.width; model: stock }
        }

        Loader {
            objectName: "finSpendLoader"
            active: fin.orgId.length > 0 && page.openTab === "supplierSpend"
            visible: active
            width: body.width
            sourceComponent: FinSpendTab { width: body.width; model: stock }
        }

        Loader {
            objectName: "finTrendLoader"
            active: fin.orgId.length > 0 && page.openTab === "materialCostTrend"
            visible: active
            width: body.width
            sourceComponent: FinTrendTab { width: body.width; model: stock }
        }

        Loader {
            objectName: "finRevenueLoader"
            active: fin.orgId.length > 0 && page.openTab === "revenue"
            visible: active
            width: body.width
            sourceComponent: FinRevenueTab {
                width: body.width
                granularity: gran.tab
                onGranularityChanged: gran.tab = granularity
            }
        }

        Loader {
            id: channelLoader
            objectName: "finChannelLoader"
            active: fin.orgId.length > 0 && page.openTab === "channel"
            visible: active
            width: body.width
            sourceComponent: FinChannelTab { width: body.width }
        }

        Loader {
            active: fin.orgId.length === 0
            visible: active
            width: body.width
            sourceComponent: DashEmptyState {
                message: Tr.lang.t("insights.pickOrg")
                icon: "building-2"
            }
        }

        // The figures with the cost note 8 under them, and 24 to the tab's content.
        Column {
            visible: fin.orgId.length > 0 && page.profitability
            width: body.width
            spacing: 8
            bottomPadding: 8
            DashLedgerStrip {
                objectName: "finStrip"
                width: body.width
                items: fin.strip.map(s => ({ id: s.id, label: s.label, text: s.value, tone: page.toneOf(s.tone),
                                             delta: s.change === undefined ? null : s.change, hint: s.hint, loading: s.loading,
                                             failed: s.failed === true }))
            }

            Row {
                objectName: "finCostUnknown"
                anchors.left: parent.left
                visible: fin.costUnknownText.length > 0
                spacing: 8
                DashIcon { name: "info"; size: 16; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: fin.costUnknownText; font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        Loader {
            objectName: "finRepricingLoader"
            active: page.profitability && fin.orgId.length > 0 && page.innerTab === "repricing"
            visible: active
            width: body.width
            sourceComponent: FinRepricingTab { width: body.width }
        }

        Loader {
            objectName: "finDecisionsLoader"
            active: page.profitability && fin.orgId.length > 0 && page.innerTab === "decisions"
            visible: active
            width: body.width
            sourceComponent: FinDecisionsTab { width: body.width }
        }

        DashSegmentedControl {
            objectName: "fin-view"
            anchors.left: parent.left
            visible: page.profitability && fin.orgId.length > 0 && page.innerTab === "ledger"
            // Named by what it switches, the ledger's view: the tab it stands in is the one named "Ledger".
            semanticLabel: Tr.lang.t("insights.profitability.viewSwitch")
            options: [{ value: false, label: Tr.lang.t("insights.profitability.viewTable") },
                      { value: true, label: Tr.lang.t("insights.profitability.viewQuadrant") }]
            value: fin.quadrant
            onChanged: (value) => fin.quadrant = value
        }

        // The chart is made the first time it shows and kept from then on.
        Loader {
            id: quadrantBox
            readonly property bool shown: page.profitability && fin.orgId.length > 0 && page.innerTab === "ledger" && fin.quadrant
            property bool made: false
            onShownChanged: if (shown) made = true
            Component.onCompleted: if (shown) made = true
            active: shown || made
            visible: shown
            width: body.width
            sourceComponent: Item {
                id: quadrantView
                // The chart's every point, read once and only while the chart shows: a read
                // makes all of them into script values.
                readonly property var chart: quadrantBox.shown ? fin.quadrantData : ({})
                implicitHeight: quadrantCard.visible ? quadrantCard.implicitHeight
                              : quadrantEmpty.visible ? quadrantEmpty.implicitHeight
                              : quadrantError.visible ? quadrantError.implicitHeight : 420
                DashSkeleton { anchors.fill: parent; radius: 8; visible: fin.awaiting && fin.status !== ViewModel.Error }
                DashErrorState {
                    id: quadrantError
                    width: parent.width
                    visible: fin.status === ViewModel.Error && !fin.hasReport
                    message: fin.errorText
                    canRetry: true
                    onRetry: fin.retry()
                }
                FinQuadrantView {
                    id: quadrantCard
                    width: parent.width
                    visible: fin.hasReport && quadrantView.chart.classed === true
                    quadrant: quadrantView.chart
                }
                DashEmptyState {
                    id: quadrantEmpty
                    objectName: "finQuadrantEmpty"
                    width: parent.width
                    visible: fin.hasReport && quadrantView.chart.classed !== true
                    message: quadrantView.chart.emptyText || ""
                    icon: "scatter-chart"
                }
            }
        }

        DashDataTable {
            id: ledger
            objectName: "finLedger"
            visible: page.profitability && fin.orgId.length > 0 && page.innerTab === "ledger" && !fin.quadrant
            width: body.width
            source: fin.rows
            rowKeyRole: "key"
            pageSize: 50
            visibleIn: page
            // The ledger stands below the figures: at 0 the page has not laid it out yet.
            placed: ledger.y > 0
            hideColumnsMenu: true
            framed: true
            loading: fin.awaiting && fin.status !== ViewModel.Error
            error: fin.status === ViewModel.Error ? fin.errorText : ""
            canRetry: true
            onRetry: fin.retry()
            emptyTitle: fin.flaggedOnly ? Tr.lang.t("insights.profitability.noFlags") : Tr.lang.t("insights.profitability.noRows")
            cellViews: ({ flags: flagsCell })
            toolbar: Component {
                Flow {
                    width: ledger.width
                    spacing: 12
                    // At its width at once: the rows below are placed under it.
                    onWidthChanged: forceLayout()
                    DashSelect {
                        objectName: "finClassFilter"
                        width: 180
                        // Named by what it chooses; the chosen class ("All classes") is its value.
                        semanticLabel: Tr.lang.t("insights.columns.class")
                        options: fin.classOptions
                        value: fin.classFilter
                        onChanged: (value) => fin.classFilter = value
                    }
                    Row {
                        height: 44
                        spacing: 4
                        DashSwitch {
                            objectName: "finFlaggedOnly"
                            anchors.verticalCenter: parent.verticalCenter
                            label: Tr.lang.t("insights.profitability.flaggedOnly")
                            value: fin.flaggedOnly
                            onChanged: (on) => fin.flaggedOnly = on
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Tr.lang.t("insights.profitability.flaggedOnly")
                            font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                    }
                    DashExportButton {
                        objectName: "finLedgerExport"
                        compact: true
                        csv: true
                        enabled: fin.shownCount > 0
                        loading: fin.exporting
                        onExcel: fin.exportLedger(false)
                        onCsvRequested: fin.exportLedger(true)
                    }
                }
            }
            columns: [
                // The name followed by the size, the menu class and the off-menu mark.
                { id: "item", label: Tr.lang.t("insights.columns.item"), flex: 4, minWidth: 220, phoneRole: "title",
                  tags: "itemTags" },
                // Units sold, with the change against the period before; read left to right in either language.
                { id: "sold", label: Tr.lang.t("insights.columns.sold"), numeric: true, flex: 2, minWidth: 96,
                  figure: { change: "soldDelta", changeName: "soldDeltaKey", changeHint: Tr.lang.t("insights.profitability.vsPrev") } },
                { id: "revenue", label: Tr.lang.t("insights.columns.revenue"), numeric: true, flex: 3, minWidth: 150 },
                { id: "cost", label: Tr.lang.t("insights.columns.cost"), numeric: true, flex: 3, minWidth: 150 },
                { id: "margin", label: Tr.lang.t("insights.columns.margin"), numeric: true, flex: 3, minWidth: 150,
                  figure: { tone: Theme.Danger, toneWhen: "marginNegative" } },
                { id: "marginPct", label: Tr.lang.t("insights.columns.marginPct"), numeric: true, flex: 2, minWidth: 90,
                  figure: { tone: Theme.Warning, toneWhen: "belowTarget" } },
                { id: "share", label: Tr.lang.t("insights.columns.share"), numeric: true, flex: 2, minWidth: 80,
                  figure: { muted: true } },
                { id: "flags", label: Tr.lang.t("insights.columns.flags"), flex: 4, minWidth: 160 }
            ]
        }
    }

    // One chip per open signal of the row, wrapping.
    Component {
        id: flagsCell
        Item {
            id: flagsView
            readonly property var record: parent && parent.record ? parent.record : ({})
            Flow {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 4
                // By count, so a cell that shows another row (a sort, a scroll) keeps
                // its chips and gives them the new row's signals.
                Repeater {
                    model: (flagsView.record.signalList || []).length
                    FinFlagChip {
                        required property int index
                        model: fin
                        rowKey: flagsView.record.key || ""
                        signalData: (flagsView.record.signalList || [])[index] || ({})
                    }
                }
            }
        }
    }
}
