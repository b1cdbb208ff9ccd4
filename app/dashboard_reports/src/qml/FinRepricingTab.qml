import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The item sizes whose margin misses the target, with the price that reaches
// it; prices themselves are changed on the menu's pricing page.
Column {
    id: tab
    objectName: "finRepricingTab"
    spacing: 12

    RepricingModel { id: repricing; objectName: "repricingModel" }

    DashErrorState {
        visible: repricing.status === ViewModel.Error
        width: tab.width
        title: Tr.lang.t("insights.repricing.error")
        message: repricing.errorText
        canRetry: true
        retryLabel: Tr.lang.t("common.retry")
        retrying: repricing.loading
        onRetry: repricing.retry()
    }

    // The coverage line and the way to the pricing page; a placeholder bar until the report is in.
    DashSkeleton {
        objectName: "finRepricingHeaderSkeleton"
        visible: repricing.status !== ViewModel.Error && !repricing.hasReport
        width: Math.min(448, tab.width)
        height: 32
        radius: 8
    }
    Flow {
        visible: repricing.status !== ViewModel.Error && repricing.hasReport
        width: tab.width
        spacing: 8
        PalvoFitText {
            id: coverage
            objectName: "finRepricingCoverage"
            width: Math.min(naturalWidth, tab.width)
            height: Math.max(implicitHeight, adjust.implicitHeight)
            verticalAlignment: Text.AlignVCenter
            text: repricing.coverageText
            font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
        // The button keeps to the line's end while both fit on one line.
        Item {
            width: adjustIntent.visible ? Math.max(0, tab.width - coverage.width - adjustIntent.implicitWidth - 16) : 0
            height: 1
            visible: width > 0
        }
        // Only for one who may change prices: the pricing page is theirs alone.
        DashIntent {
            id: adjustIntent
            visible: repricing.canAdjust
            onIntent: repricing.warmPricing()
            DashButton {
                id: adjust
                objectName: "finAdjustPrices"
                variant: Kit.Outline
                size: Kit.Compact
                text: Tr.lang.t("insights.repricing.adjust")
                onClicked: repricing.openPricing()
            }
        }
    }

    DashDataTable {
        objectName: "finRepricing"
        visible: repricing.status !== ViewModel.Error
        width: tab.width
        source: repricing.rows
        rowKeyRole: "key"
        pageSize: 10
        hideColumnsMenu: true
        framed: true
        loading: !repricing.hasReport
        emptyTitle: Tr.lang.t("insights.repricing.none")
        emptyMessage: repricing.emptyMessage
        cellViews: ({ item: itemCell })
        // The figures are the table's own cells: the margin in the danger
        // colour below cost, the suggested price in the strong face, and what
        // the change adds per unit after a rising arrow, read left to right
        // in either language.
        columns: [
            { id: "item", label: Tr.lang.t("insights.repricing.item"), flex: 3, minWidth: 220, phoneRole: "title" },
            { id: "current", label: Tr.lang.t("insights.repricing.current"), numeric: true, flex: 1, minWidth: 120 },
            { id: "cost", label: Tr.lang.t("insights.repricing.cost"), numeric: true, flex: 1, minWidth: 120 },
            { id: "margin", label: Tr.lang.t("insights.repricing.marginCol"), numeric: true, flex: 1, minWidth: 120,
              figure: { tone: Theme.Danger, toneWhen: "belowCost" } },
            { id: "suggested", label: Tr.lang.t("insights.repricing.suggested"), numeric: true, flex: 1, minWidth: 120,
              figure: { strong: true } },
            { id: "uplift", label: Tr.lang.t("insights.repricing.uplift"), numeric: true, flex: 1, minWidth: 120,
              figure: { tone: Theme.Success, icon: "arrow-up-right" } }
        ]
    }

    // Below cost: a warning mark before the name; the size after it.
    Component {
        id: itemCell
        Item {
            id: itemView
            readonly property var record: parent && parent.record ? parent.record : ({})
            Flow {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 6
                DashIcon {
                    objectName: "finRepricingBelowCost"
                    visible: itemView.record.belowCost === true
                    name: "triangle-alert"
                    size: 14
                    color: Theme.colors.toneForeground(Theme.Danger)
                    y: (itemName.implicitHeight - 14) / 2
                }
                PalvoClippedText {
                    id: itemName
                    width: Math.min(implicitWidth, itemView.width)
                    text: itemView.record.item || ""
                    font: Theme.bodyMedium
                    color: Theme.textPrimary
                }
                Text {
                    visible: text.length > 0
                    height: itemName.implicitHeight
                    verticalAlignment: Text.AlignVCenter
                    text: itemView.record.size || ""
                    font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                }
            }
        }
    }
}
