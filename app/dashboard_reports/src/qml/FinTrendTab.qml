import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// Ingredients whose purchase price rose several times in a row, with how much
// and a cheaper supplier where the service knows one.
DashDataTable {
    id: table
    objectName: "finTrendTable"
    property StockCostsModel model
    source: model.trendRows
    rowKeyRole: "key"
    pageSize: 25
    hideColumnsMenu: true
    framed: true
    loading: model.awaiting
    error: model.status === ViewModel.Error ? model.errorText : ""
    canRetry: true
    retrying: model.refreshing
    onRetry: model.retry()
    emptyTitle: Tr.lang.t("inventory.reports.noDataPeriod")
    emptyMessage: Tr.lang.t("inventory.reports.noCostTrend")
    emptyIcon: "trending-up"
    columns: [
        { id: "ingredient", label: Tr.lang.t("inventory.reports.ingredient"), flex: 2, minWidth: 160, phoneRole: "title" },
        { id: "supplier", label: Tr.lang.t("inventory.reports.supplier"), flex: 2, minWidth: 140 },
        { id: "cost", label: Tr.lang.t("inventory.reports.currentCost"), numeric: true, flex: 2, minWidth: 140 },
        { id: "streak", label: Tr.lang.t("inventory.reports.priceStreak"), numeric: true, flex: 2, minWidth: 210 },
        { id: "suggestion", label: Tr.lang.t("inventory.reports.suggestion"), flex: 3, minWidth: 280 }
    ]
    cellViews: ({ ingredient: nameCell, streak: streakCell, suggestion: suggestionCell })

    Component { id: nameCell; ReportNameCell { role: "ingredient" } }

    // The run of rises, at the end edge as the column's figures are.
    Component {
        id: streakCell
        Item {
            id: streak
            readonly property var record: parent && parent.record ? parent.record : ({})
            implicitHeight: streakPill.implicitHeight
            DashStatusPill {
                id: streakPill
                objectName: "finTrendStreak"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, streak.width)
                compact: true
                wrap: true
                tone: Theme.Danger
                icon: "trending-up"
                label: streak.record.streak || ""
            }
        }
    }
    // A cheaper supplier's offer, pointing along the reading direction; a dash without one.
    Component {
        id: suggestionCell
        Item {
            id: offer
            readonly property var record: parent && parent.record ? parent.record : ({})
            implicitHeight: offer.record.hasCheaper === true ? offerPill.implicitHeight : none.implicitHeight
            Text {
                id: none
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: offer.record.hasCheaper !== true
                text: "—"
                font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
            }
            DashStatusPill {
                id: offerPill
                objectName: "finTrendSwitch"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: offer.record.hasCheaper === true
                width: Math.min(implicitWidth, offer.width)
                compact: true
                wrap: true
                tone: Theme.Neutral
                icon: Tr.rightToLeft ? "arrow-left" : "arrow-right"
                label: offer.record.suggestion || ""
            }
        }
    }
}
