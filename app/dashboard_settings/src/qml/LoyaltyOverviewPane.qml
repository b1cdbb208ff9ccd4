import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The programme at a glance: the last 30 days and what members hold now.
Column {
    id: pane
    spacing: 16
    LoyaltyOverviewModel { id: overview }
    readonly property var f: overview.figures
    readonly property int columns: width >= 720 ? 3 : 2

    Grid {
        visible: overview.loaded
        width: parent.width
        columns: pane.columns
        spacing: 12
        Repeater {
            model: [
                { key: "earned", label: pane.f.visits ? "loyalty.overview.stampsEarned" : "loyalty.overview.pointsEarned", icon: "trending-up" },
                { key: "redeemed", label: pane.f.visits ? "loyalty.overview.stampsRedeemed" : "loyalty.overview.pointsRedeemed", icon: "gift" },
                { key: "redemptions", label: "loyalty.overview.redemptions", icon: "ticket" },
                { key: "outstanding", label: "loyalty.overview.outstanding", icon: "wallet" },
                { key: "membersWithBalance", label: "loyalty.overview.membersWithBalance", icon: "users" },
                { key: "refused", label: "loyalty.overview.refused", icon: "x-circle" }
            ]
            delegate: DashStatCard {
                required property var modelData
                objectName: "stat-" + modelData.key
                width: (pane.width - (pane.columns - 1) * 12) / pane.columns
                label: Tr.lang.t(modelData.label)
                icon: modelData.icon
                value: pane.f[modelData.key] !== undefined ? pane.f[modelData.key] : null
            }
        }
    }
    Text {
        visible: overview.loaded
        width: parent.width
        text: pane.f.valued !== undefined && pane.f.valued !== null
              ? Tr.lang.t("loyalty.overview.valued", "", { money: Kit.lang.money(pane.f.valued) })
              : Tr.lang.t("loyalty.overview.notValued")
        font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
    }
    DashListCard {
        visible: overview.topRewards.length > 0
        width: parent.width
        Repeater {
            model: overview.topRewards
            delegate: DashListRow {
                required property var modelData
                width: parent ? parent.width : 0
                glyph: "gift"
                title: modelData.name
                value: Kit.lang.money(modelData.value)
            }
        }
    }
}
