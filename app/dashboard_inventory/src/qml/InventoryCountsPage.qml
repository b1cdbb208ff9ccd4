import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The branch's stock counts: the open one in its count editor, or the start of
// a new one; below, the earlier counts, each finalized one with its variance report.
Flickable {
    id: page
    objectName: "inventoryCountsPage"
    property var shell: null
    contentHeight: body.implicitHeight + 48
    clip: true

    StocktakesModel {
        id: counts
        onStarted: (id) => page.contentY = 0
    }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16

        Item {
            width: body.width
            height: Math.max(titles.implicitHeight, actions.height)
            Column {
                id: titles
                width: parent.width - (actions.visible ? actions.width + 16 : 0)
                spacing: 4
                Text { width: parent.width; text: Tr.lang.t("inventory.stocktakes.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: parent.width; text: Tr.lang.t("inventory.stocktakes.subtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
            Row {
                id: actions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                visible: counts.hasBranch && counts.openId.length === 0 && counts.canStart
                DashButton {
                    objectName: "countsStart"
                    text: Tr.lang.t("inventory.stocktakes.startCount")
                    icon.name: "clipboard-list"
                    onClicked: startDialog.open()
                }
            }
        }
        InventoryNoScope { visible: counts.orgId.length === 0; width: body.width }
        // Without a branch the history of every branch is shown, and nothing can be counted.
        Text {
            objectName: "countsPickBranch"
            visible: counts.orgId.length > 0 && !counts.hasBranch
            width: body.width
            text: Tr.lang.t("inventory.stocktakes.pickBranchToCount")
            font: Theme.body
            color: Theme.textMuted
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }

        Rectangle {
            objectName: "counts-first-run-card"
            visible: counts.firstRun
            width: body.width
            height: firstRun.implicitHeight + 48
            radius: 16
            color: Theme.surface
            border.width: 1
            border.color: Theme.divider
            Column {
                id: firstRun
                x: 24; y: 24
                width: parent.width - 48
                spacing: 8
                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("inventory.stocktakes.firstRunTitle"); font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap }
                Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("inventory.stocktakes.firstRunHint"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap }
                DashButton {
                    objectName: "counts-first-run"
                    icon.name: "clipboard-list"
                    text: Tr.lang.t("inventory.stocktakes.startFirst")
                    onClicked: startDialog.open()
                }
            }
        }

        InventoryCountEditor {
            objectName: "countsEditor"
            visible: counts.openId.length > 0
            width: body.width
            stocktakeId: counts.openId
            onFinalized: (id) => { report.stocktakeId = id; report.open() }
        }

        Item {
            width: body.width
            visible: counts.orgId.length > 0
            height: Math.max(historyTitle.implicitHeight, countsExport.height)
            Text { id: historyTitle; anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("inventory.stocktakes.history"); font: Theme.paneTitle; color: Theme.textPrimary }
            DashExportButton {
                id: countsExport
                objectName: "counts-export"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                loading: counts.exporting
                onExcel: counts.exportExcel()
            }
        }
        DashDataTable {
            id: historyTable
            objectName: "countsHistory"
            visible: counts.orgId.length > 0
            width: body.width
            source: counts.rows
            rowKeyRole: "id"
            pageSize: 8
            framed: true
            hideColumnsMenu: true
            rowsPressable: true
            emptyTitle: Tr.lang.t("inventory.stocktakes.none")
            loading: counts.status === ViewModel.Loading
            columns: [
                { id: "started", label: Tr.lang.t("inventory.stocktakes.startedAt"), flex: 1, minWidth: 160 }
            ].concat(counts.hasBranch ? [] : [
                { id: "branch", label: Tr.lang.t("inventory.waste.branch"), flex: 1, minWidth: 128 }
            ]).concat([
                { id: "scope", label: Tr.lang.t("inventory.stocktakes.scope"), flex: 1, minWidth: 120 },
                { id: "by", label: Tr.lang.t("inventory.stocktakes.by"), flex: 1, minWidth: 128 },
                { id: "progress", label: Tr.lang.t("inventory.stocktakes.progress"), numeric: true, width: 96 },
                { id: "status", label: Tr.lang.t("inventory.stocktakes.status"), width: 140 },
                { id: "finalizedAt", label: Tr.lang.t("inventory.stocktakes.finalized"), flex: 1, minWidth: 160 }
            ])
            trailingWidth: 128
            trailing: Component {
                DashButton {
                    // The loader that holds this button knows the shown row it stands in.
                    readonly property var record: parent ? historyTable.state_.rowAt(parent.row) || ({}) : ({})
                    objectName: "counts-report-" + (record.id || "")
                    visible: !!record.finalized
                    variant: Kit.Secondary
                    text: Tr.lang.t("inventory.stocktakes.viewReport")
                    onClicked: { report.stocktakeId = record.id; report.open() }
                }
            }
            onRowTapped: (row, record) => {
                if (record.finalized) { report.stocktakeId = record.id; report.open() }
            }
        }
    }
    InventoryVarianceDialog { id: report }
    InventoryStartCountDialog { id: startDialog }
}
