import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// Every branch of the organisation ranked by revenue (the best six), each
// with its order count and a bar against the leader.
DashChartCard {
    id: card
    objectName: "homeBranchPerformance"
    required property var home
    readonly property var ranked: home.rankedBranches
    title: Tr.lang.t("dashboard.branchPerformance")
    Column {
        width: parent.width
        spacing: 12
        HomeSkeleton { visible: card.home.comparisonAwaiting; height: 160 }
        DashErrorState {
            objectName: "homeBranchesFailed"
            visible: !card.home.comparisonAwaiting && card.home.comparisonFailed
            width: parent.width
            title: Tr.lang.t("dashboard.branchesFailed")
            canRetry: true
            retryLabel: Tr.lang.t("common.retry")
            onRetry: card.home.retryBranches()
        }
        DashEmptyState {
            objectName: "homeBranchesEmpty"
            visible: !card.home.comparisonAwaiting && !card.home.comparisonFailed && card.ranked.length === 0
            width: parent.width
            title: Tr.lang.t("dashboard.noSalesPeriod")
        }
        // Every row's revenue laid out as it shows, unseen and taking no place: the
        // revenue column is as wide as the widest, so every bar's track has one length.
        Column {
            id: revenueProbe
            visible: false
            readonly property bool narrow: (Window.window ? Window.window.width : 1024) < 768
            Repeater {
                model: card.home.comparisonAwaiting || card.home.comparisonFailed ? [] : card.ranked
                delegate: Text {
                    required property var modelData
                    text: revenueProbe.narrow ? Kit.lang.moneyCompact(modelData.revenue) : Kit.lang.money(modelData.revenue)
                    font: Theme.monoStrong
                    textFormat: Text.PlainText
                }
            }
        }
        // The ranking, a list to a screen reader, each row read with its
        // place, branch and figures.
        Column {
            objectName: "homeBranchRanking"
            width: parent.width
            spacing: 12
            visible: card.ranked.length > 0 && !card.home.comparisonAwaiting && !card.home.comparisonFailed
            Accessible.role: Accessible.List
            Accessible.name: card.title
            Repeater {
                model: card.home.comparisonAwaiting || card.home.comparisonFailed ? [] : card.ranked
                delegate: HomeReveal {
                    id: rowReveal
                    required property var modelData
                    required property int index
                    step: 40
                    width: parent.width
                    Item {
                        objectName: "homeBranchRow-" + rowReveal.modelData.id
                        width: rowReveal.width
                        implicitHeight: 44
                        Accessible.role: Accessible.ListItem
                        Accessible.name: rowReveal.modelData.reading
                        Text {
                            id: rank
                            anchors.left: parent.left
                            width: 24
                            horizontalAlignment: Text.AlignRight
                            text: Kit.lang.number(rowReveal.index + 1)
                            textFormat: Text.PlainText
                            font: Theme.mono; color: Theme.textSecondary
                        }
                        Column {
                            anchors.left: rank.right; anchors.leftMargin: 12
                            anchors.right: revenue.left; anchors.rightMargin: 12
                            spacing: 6
                            Row {
                                width: parent.width
                                spacing: 8
                                Text {
                                    width: Math.min(implicitWidth, parent.width - count.implicitWidth - 8)
                                    text: rowReveal.modelData.name
                                    font: Theme.bodyMedium; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText
                                }
                                Text {
                                    id: count
                                    text: Kit.lang.dashFigure(Kit.lang.number(rowReveal.modelData.orders)) + " " + Tr.lang.t("dashboard.ordersWord")
                                    textFormat: Text.PlainText
                                    font: Theme.mono; color: Theme.textSecondary
                                }
                            }
                            DashProgressBar {
                                objectName: "homeBranchBar-" + rowReveal.modelData.id
                                width: parent.width
                                max: 100
                                value: rowReveal.modelData.bar
                                label: Tr.lang.t("dashboard.branchRevenueBar", "", { name: rowReveal.modelData.name })
                            }
                        }
                        Item {
                            id: revenue
                            anchors.right: parent.right
                            width: Math.ceil(revenueProbe.implicitWidth)
                            height: figure.implicitHeight
                            DashConciseValue {
                                id: figure
                                anchors.right: parent.right
                                fullText: Kit.lang.money(rowReveal.modelData.revenue)
                                shortText: Kit.lang.moneyCompact(rowReveal.modelData.revenue)
                                font: Theme.monoStrong
                                // The row reads its revenue already.
                                readAlone: false
                            }
                        }
                    }
                }
            }
        }
    }
}
