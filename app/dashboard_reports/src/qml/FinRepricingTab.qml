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

    Item {
        visible: repricing.status !== ViewModel.Error
        width: tab.width
        implicitHeight: Math.max(coverage.implicitHeight, adjust.implicitHeight)
        Text {
            id: coverage
            objectName: "finRepricingCoverage"
            anchors.left: parent.left
            anchors.right: adjust.left; anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: repricing.coverageText
            font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
        DashButton {
            id: adjust
            objectName: "finAdjustPrices"
            anchors.right: parent.right
            variant: Kit.Outline
            size: Kit.Compact
            text: Tr.lang.t("insights.repricing.adjust")
            onClicked: repricing.openPricing()
            onHoveredChanged: if (hovered) repricing.warmPricing()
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
        emptyTitle: Tr.lang.t("insights.repricing.none") + " · " + repricing.emptyMessage
        columns: [
            { id: "item", label: Tr.lang.t("insights.repricing.item"), flex: 3, minWidth: 220, phoneRole: "title" },
            { id: "size", label: Tr.lang.t("insights.columns.size"), flex: 1, minWidth: 90 },
            { id: "current", label: Tr.lang.t("insights.repricing.current"), numeric: true, flex: 1, minWidth: 120 },
            { id: "cost", label: Tr.lang.t("insights.repricing.cost"), numeric: true, flex: 1, minWidth: 120 },
            { id: "margin", label: Tr.lang.t("insights.repricing.marginCol"), numeric: true, flex: 1, minWidth: 120 },
            { id: "suggested", label: Tr.lang.t("insights.repricing.suggested"), numeric: true, flex: 1, minWidth: 120 },
            { id: "uplift", label: Tr.lang.t("insights.repricing.uplift"), numeric: true, flex: 1, minWidth: 120 }
        ]
    }
}
