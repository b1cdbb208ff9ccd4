import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Inventory

// The variance report of a finalized count: shrinkage, overage and the net
// value, and every row of the count with its difference, value and reason.
// Every figure is the service's.
DashDialog {
    id: dialog
    objectName: "inventoryVarianceDialog"
    property bool made: false
    onAboutToShow: made = true
    property alias stocktakeId: report.stocktakeId
    maxWidth: 896
    readonly property bool failed: report.status === ViewModel.Error && !report.loaded

    VarianceModel { id: report }

    // Made on the first opening and kept: a closed dialog costs its page
    // nothing when the page is built.
    contentItem: Loader {
        active: dialog.made
        sourceComponent: DashSurface {
            id: surface
            objectName: "variance-report"
            title: Tr.lang.t("inventory.stocktakes.varianceReport")
            subtitle: report.loaded ? Tr.lang.t("inventory.stocktakes.unknownCost", "", { count: report.unknownCosts }, report.unknownCosts) : ""

            Column {
                width: parent.width
                spacing: 16

                DashLedgerStrip {
                    objectName: "variance-kpis"
                    visible: !dialog.failed
                    width: parent.width
                    compact: true
                    items: [
                        { id: "shrink", label: Tr.lang.t("inventory.stocktakes.shrinkage"), value: report.shrinkage, format: Kit.Money, icon: "arrow-down-circle", tone: Theme.Danger, loading: !report.loaded },
                        { id: "over", label: Tr.lang.t("inventory.stocktakes.overage"), value: report.overage, format: Kit.Money, icon: "arrow-up-circle", tone: Theme.Success, loading: !report.loaded },
                        { id: "net", label: Tr.lang.t("inventory.stocktakes.net"), value: report.net, format: Kit.Money, icon: "scale", tone: report.net < 0 ? Theme.Danger : Theme.Success, loading: !report.loaded }
                    ]
                }

                DashErrorState {
                    objectName: "variance-error"
                    visible: dialog.failed
                    framed: true
                    width: parent.width
                    message: Tr.lang.t("inventory.stocktakes.reportFailed")
                    canRetry: true
                    retrying: report.loading
                    onRetry: report.retry()
                }

                // Five placeholder bars while the report is read.
                Column {
                    objectName: "variance-loading"
                    visible: !dialog.failed && !report.loaded
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: 5
                        delegate: DashSkeleton { width: parent ? parent.width : 0; height: 36 }
                    }
                }

                InventoryCountTable {
                    id: varianceTable
                    objectName: "variance-table"
                    visible: report.loaded
                    width: parent.width
                    columns: [
                        { label: Tr.lang.t("inventory.stocktakes.ingredient") },
                        { label: Tr.lang.t("inventory.stocktakes.bookStock"), width: 136, numeric: true },
                        { label: Tr.lang.t("inventory.stocktakes.counted"), width: 104, numeric: true },
                        { label: Tr.lang.t("inventory.stocktakes.difference"), width: 104, numeric: true },
                        { label: Tr.lang.t("inventory.stocktakes.value"), width: 128, numeric: true },
                        { label: Tr.lang.t("inventory.stocktakes.reason"), width: 144 }
                    ]

                    Repeater {
                        model: report.rows
                        delegate: InventoryCountRow {
                            id: line
                            objectName: "variance-row-" + line.id
                            table: varianceTable
                            last: index === report.rows.count - 1
                            required property int index
                            required property string id
                            required property string name
                            required property string category
                            required property string book
                            required property bool moved
                            required property string opening
                            required property string counted
                            required property string variance
                            required property string varianceTone
                            required property string value
                            required property string reason
                            required property bool flagged

                            InventoryCountCell {
                                table: varianceTable; column: 0
                                InventoryCountNameCell {
                                    name: line.name
                                    category: line.category
                                    badges: line.flagged ? [{ label: Tr.lang.t("inventory.flagged"), tone: Theme.Warning }] : []
                                }
                            }
                            InventoryCountCell {
                                table: varianceTable; column: 1
                                InventoryCountBookCell { book: line.book; moved: line.moved; opening: line.opening }
                            }
                            InventoryCountCell {
                                table: varianceTable; column: 2
                                InventoryCountFigure { text: Kit.lang.dashFigure(line.counted) }
                            }
                            InventoryCountCell {
                                table: varianceTable; column: 3
                                InventoryCountFigure {
                                    text: Kit.lang.dashFigure(line.variance)
                                    tint: line.varianceTone === "danger" ? Theme.colors.toneForeground(Theme.Danger)
                                          : line.varianceTone === "success" ? Theme.colors.toneForeground(Theme.Success) : "transparent"
                                }
                            }
                            InventoryCountCell {
                                table: varianceTable; column: 4
                                InventoryCountFigure { text: Kit.lang.dashFigure(line.value) }
                            }
                            InventoryCountCell {
                                table: varianceTable; column: 5
                                Text {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignLeft
                                    text: line.reason
                                    font: Theme.body
                                    color: line.reason === "\u2014" ? Theme.textMuted : Theme.textPrimary
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
