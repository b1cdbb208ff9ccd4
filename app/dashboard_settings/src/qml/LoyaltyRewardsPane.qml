import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The rewards members can take: each a menu item with its cost, edited as a
// list and saved whole; for programmes that count visits, the items that earn.
Column {
    id: pane
    spacing: 16
    readonly property alias model: rewards
    readonly property bool narrow: (Window.window ? Window.window.width : pane.width) < 640
    LoyaltyRewardsModel { id: rewards }

    Column {
        objectName: "rewardsLoading"
        visible: !rewards.loaded && !rewards.failed
        width: parent.width
        spacing: 12
        DashSkeleton { width: 128; height: 16 }
        DashSkeleton { width: 192; height: 16 }
    }
    DashErrorState {
        objectName: "rewardsLoadFailed"
        visible: rewards.failed
        width: parent.width
        title: Tr.lang.t("loyalty.rewardsLoadFailed")
        message: rewards.loadError
        canRetry: true
        retrying: rewards.loading
        onRetry: rewards.retry()
    }

    LoyaltyNote {
        objectName: "rewardsInherited"
        visible: rewards.loaded && rewards.inherited
        width: parent.width
        text: Tr.lang.t("loyalty.rewardsInherited")
    }
    LoyaltyNote {
        objectName: "rewardsAnyItem"
        visible: rewards.loaded && rewards.anyItemNote.length > 0
        width: parent.width
        warning: true
        text: rewards.anyItemNote
    }

    DashCard {
        objectName: "rewardsCard"
        visible: rewards.loaded
        width: parent.width
        insets: 20
        Column {
            width: parent.width
            spacing: 16
            DashEmptyState {
                objectName: "rewardsEmpty"
                visible: rewards.count === 0
                width: parent.width
                icon: "gift"
                title: Tr.lang.t("loyalty.noRewards")
                message: Tr.lang.t("loyalty.noRewardsHint")
            }
            Repeater {
                model: rewards.rows
                delegate: Column {
                    id: row
                    required property int key
                    required property string name
                    required property string cost
                    required property string unit
                    required property string label
                    required property string problemText
                    required property bool costInvalid
                    required property bool warning
                    objectName: "reward-" + name
                    width: parent ? parent.width : 0
                    spacing: 6
                    Item {
                        width: parent.width
                        height: costColumn.height
                        PalvoClippedText {
                            anchors.left: parent.left
                            anchors.right: costColumn.left
                            anchors.rightMargin: 12
                            anchors.bottom: parent.bottom
                            height: 44
                            verticalAlignment: Text.AlignVCenter
                            text: row.name
                            font: Theme.bodyMedium
                        }
                        Column {
                            id: costColumn
                            anchors.right: trash.visible ? trash.left : parent.right
                            anchors.rightMargin: trash.visible ? 8 : 0
                            width: pane.narrow ? 96 : 128
                            spacing: 4
                            Text {
                                width: parent.width
                                text: row.unit
                                font: Theme.small; color: Theme.textMuted
                                elide: Text.ElideRight; textFormat: Text.PlainText
                            }
                            DashTextInput {
                                objectName: "rewardCost"
                                width: parent.width
                                value: row.cost
                                semanticLabel: row.label
                                invalid: row.costInvalid
                                enabled: rewards.canEdit
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                // Read whole, as the pane reads a cost: "1e3" is 1000.
                                reader: Kit.WholeNumber
                                textDirection: Kit.LeftToRight
                                onEdited: (t) => rewards.setCost(row.key, t)
                                onSubmitted: rewards.save()
                            }
                        }
                        DashIconButton {
                            id: trash
                            objectName: "rewardRemove"
                            visible: rewards.canEdit
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            icon.name: "trash-2"
                            label: Tr.lang.t("common.remove")
                            semanticLabel: Tr.lang.t("named.remove", "", { name: row.label })
                            onClicked: rewards.remove(row.key)
                        }
                    }
                    Row {
                        objectName: "rewardProblem"
                        visible: row.problemText.length > 0
                        width: parent.width
                        spacing: 6
                        DashIcon {
                            name: "alert-triangle"; size: 14
                            color: row.warning ? Theme.warning : Theme.errorText
                        }
                        Text {
                            width: parent.width - 20
                            text: row.problemText
                            font: Theme.small
                            color: row.warning ? Theme.colors.toneForeground(Theme.Warning) : Theme.errorText
                            wrapMode: Text.Wrap; textFormat: Text.PlainText
                            Accessible.role: Accessible.AlertMessage
                            Accessible.name: text
                        }
                    }
                }
            }
            LoyaltyItemPicker {
                objectName: "rewardPicker"
                visible: rewards.canEdit
                width: parent.width
                label: Tr.lang.t("loyalty.addReward")
                hint: Tr.lang.t("loyalty.pickItemHint")
                options: rewards.pickerOptions
                selected: rewards.picked
                onSelect: (id) => rewards.pick(id)
                onAdd: rewards.add()
            }
        }
    }

    // Made only for programmes that count visits (its reads start then).
    Loader {
        active: rewards.loaded && rewards.visits
        visible: active
        width: parent.width
        sourceComponent: LoyaltyEarningCard { objectName: "earningCard"; stampPerLine: rewards.stampPerLine }
    }

    Flow {
        visible: rewards.loaded && rewards.canEdit
        width: parent.width
        spacing: 8
        DashButton {
            objectName: "rewardsSave"
            text: Tr.lang.t("common.save")
            semanticLabel: Tr.lang.t("named.of", "", { label: text, name: Tr.lang.t("loyalty.tabRewards") })
            enabled: rewards.canSave
            loading: rewards.busy
            onClicked: rewards.save()
        }
        DashButton {
            objectName: "rewardsDiscard"
            visible: rewards.changed
            variant: Kit.Ghost
            text: Tr.lang.t("loyalty.discardChanges")
            semanticLabel: Tr.lang.t("named.of", "", { label: text, name: Tr.lang.t("loyalty.tabRewards") })
            onClicked: rewards.discard()
        }
    }
}
