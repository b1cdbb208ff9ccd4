import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The branch's stock counts: the open one in its count editor, or the start of
// a new one; below, the earlier counts, each finalized one with its variance report.
Item {
    id: page
    objectName: "inventoryCountsPage"
    property var shell: null
    readonly property bool scoped: counts.orgId.length > 0
    readonly property bool canStartHere: counts.hasBranch && counts.openId.length === 0 && counts.canStart

    StocktakesModel {
        id: counts
        onStarted: (id) => frame.contentY = 0
    }

    function openReport(id) {
        report.stocktakeId = id
        report.open()
    }

    DashPageScaffold {
        id: frame
        anchors.fill: parent
        title: Tr.lang.t("inventory.stocktakes.title")
        subtitle: Tr.lang.t("inventory.stocktakes.subtitle")
        actions: Component {
            Row {
                spacing: 8
                visible: page.scoped
                DashExportButton {
                    objectName: "counts-export"
                    compact: Theme.isPhone(page.width)
                    enabled: counts.closedCount > 0
                    loading: counts.exporting
                    onExcel: counts.exportExcel()
                }
                DashIntent {
                    visible: page.canStartHere
                    onIntent: counts.warmStart()
                    DashButton {
                        objectName: "counts-start"
                        size: Theme.isPhone(page.width) ? Kit.Compact : Kit.Regular
                        text: Tr.lang.t("inventory.stocktakes.start")
                        icon.name: "plus-circle"
                        onClicked: startDialog.open()
                    }
                }
            }
        }

        Column {
            id: body
            width: parent.width
            spacing: 16

            Loader { active: !page.scoped; visible: active; width: body.width; sourceComponent: InventoryNoScope {} }
            // Without a branch the history of every branch is shown, and nothing can be counted.
            Text {
                objectName: "countsPickBranch"
                visible: page.scoped && !counts.hasBranch
                width: body.width
                text: Tr.lang.t("inventory.stocktakes.pickBranchToCount")
                font: Theme.body
                color: Theme.textMuted
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            // A branch that has never finished a count: texts beside the button
            // where there is room, the button under them where there is not.
            Rectangle {
                id: firstRunCard
                objectName: "counts-first-run-card"
                readonly property bool wide: width >= 640
                visible: counts.firstRun
                width: body.width
                height: (wide ? Math.max(firstRunTexts.implicitHeight, firstRunStart.implicitHeight)
                              : firstRunTexts.implicitHeight + 16 + firstRunStart.implicitHeight) + 48
                radius: 16
                color: Theme.surface
                border.width: 1
                border.color: Theme.divider
                // Placed by hand (anchors that come and go with the width do not move it back).
                readonly property bool mirrored: LayoutMirroring.enabled
                Column {
                    id: firstRunTexts
                    width: firstRunCard.width - 48 - (firstRunCard.wide ? firstRunStart.width + 24 : 0)
                    x: firstRunCard.wide && firstRunCard.mirrored ? firstRunStart.width + 48 : 24
                    y: firstRunCard.wide ? (firstRunCard.height - implicitHeight) / 2 : 24
                    spacing: 4
                    Text { width: parent.width; text: Tr.lang.t("inventory.stocktakes.firstRunTitle"); font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    Text { width: parent.width; text: Tr.lang.t("inventory.stocktakes.firstRunHint"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                }
                DashIntent {
                    id: firstRunStart
                    readonly property bool atEnd: firstRunCard.wide !== firstRunCard.mirrored
                    width: implicitWidth
                    height: implicitHeight
                    x: atEnd ? firstRunCard.width - 24 - width : 24
                    y: firstRunCard.wide ? (firstRunCard.height - height) / 2 : firstRunTexts.y + firstRunTexts.implicitHeight + 16
                    onIntent: counts.warmStart()
                    DashButton {
                        objectName: "counts-first-run"
                        icon.name: "clipboard-list"
                        text: Tr.lang.t("inventory.stocktakes.startFirst")
                        onClicked: startDialog.open()
                    }
                }
            }

            // Made once a count is open, and kept.
            DashLater {
                visible: counts.openId.length > 0
                width: body.width
                // The editor sets its own height, not an implicit one.
                height: item ? item.height : 0
                ahead: false
                now: counts.openId.length > 0
                sourceComponent: InventoryCountEditor {
                    visible: counts.openId.length > 0
                    width: body.width
                    stocktakeId: counts.openId
                    shell: page.shell
                    visibleIn: frame
                    onFinalized: (id) => page.openReport(id)
                }
            }

            DashDataTable {
                id: historyTable
                objectName: "counts-table"
                visible: page.scoped
                width: body.width
                source: counts.rows
                rowKeyRole: "id"
                pageSize: 10
                framed: true
                hideColumnsMenu: true
                rowsPressable: true
                emptyTitle: Tr.lang.t("inventory.stocktakes.noStocktakes")
                emptyMessage: Tr.lang.t("inventory.stocktakes.startHint")
                emptyIcon: "clipboard-list"
                loading: counts.status === ViewModel.Loading
                error: counts.status === ViewModel.Error ? counts.errorText : ""
                canRetry: true
                onRetry: counts.retry()
                cellViews: ({ scope: scopeCell, status: statusCell })
                columns: [
                    { id: "started", label: Tr.lang.t("inventory.stocktakes.started"), flex: 1, minWidth: 160, phoneRole: "title" }
                ].concat(counts.hasBranch ? [] : [
                    { id: "branch", label: Tr.lang.t("inventory.waste.branch"), flex: 1, minWidth: 128 }
                ]).concat([
                    { id: "scope", label: Tr.lang.t("inventory.stocktakes.scope"), flex: 2, minWidth: 192 },
                    { id: "by", label: Tr.lang.t("inventory.transfers.by"), flex: 1, minWidth: 128 },
                    { id: "status", label: Tr.lang.t("inventory.stocktakes.status"), width: 144 },
                    { id: "finalizedAt", label: Tr.lang.t("inventory.stocktakes.finalized"), flex: 1, minWidth: 160 }
                ])
                trailingWidth: 128
                trailing: Component {
                    DashIntent {
                        id: reportSlot
                        // The loader that holds this button knows the shown row it stands in.
                        readonly property var record: parent ? historyTable.state_.rowAt(parent.row) || ({}) : ({})
                        visible: !!record.finalized
                        onIntent: counts.warmReport(record.id)
                        DashButton {
                            objectName: "counts-report-" + (reportSlot.record.id || "")
                            variant: Kit.Outline
                            size: Kit.Compact
                            text: Tr.lang.t("inventory.stocktakes.viewReport")
                            // Counts differ by when they started (and where, across branches).
                            semanticLabel: Tr.lang.t("named.of", "", { label: text, name: counts.hasBranch
                                ? (reportSlot.record.started || "")
                                : Tr.lang.t("named.of", "", { label: reportSlot.record.started || "", name: reportSlot.record.branch || "" }) })
                            onClicked: page.openReport(reportSlot.record.id)
                        }
                    }
                }
                // A finalized count opens its report; the open one is the
                // editor at the top of the page, brought into view.
                onRowTapped: (row, record) => {
                    if (record.finalized) page.openReport(record.id)
                    else if (record.id === counts.openId) frame.contentY = 0
                }
                onRowIntent: (row, record) => { if (record.finalized) counts.warmReport(record.id) }
            }
        }
    }

    // The scope, then the counted and total numbers, muted (a text of their
    // own, so that they keep their left-to-right order in Arabic).
    Component {
        id: scopeCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            // Read as words, not as the drawn mark and figures.
            Accessible.name: record.scopeSpoken || ""
            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 0
                Text {
                    width: Math.min(implicitWidth, parent.width - (figures.visible ? figures.implicitWidth : 0))
                    text: (record.scopeLabel || "") + (record.progress ? " \u00B7 " : "")
                    font: Theme.body
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Text {
                    id: figures
                    visible: !!record.progress
                    text: record.progress || ""
                    font: Theme.body
                    color: Theme.textMuted
                    textFormat: Text.PlainText
                }
            }
        }
    }
    Component {
        id: statusCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : ({})
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            DashStatusPill {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                compact: true
                label: record.status || ""
                tone: record.statusTone === "success" ? Theme.Success
                    : record.statusTone === "danger" ? Theme.Danger
                    : record.statusTone === "accent" ? Theme.Accent : Theme.Neutral
            }
        }
    }

    InventoryVarianceDialog { id: report }
    InventoryStartCountDialog { id: startDialog }
}
