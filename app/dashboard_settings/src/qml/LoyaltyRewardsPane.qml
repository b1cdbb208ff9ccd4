import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The rewards members can take: each a menu item with its cost, added from
// the menu through the item picker.
Column {
    id: pane
    spacing: 16
    LoyaltyRewardsModel { id: rewards }

    SetupNote {
        visible: rewards.inherited
        width: parent.width
        text: Tr.lang.t("loyalty.rewards.inherited")
    }
    Text {
        visible: rewards.rewards.length === 0
        width: parent.width
        text: Tr.lang.t("loyalty.rewards.none")
        font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
    }
    DashListCard {
        visible: rewards.rewards.length > 0
        width: parent.width
        Repeater {
            model: rewards.rewards
            delegate: DashListRow {
                id: row
                required property var modelData
                objectName: "reward-" + modelData.name
                width: parent ? parent.width : 0
                glyph: "gift"
                title: modelData.name
                subtitle: Kit.lang.money(modelData.basePrice)
                value: Tr.lang.t(modelData.currency === "visits" ? "loyalty.members.stamps" : "loyalty.members.points", "",
                                 {}, modelData.cost)
                trailing: Component {
                    DashIconButton {
                        visible: rewards.canEdit
                        icon.name: "trash-2"
                        label: Tr.lang.t("loyalty.rewards.remove")
                        onClicked: rewards.removeReward(row.modelData.id)
                    }
                }
            }
        }
    }
    DashCard {
        visible: rewards.canEdit
        width: parent.width
        insets: 20
        Flow {
            width: parent.width
            spacing: 12
            DashSelect {
                id: picker
                objectName: "rewardPicker"
                width: Math.min(parent.width, 320)
                searchable: true
                options: rewards.menuOptions
                placeholder: Tr.lang.t("loyalty.rewards.pick")
                semanticLabel: Tr.lang.t("loyalty.rewards.pick")
                onChanged: (v) => picker.value = v
            }
            DashTextField {
                id: cost
                objectName: "rewardCost"
                width: 160
                label: Tr.lang.t("loyalty.rewards.cost")
                placeholder: Tr.lang.t("loyalty.rewards.defaultCost")
                errorText: rewards.costError.length > 0 ? Tr.lang.t(rewards.costError) : ""
                onChanged: (t) => cost.value = t
            }
            DashButton {
                objectName: "rewardAdd"
                icon.name: "plus"
                text: Tr.lang.t("loyalty.rewards.add")
                enabled: picker.value !== undefined && picker.value !== null
                loading: rewards.busy
                onClicked: if (rewards.addReward(picker.value, cost.value || "")) { picker.value = undefined; cost.value = "" }
            }
        }
    }
}
