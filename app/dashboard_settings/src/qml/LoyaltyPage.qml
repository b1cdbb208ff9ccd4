import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The loyalty programme: how members earn, what rewards cost, the birthday
// and win-back gifts and the terms, for the organisation or the branch in scope.
SettingsShell {
    id: page
    objectName: "loyaltyPage"
    pageTitle: Tr.lang.t("nav.loyalty")
    pageSubtitle: Tr.lang.t("loyalty.subtitle")

    LoyaltyProgramModel { id: program }
    // The open pane, remembered for the session: another branch keeps it,
    // another organisation starts on the programme again.
    TabState { id: tabState; memoryKey: "setup.loyalty"; tabs: ["program", "rewards", "members", "overview"] }
    property alias tab: tabState.tab

    LoyaltySignUpCard { width: parent.width }

    DashTabStrip {
        objectName: "loyaltyTabs"
        width: parent.width
        // A remembered overview without the right to see it highlights nothing.
        selected: page.tab === "overview" && !program.canListMembers ? "" : page.tab
        tabs: [{ value: "program", label: Tr.lang.t("loyalty.tabs.programme") },
               { value: "rewards", label: Tr.lang.t("loyalty.tabs.rewards") },
               { value: "members", label: Tr.lang.t("loyalty.tabs.members") }]
              .concat(program.canListMembers ? [{ value: "overview", label: Tr.lang.t("loyalty.tabs.overview") }] : [])
        onSelect: (value) => tabState.tab = value
        onIntent: (value) => program.warmTab(value)
    }
    // A pane is made when its tab is opened (its reads start then, or earlier
    // when the tab was hovered).
    Loader {
        active: page.tab === "rewards"
        visible: active
        width: parent.width
        sourceComponent: LoyaltyRewardsPane { objectName: "rewardsPane" }
    }
    Loader {
        active: page.tab === "overview" && program.canListMembers
        visible: active
        width: parent.width
        sourceComponent: LoyaltyOverviewPane { objectName: "overviewPane" }
    }
    Loader {
        active: page.tab === "members"
        visible: active
        width: parent.width
        sourceComponent: LoyaltyMembersPane { objectName: "membersPane" }
    }
    readonly property var v: program.values
    readonly property bool locked: !program.canEdit || program.busy
    function err(key) { return program.errors[key] ? Tr.lang.t(program.errors[key]) : "" }
    function shown(key) { return program.hidden.indexOf(key) < 0 }

    Column {
        objectName: "loyaltyLoading"
        visible: page.tab === "program" && !program.loaded
        width: parent.width
        spacing: 12
        DashSkeleton { width: parent.width; height: 160; radiusValue: 16 }
        DashSkeleton { width: parent.width; height: 160; radiusValue: 16 }
    }

    SetupNote {
        visible: page.tab === "program" && program.loaded && !program.canEdit
        width: parent.width
        text: Tr.lang.t("loyalty.readOnly")
    }
    SetupNote {
        objectName: "loyaltyInherited"
        visible: page.tab === "program" && program.loaded && program.inherited
        width: parent.width
        text: Tr.lang.t("loyalty.inherited")
    }

    // The programme itself.
    DashCard {
        visible: page.tab === "program" && program.loaded
        width: parent.width
        insets: 20
        Column {
            width: parent.width
            spacing: 16
            Row {
                width: parent.width
                spacing: 12
                DashSwitch { objectName: "loyaltyEnabled"; value: page.v.enabled === true; enabled: !page.locked; label: Tr.lang.t("loyalty.enabled"); onChanged: (on) => program.setFlag("enabled", on) }
                Text { text: Tr.lang.t("loyalty.enabled"); font: Theme.bodyStrong; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
            }
            Flow {
                width: parent.width
                spacing: 12
                DashTextField {
                    objectName: "loyaltyName"
                    width: (parent.width - 12) / 2
                    label: Tr.lang.t("loyalty.programName")
                    value: page.v.program_name || ""
                    errorText: page.err("program_name")
                    enabled: !page.locked
                    onChanged: (t) => program.setText("program_name", t)
                }
                DashTextField {
                    width: (parent.width - 12) / 2
                    label: Tr.lang.t("loyalty.programNameAr")
                    value: page.v.program_name_ar || ""
                    textDirection: Kit.RightToLeft
                    enabled: !page.locked
                    onChanged: (t) => program.setText("program_name_ar", t)
                }
            }
            DashSegmentedControl {
                anchors.left: parent.left
                objectName: "loyaltyMode"
                enabled: !page.locked
                options: [{ value: "points", label: Tr.lang.t("loyalty.mode.points"), icon: "star" },
                          { value: "visits", label: Tr.lang.t("loyalty.mode.visits"), icon: "check-circle-2" }]
                value: page.v.mode || "points"
                semanticLabel: Tr.lang.t("loyalty.mode.label")
                onChanged: (m) => program.setText("mode", m)
            }
            Flow {
                width: parent.width
                spacing: 12
                DashTextField {
                    objectName: "loyaltyEarnRate"
                    visible: page.shown("earn_egp_per_point")
                    width: (parent.width - 12) / 2
                    label: Tr.lang.t("loyalty.earnRate")
                    value: page.v.earn_egp_per_point || ""
                    errorText: page.err("earn_egp_per_point")
                    enabled: !page.locked
                    onChanged: (t) => program.setText("earn_egp_per_point", t)
                }
                DashTextField {
                    objectName: "loyaltyRewardCost"
                    width: (parent.width - 12) / 2
                    label: page.v.mode === "visits" ? Tr.lang.t("loyalty.rewardCostVisits") : Tr.lang.t("loyalty.rewardCostPoints")
                    value: page.v.default_reward_cost || ""
                    errorText: page.err("default_reward_cost")
                    enabled: !page.locked
                    onChanged: (t) => program.setText("default_reward_cost", t)
                }
                DashTextField {
                    objectName: "loyaltyMaxRewards"
                    width: (parent.width - 12) / 2
                    label: Tr.lang.t("loyalty.maxRewards")
                    value: page.v.max_rewards_per_order || ""
                    errorText: page.err("max_rewards_per_order")
                    enabled: !page.locked
                    onChanged: (t) => program.setText("max_rewards_per_order", t)
                }
                DashTextField {
                    objectName: "loyaltyBalanceCap"
                    visible: page.shown("balance_cap")
                    width: (parent.width - 12) / 2
                    label: Tr.lang.t("loyalty.balanceCap")
                    value: page.v.balance_cap || ""
                    errorText: page.err("balance_cap")
                    enabled: !page.locked
                    onChanged: (t) => program.setText("balance_cap", t)
                }
            }
            Repeater {
                model: [
                    { key: "earn_on_discounted", text: "loyalty.earnOnDiscounted", show: page.v.mode !== "visits" },
                    { key: "earn_include_tax", text: "loyalty.earnIncludeTax", show: page.v.mode !== "visits" },
                    { key: "stamp_per_line_item", text: "loyalty.stampPerLine", show: page.v.mode === "visits" },
                    { key: "reward_any_item", text: "loyalty.rewardAnyItem", show: true },
                    { key: "balance_cap_enabled", text: "loyalty.balanceCapEnabled", show: true },
                    { key: "require_otp", text: "loyalty.requireOtp", show: true }
                ]
                delegate: Row {
                    required property var modelData
                    visible: modelData.show
                    width: parent ? parent.width : 0
                    spacing: 12
                    DashSwitch { objectName: "loyalty-" + parent.modelData.key; value: page.v[parent.modelData.key] === true; enabled: !page.locked; label: Tr.lang.t(parent.modelData.text); onChanged: (on) => program.setFlag(parent.modelData.key, on) }
                    Text { text: Tr.lang.t(parent.modelData.text); font: Theme.body; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
    }

    LoyaltyEarningCard {
        visible: page.tab === "program" && program.loaded
        width: parent.width
    }

    // The gifts: birthday and win-back messages.
    Repeater {
        model: page.tab === "program" && program.loaded ? [
            { flag: "birthday_enabled", amount: "birthday_reward_amount", title: "loyalty.birthday", messages: ["birthday_message", "birthday_message_ar"] },
            { flag: "winback_enabled", amount: "winback_reward_amount", title: "loyalty.winback", messages: ["winback_message"] }
        ] : []
        delegate: DashCard {
            id: gift
            required property var modelData
            width: page.width > 0 ? parent.width : 0
            insets: 20
            Column {
                width: parent.width
                spacing: 12
                Row {
                    width: parent.width
                    spacing: 12
                    DashSwitch { objectName: "loyalty-" + gift.modelData.flag; value: page.v[gift.modelData.flag] === true; enabled: !page.locked; label: Tr.lang.t(gift.modelData.title); onChanged: (on) => program.setFlag(gift.modelData.flag, on) }
                    Text { text: Tr.lang.t(gift.modelData.title); font: Theme.sectionTitle; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                }
                DashTextField {
                    anchors.left: parent.left
                    visible: page.shown(gift.modelData.amount)
                    width: Math.min(parent.width, 240)
                    label: Tr.lang.t("loyalty.giftAmount")
                    value: page.v[gift.modelData.amount] || ""
                    errorText: page.err(gift.modelData.amount)
                    enabled: !page.locked
                    onChanged: (t) => program.setText(gift.modelData.amount, t)
                }
                Repeater {
                    model: gift.modelData.messages
                    delegate: DashTextAreaField {
                        required property var modelData
                        objectName: "loyalty-" + modelData
                        width: gift.width - 40
                        label: Tr.lang.t(modelData.endsWith("_ar") ? "loyalty.messageAr" : "loyalty.message")
                        textDirection: modelData.endsWith("_ar") ? Kit.RightToLeft : Kit.NoDirection
                        value: page.v[modelData] || ""
                        enabled: !page.locked
                        onChanged: (t) => program.setText(modelData, t)
                    }
                }
                // The birthday message as members would get it, in both languages.
                Rectangle {
                    objectName: "loyaltyBirthdayPreview"
                    visible: gift.modelData.flag === "birthday_enabled" && program.birthdayPreview.en !== undefined
                    width: gift.width - 40
                    height: previewColumn.implicitHeight + 24
                    radius: 12
                    color: Theme.alpha(Theme.primary, 0.08)
                    Column {
                        id: previewColumn
                        x: 12; y: 12
                        width: parent.width - 24
                        spacing: 8
                        Text { width: parent.width; text: Tr.lang.t("loyalty.birthdayPreview"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                        Text {
                            objectName: "loyaltyBirthdayEn"
                            width: parent.width
                            text: program.birthdayPreview.en || ""
                            horizontalAlignment: Text.AlignLeft
                            LayoutMirroring.enabled: false
                            font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        }
                        Text {
                            objectName: "loyaltyBirthdayAr"
                            width: parent.width
                            text: program.birthdayPreview.ar || ""
                            horizontalAlignment: Text.AlignRight
                            LayoutMirroring.enabled: false
                            font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }

    DashCard {
        visible: page.tab === "program" && program.loaded
        width: parent.width
        insets: 20
        Column {
            width: parent.width
            spacing: 20
            DashTextAreaField {
                width: parent.width
                label: Tr.lang.t("loyalty.terms")
                value: page.v.terms || ""
                enabled: !page.locked
                onChanged: (t) => program.setText("terms", t)
            }
            Row {
                objectName: "loyaltyNoGeofence"
                visible: program.noGeofence
                width: parent.width
                spacing: 10
                DashIcon { name: "map-pin"; size: 16; color: Theme.textSecondary }
                Column {
                    width: parent.width - 26
                    spacing: 2
                    Text { width: parent.width; text: Tr.lang.t("loyalty.noGeofence"); font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    Text { width: parent.width; text: Tr.lang.t("loyalty.noGeofenceHint"); font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                }
            }
        }
    }

    LoyaltyWalletPanel {
        visible: page.tab === "program" && program.loaded && program.canInspectWallet
        width: parent.width
        program: program
    }

    Flow {
        visible: page.tab === "program" && program.loaded && program.canEdit
        width: parent.width
        spacing: 8
        DashButton {
            objectName: "loyaltySave"
            text: Tr.lang.t("common.save")
            // A branch following the organisation saves unchanged to get a programme of its own.
            enabled: program.edited || program.inherited
            loading: program.busy
            onClicked: program.save()
        }
        DashButton {
            variant: Kit.Outline
            visible: program.edited
            text: Tr.lang.t("common.cancel")
            onClicked: program.discard()
        }
        DashButton {
            objectName: "loyaltyRevert"
            variant: Kit.Outline
            icon.name: "rotate-ccw"
            visible: program.branchId.length > 0 && !program.inherited
            text: Tr.lang.t("loyalty.revert")
            onClicked: revertConfirm.open()
        }
    }

    DashConfirmDialog {
        id: revertConfirm
        objectName: "loyaltyRevertConfirm"
        title: Tr.lang.t("loyalty.revertTitle")
        message: Tr.lang.t("loyalty.revertBody")
        confirmLabel: Tr.lang.t("loyalty.revert")
        destructive: true
        onAnswered: (yes) => { if (yes) program.revert() }
    }
}
