import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The programme at a glance: its members, what they hold and what it is
// worth, what was redeemed, and the rewards redeemed most.
Column {
    id: pane
    spacing: 12
    LoyaltyOverviewModel { id: overview }
    readonly property var f: overview.figures
    readonly property bool failed: overview.failure.length > 0
    readonly property int columns: (Window.window ? Window.window.width : width) >= 1024 ? 3 : 2
    readonly property real cardWidth: (width - (columns - 1) * 12) / columns
    function unitWord(n) {
        return Tr.lang.t(pane.f.visits ? "loyalty.stampsWord" : "loyalty.pointsWord", "", {}, n)
    }

    DashErrorState {
        objectName: "overviewFailed"
        visible: pane.failed
        width: parent.width
        title: Tr.lang.t("loyalty.overviewFailed")
        message: overview.failure
        canRetry: true
        onRetry: overview.retry()
    }
    Grid {
        id: cards
        visible: !pane.failed
        width: parent.width
        columns: pane.columns
        spacing: 12
        readonly property real rowHeight: Math.max(members.implicitHeight, outstanding.implicitHeight, liability.implicitHeight,
                                                   redemptions.implicitHeight, valueGiven.implicitHeight)
        DashStatCard {
            id: members
            objectName: "stat-members"
            width: pane.cardWidth; height: cards.rowHeight
            loading: !overview.ready
            label: Tr.lang.t("loyalty.statMembers")
            icon: "users"
            value: pane.f.members
            reserveFooter: true
        }
        DashStatCard {
            id: outstanding
            objectName: "stat-outstanding"
            width: pane.cardWidth; height: cards.rowHeight
            loading: !overview.ready
            label: Tr.lang.t("loyalty.statOutstanding")
            icon: "coins"
            text: Kit.lang.number(pane.f.outstanding) + " " + pane.unitWord(pane.f.outstanding)
            hint: Tr.lang.t("loyalty.statOutstandingHint", "", { countText: Kit.lang.number(pane.f.membersWithBalance) }, pane.f.membersWithBalance)
        }
        DashStatCard {
            id: liability
            objectName: "stat-liability"
            width: pane.cardWidth; height: cards.rowHeight
            loading: !overview.ready
            label: Tr.lang.t("loyalty.statLiability")
            icon: "wallet"
            tone: Theme.Warning
            text: pane.f.valued !== undefined && pane.f.valued !== null ? Kit.lang.money(pane.f.valued) : "—"
            hint: Tr.lang.t(pane.f.valued !== undefined && pane.f.valued !== null ? "loyalty.statLiabilityValued"
                                                                                 : "loyalty.statLiabilityNoRedemptions")
        }
        DashStatCard {
            id: redemptions
            objectName: "stat-redemptions"
            width: pane.cardWidth; height: cards.rowHeight
            loading: !overview.ready
            label: Tr.lang.t("loyalty.statRedemptions")
            icon: "gift"
            value: pane.f.redemptions
            hint: Tr.lang.t("loyalty.statRedemptionsHint", "", { units: Kit.lang.number(pane.f.redeemedUnits) }, pane.f.redeemedUnits)
        }
        DashStatCard {
            id: valueGiven
            objectName: "stat-valueGiven"
            width: pane.cardWidth; height: cards.rowHeight
            loading: !overview.ready
            label: Tr.lang.t("loyalty.statValueGiven")
            icon: "hand-coins"
            text: Kit.lang.money(pane.f.redeemedValue)
            hint: pane.f.refused >= 1 ? Tr.lang.t("loyalty.statValueGivenHint", "", { refused: Kit.lang.number(pane.f.refused) }, pane.f.refused) : ""
            reserveFooter: true
        }
    }
    // The rewards redeemed most, in the service's order.
    DashCard {
        objectName: "overviewTopRewards"
        visible: !pane.failed && overview.loaded
        width: parent.width
        insets: 16
        Column {
            width: parent.width
            spacing: 8
            Text {
                width: parent.width
                text: Tr.lang.t("loyalty.topRewards")
                font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                visible: overview.topRewards.length === 0
                width: parent.width
                text: Tr.lang.t("loyalty.topRewardsEmpty")
                font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            Repeater {
                model: overview.topRewards
                delegate: Column {
                    id: line
                    required property var modelData
                    required property int index
                    width: parent.width
                    Rectangle { visible: line.index > 0; width: parent.width; height: 1; color: Theme.divider }
                    Item {
                        width: parent.width
                        height: lineText.implicitHeight + 16
                        Column {
                            id: lineText
                            anchors.left: parent.left
                            anchors.right: lineValue.left; anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            Text { objectName: "topRewardName"; width: parent.width; text: line.modelData.name; horizontalAlignment: Text.AlignLeft; font: Theme.bodyMedium; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                            Text {
                                width: parent.width
                                text: Tr.lang.t("loyalty.topRewardsTimes", "", { countText: Kit.lang.number(line.modelData.redemptions),
                                                                                           units: Kit.lang.number(line.modelData.units) }, line.modelData.redemptions)
                                horizontalAlignment: Text.AlignLeft
                                font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
                            }
                        }
                        Text {
                            id: lineValue
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            objectName: "topRewardValue"
                            text: Kit.lang.money(line.modelData.value)
                            font: Theme.mono; color: Theme.textPrimary; textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }
}
