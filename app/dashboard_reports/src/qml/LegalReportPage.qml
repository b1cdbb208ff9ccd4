import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The legal report of the organisation over the period in scope: its tax
// figures and nine audit trails, one tab each (the payroll and attendance
// trails only for those who may read them). Each tab exports what it shows.
DashPageScaffold {
    id: page
    objectName: "legalReportPage"
    property var shell: null
    property alias tab: remembered.tab
    readonly property var model: legal
    readonly property bool wide: (Window.window ? Window.window.width : width) >= 1024
    title: Tr.lang.t("reports.legal.title")
    // The preset's name, as on every report page (not its dates).
    subtitleItem: Component { ReportPeriodSubtitle {} }
    tabs: Component {
        DashTabStrip {
            objectName: "legalTabs"
            selected: legal.tab
            tabs: legal.tabs
            onSelect: (value) => remembered.tab = value
            onIntent: (value) => legal.warm(value)
        }
    }

    TabState { id: remembered; memoryKey: "reports.legal"; tabs: legal.tabIds }
    LegalReportModel { id: legal; objectName: "legalReportModel"; tab: remembered.tab }
    // The page's right is asked before anything is read.
    ReportGateView { page: page; screen: legal; title: Tr.lang.t("reports.legal.title") }

    function toneOf(name) {
        return name === "accent" ? Theme.Accent : name === "info" ? Theme.Info : name === "warning" ? Theme.Warning : Theme.Neutral
    }
    // Half-width cards pair up on wide windows; full-width ones stand alone.
    function gridRows(cards) {
        if (!wide) return cards.map(c => [c])
        let rows = [], pending = []
        for (const c of cards) {
            if (c.half) {
                pending.push(c)
                if (pending.length === 2) { rows.push(pending); pending = [] }
            } else {
                if (pending.length) { rows.push(pending); pending = [] }
                rows.push([c])
            }
        }
        if (pending.length) rows.push(pending)
        return rows
    }
    readonly property var cardRows: gridRows(legal.cards)
    // Where each row of cards stands at the least below the first: a card is
    // never shorter than its padding and 40 for each of its lines, as the card
    // counts its lines when it decides which are in view.
    readonly property var cardRowTops: {
        const tops = []
        let y = 0
        for (const row of cardRows) {
            tops.push(y)
            y += 40 + 40 * row.reduce((most, c) => Math.max(most, (c.rows || []).length), 0) + 16
        }
        return tops
    }

    Column {
        id: body
        width: parent.width
        spacing: 16

        // With a branch chosen: the report is still the whole organisation's.
        Item {
            objectName: "legalEveryBranch"
            visible: legal.everyBranchNote.length > 0
            width: body.width
            implicitHeight: everyBranchText.implicitHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: legal.everyBranchNote
            DashIcon {
                id: everyBranchIcon
                name: "info"; size: 16; color: Theme.textSecondary
                x: Tr.rightToLeft ? parent.width - width : 0
                y: (Math.min(everyBranchText.implicitHeight, 24) - height) / 2
            }
            Text {
                id: everyBranchText
                x: Tr.rightToLeft ? 0 : everyBranchIcon.width + 8
                width: parent.width - everyBranchIcon.width - 8
                text: legal.everyBranchNote
                font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
            }
        }

        DashErrorState {
            objectName: "legalError"
            visible: legal.failed
            width: body.width
            canRetry: true
            retrying: legal.reloading
            onRetry: legal.retry()
        }

        // The tab's line: the tax rate, and the export at the end side.
        Item {
            visible: !legal.failed && (legal.tab !== "tax" || (!legal.awaitingFirst && legal.hasTax))
            width: body.width
            implicitHeight: exportButton.implicitHeight
            Text {
                objectName: "legalRateNote"
                visible: legal.tab === "tax"
                anchors.left: parent.left
                anchors.right: exportButton.left; anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: legal.rateNote
                font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
            }
            DashExportButton {
                id: exportButton
                objectName: "legalExport"
                anchors.right: parent.right
                csv: true
                compact: true
                enabled: legal.tab === "tax" || !legal.empty
                loading: legal.exporting
                onExcel: legal.exportTab(false)
                onCsvRequested: legal.exportTab(true)
            }
        }

        DashSkeleton {
            visible: legal.tab === "tax" && legal.awaitingFirst && !legal.failed
            width: body.width; height: 112; radius: 16
        }
        DashEmptyState {
            objectName: "legalNoVat"
            visible: legal.tab === "tax" && !legal.awaitingFirst && !legal.failed && !legal.hasTax
            width: body.width
            title: Tr.lang.t("reports.legal.noVat")
            message: Tr.lang.t("reports.legal.noVatHint")
            icon: "landmark"
        }
        DashLedgerStrip {
            id: legalFiguresStrip
            objectName: "legalFigures"
            visible: !legal.failed && (legal.tab !== "tax" || (!legal.awaitingFirst && legal.hasTax))
            width: legal.figures.length === 1 ? (body.width >= 896 ? (body.width - 48) / 4 : (body.width - 16) / 2) : body.width
            anchors.left: parent.left
            items: legal.figures.map(f => ({ id: f.id, label: f.label, value: f.value,
                                             format: f.format === "money" ? Kit.Money : Kit.Number, icon: f.icon,
                                             tone: page.toneOf(f.tone), loading: f.loading }))
        }

        // Audit trails: the breakdowns, the history and the discount entries.
        Grid {
            visible: legal.tab !== "tax" && legal.awaitingFirst && !legal.failed
            columns: page.wide ? 2 : 1
            spacing: 16
            Repeater {
                model: 2
                DashSkeleton { width: page.wide ? (body.width - 16) / 2 : body.width; height: 224; radius: 16 }
            }
        }
        DashEmptyState {
            objectName: "legalEmpty"
            visible: legal.tab !== "tax" && !legal.awaitingFirst && !legal.failed && legal.empty
            width: body.width
            title: Tr.lang.t("reports.legal.empty")
        }
        Column {
            id: cardsColumn
            objectName: "legalCards"
            // Where the cards start in the page at the least: below the figures
            // (this column's own place is known only once it has been laid out).
            readonly property real leastTop: page.bodyTop + Math.max(cardsColumn.y, legalFiguresStrip.visible ? legalFiguresStrip.y + legalFiguresStrip.height + 16 : 0)
            visible: legal.tab !== "tax" && !legal.failed && !legal.awaitingFirst
            width: body.width
            spacing: 16
            // By count, each row and card reading its own by place: a list handed
            // to a Repeater is copied whole for it, every line of every card.
            Repeater {
                model: page.cardRows.length
                delegate: Row {
                    id: cardRow
                    required property int index
                    readonly property var cards: page.cardRows[index] || []
                    spacing: 16
                    anchors.left: parent.left
                    readonly property real slot: cardRow.cards.length === 1 && !cardRow.cards[0].half || !page.wide
                                                 ? body.width : (body.width - 16) / 2
                    readonly property real tallest: {
                        let h = 0
                        for (let i = 0; i < cardRow.children.length; ++i) h = Math.max(h, cardRow.children[i].implicitHeight || 0)
                        return h
                    }
                    Repeater {
                        model: cardRow.cards.length
                        delegate: LegalCard {
                            id: legalCard
                            required property int index
                            objectName: "legal-card-" + (card.key || "")
                            card: cardRow.cards[legalCard.index] || ({})
                            view: page
                            viewTop: cardsColumn.leastTop + (page.cardRowTops[cardRow.index] || 0)
                            width: cardRow.slot
                            height: Math.max(implicitHeight, cardRow.tallest)
                        }
                    }
                }
            }
        }
    }
}
