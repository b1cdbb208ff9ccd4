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

    DashDrawn { id: drawn }
    LoyaltyProgramModel { id: program }
    // For the wallet panel made later, whose own `program` would hide the id.
    readonly property alias programModel: program
    // The open pane, remembered for the session: another branch keeps it,
    // another organisation starts on the programme again.
    TabState { id: tabState; memoryKey: "setup.loyalty"; tabs: ["program", "rewards", "members", "overview"] }
    property alias tab: tabState.tab
    // Another pane than the programme's has been shown.
    property bool tabChosen: false
    onTabChanged: if (tab !== "program") tabChosen = true
    // A platform user with no organisation in scope picks one first.
    readonly property bool hasOrg: program.orgId.length > 0

    DashEmptyState {
        objectName: "loyaltyPickOrg"
        visible: !page.hasOrg
        width: parent.width
        title: Tr.lang.t("branches.pickOrg")
        icon: "gift"
    }

    LoyaltySignUpCard { visible: page.hasOrg; width: parent.width }

    DashTabStrip {
        objectName: "loyaltyTabs"
        visible: page.hasOrg
        width: parent.width
        // A remembered overview without the right to see it highlights nothing.
        selected: page.tab === "overview" && !program.canListMembers ? "" : page.tab
        tabs: [{ value: "program", label: Tr.lang.t("loyalty.tabProgram") },
               { value: "rewards", label: Tr.lang.t("loyalty.tabRewards") },
               { value: "members", label: Tr.lang.t("loyalty.tabMembers") }]
              .concat(program.canListMembers ? [{ value: "overview", label: Tr.lang.t("loyalty.tabOverview") }] : [])
        onSelect: (value) => tabState.tab = value
        onIntent: (value) => program.warmTab(value)
    }
    // A pane is made when its tab is opened (its reads start then, or earlier
    // when the tab was hovered).
    Loader {
        active: page.hasOrg && page.tab === "rewards"
        visible: active
        width: parent.width
        sourceComponent: LoyaltyRewardsPane { objectName: "rewardsPane" }
    }
    Loader {
        active: page.hasOrg && page.tab === "overview" && program.canListMembers
        visible: active
        width: parent.width
        sourceComponent: LoyaltyOverviewPane { objectName: "overviewPane" }
    }
    Loader {
        active: page.hasOrg && page.tab === "members"
        visible: active
        width: parent.width
        sourceComponent: LoyaltyMembersPane { objectName: "membersPane"; visibleIn: page }
    }
    readonly property var v: program.values
    readonly property bool locked: !program.canEdit || program.busy
    readonly property bool onProgram: page.tab === "program" && program.loaded
    readonly property bool roomy: (Window.window ? Window.window.width : page.width) >= 640
    function err(key) { return program.errors[key] ? Tr.lang.t(program.errors[key]) : "" }
    function shown(key) { return program.hidden.indexOf(key) < 0 }
    // A save held back by marked fields brings the first of them into view.
    function save() {
        if (program.canEdit && !program.busy && !program.save() && Object.keys(program.errors).length > 0)
            page.scrollToFirstInvalid()
    }
    // Leaving with programme edits not saved asks first.
    DashLeaveGuard {
        id: leaveGuard
        dirty: program.edited
        onConfirmRequested: { leaveConfirm.active = true; leaveConfirm.item.open() }
    }
    Loader {
        id: leaveConfirm
        active: false
        visible: false
        sourceComponent: DashConfirmDialog {
            objectName: "loyaltyLeaveConfirm"
            title: Tr.lang.t("loyalty.leaveTitle")
            message: Tr.lang.t("loyalty.leaveBody")
            confirmLabel: Tr.lang.t("loyalty.leaveConfirm")
            cancelLabel: Tr.lang.t("common.cancel")
            destructive: true
            onAnswered: (yes) => leaveGuard.answer(yes)
        }
    }

    Column {
        objectName: "loyaltyLoading"
        visible: page.hasOrg && page.tab === "program" && !program.loaded && program.status !== ViewModel.Error
        width: parent.width
        spacing: 12
        DashSkeleton { width: 108; height: 16 }
        DashSkeleton { width: 192; height: 16 }
    }
    DashErrorState {
        objectName: "loyaltyLoadFailed"
        visible: page.tab === "program" && !program.loaded && program.status === ViewModel.Error
        width: parent.width
        title: Tr.lang.t("loyalty.loadFailed")
        message: program.errorText
        canRetry: true
        retrying: program.loading
        onRetry: program.retry()
    }

    SetupNote {
        visible: page.onProgram && !program.canEdit
        width: parent.width
        text: Tr.lang.t("loyalty.readOnly")
    }
    SetupNote {
        objectName: "loyaltyInherited"
        visible: page.onProgram && program.inherited
        width: parent.width
        text: Tr.lang.t("loyalty.inheritedHint")
    }

    // One text field of the programme: its hint shows until it has an error.
    component ProgramField: DashTextField {
        property string key
        property bool number: false
        objectName: "loyalty-field-" + key
        width: parent ? parent.width : 0
        value: page.v[key] || ""
        errorText: page.err(key)
        enabled: !page.locked
        mono: number
        inputMethodHints: number ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
        // The programme's figures are read whole, a sign and an exponent too ("1e3" is 1000).
        reader: Kit.JsNumber
        textDirection: number ? Kit.LeftToRight : Kit.NoDirection
        // Kept as typed: the form says at the field what is no number.
        onChanged: (t) => program.setText(key, t)
        onSubmitted: page.save()
    }
    component ProgramToggle: LoyaltyToggle {
        property string key
        objectName: "loyalty-" + key
        width: parent ? parent.width : 0
        value: page.v[key] === true
        changeable: !page.locked
        onChanged: (on) => program.setFlag(key, on)
    }
    // A sub-panel of a card, for what a switch opens.
    component ProgramBlock: Rectangle {
        default property alias content: blockColumn.data
        width: parent ? parent.width : 0
        height: blockColumn.implicitHeight + 32
        radius: 12
        color: Theme.transparent
        border.width: 1
        border.color: Theme.alpha(Theme.border, 0.7)
        Column { id: blockColumn; x: 16; y: 16; width: parent.width - 32; spacing: 16 }
    }
    component Muted: Text {
        width: parent ? parent.width : 0
        font: Theme.small; color: Theme.textMuted
        wrapMode: Text.Wrap; textFormat: Text.PlainText
    }

    // The basics: whether the programme runs, and its name.
    DashCard {
        objectName: "loyalty-basics"
        visible: page.onProgram
        width: parent.width
        insets: 20
        Column {
            width: parent.width
            spacing: 20
            ProgramToggle { objectName: "loyaltyEnabled"; key: "enabled"; label: Tr.lang.t("loyalty.enabled"); hint: Tr.lang.t("loyalty.enabledHint") }
            Flow {
                width: parent.width
                spacing: 12
                // Side by side on wide windows, stacked on narrow ones.
                ProgramField { objectName: "loyaltyName"; key: "program_name"; width: page.roomy ? (parent.width - 12) / 2 : parent.width; label: Tr.lang.t("loyalty.programName") }
                ProgramField { key: "program_name_ar"; width: page.roomy ? (parent.width - 12) / 2 : parent.width; label: Tr.lang.t("loyalty.programNameAr"); textDirection: Kit.RightToLeft }
            }
        }
    }

    // What members collect, what rewards cost and the limits.
    DashCard {
        objectName: "loyalty-collecting"
        visible: page.onProgram
        width: parent.width
        insets: 20
        Column {
            width: parent.width
            spacing: 20
            LoyaltyGroup {
                width: parent.width
                title: Tr.lang.t("loyalty.whatTheyCollect")
                description: Tr.lang.t("loyalty.whatTheyCollectHint")
                DashSegmentedControl {
                    anchors.left: parent.left
                    objectName: "loyaltyMode"
                    enabled: !page.locked
                    options: [{ value: "points", label: Tr.lang.t("loyalty.modePoints"), icon: "star" },
                              { value: "visits", label: Tr.lang.t("loyalty.modeVisits"), icon: "check-circle-2" }]
                    value: page.v.mode || "points"
                    semanticLabel: Tr.lang.t("loyalty.whatTheyCollect")
                    onChanged: (m) => program.setText("mode", m)
                }
            }
            Column {
                visible: page.v.mode !== "visits"
                width: parent.width
                spacing: 12
                ProgramField { objectName: "loyaltyEarnRate"; key: "earn_egp_per_point"; number: true; label: Tr.lang.t("loyalty.earnRate") }
                ProgramToggle { key: "earn_on_discounted"; small: true; label: Tr.lang.t("loyalty.onDiscounted") }
                ProgramToggle { key: "earn_include_tax"; small: true; label: Tr.lang.t("loyalty.includeTax") }
                Muted { objectName: "loyaltyTips"; text: Tr.lang.t("loyalty.tipsNeverEarn") }
            }
            Column {
                visible: page.v.mode === "visits"
                width: parent.width
                spacing: 12
                ProgramToggle {
                    key: "stamp_per_line_item"
                    label: Tr.lang.t("loyalty.stampPerItem")
                    hint: Tr.lang.t(page.v.stamp_per_line_item === true ? "loyalty.stampPerItemOn" : "loyalty.stampPerItemOff")
                }
                Muted { visible: page.v.stamp_per_line_item === true; text: Tr.lang.t("loyalty.stampPerItemWhich") }
                Muted { text: Tr.lang.t("loyalty.stampFreeItemHint") }
            }
            ProgramField {
                objectName: "loyaltyRewardCost"
                key: "default_reward_cost"
                number: true
                label: Tr.lang.t("loyalty.defaultCost") + " (" + program.costUnit + ")"
                description: Tr.lang.t("loyalty.defaultCostHint")
            }
            ProgramToggle { key: "reward_any_item"; label: Tr.lang.t("loyalty.anyItem"); hint: Tr.lang.t("loyalty.anyItemHint") }
            LoyaltyGroup {
                width: parent.width
                title: Tr.lang.t("loyalty.limits")
                description: Tr.lang.t("loyalty.limitsHint")
                ProgramToggle { key: "balance_cap_enabled"; label: Tr.lang.t("loyalty.capBalance"); hint: Tr.lang.t("loyalty.capBalanceHint") }
                ProgramField {
                    objectName: "loyaltyBalanceCap"
                    visible: page.shown("balance_cap")
                    key: "balance_cap"
                    number: true
                    label: Tr.lang.t("loyalty.capBalanceMax") + " (" + program.capUnit + ")"
                    description: Tr.lang.t("loyalty.capBalanceMaxHint")
                }
                Muted { objectName: "loyaltyCapDerived"; visible: text.length > 0; text: program.capDerived }
                ProgramField {
                    objectName: "loyaltyMaxRewards"
                    key: "max_rewards_per_order"
                    number: true
                    label: Tr.lang.t("loyalty.maxRewardsPerOrder")
                    placeholder: Tr.lang.t("loyalty.maxRewardsPerOrderNone")
                    description: Tr.lang.t("loyalty.maxRewardsPerOrderHint")
                }
            }
        }
    }

    // Under the programme's first cards: made between the frames after the
    // page's first, or at once when the view shows it. Where it stands is
    // counted at the least: the page's title, the sign-up card, the tabs and
    // the first two cards at their least height.
    DashLater {
        id: lowerLater
        visible: page.onProgram
        width: parent.width
        view: page
        viewTop: 900
        restingHeight: 1000
        // Not once another tab has been chosen: that pane is made then, and
        // these cards are made when the view shows them.
        ahead: drawn.done && page.onProgram && !page.tabChosen
        sourceComponent: Column {
            width: lowerLater.width
            spacing: 32
            // Joining, and the birthday and win-back gifts.
            DashCard {
                objectName: "loyalty-signup"
                visible: page.onProgram
                width: parent.width
                insets: 20
                Column {
                    width: parent.width
                    spacing: 20
                    ProgramToggle { key: "require_otp"; label: Tr.lang.t("loyalty.requireOtp"); hint: Tr.lang.t("loyalty.requireOtpHint") }
                    ProgramToggle { key: "birthday_enabled"; label: Tr.lang.t("loyalty.birthdays"); hint: Tr.lang.t("loyalty.birthdaysHint") }
                    ProgramBlock {
                        visible: page.v.birthday_enabled === true
                        ProgramField { key: "birthday_reward_amount"; label: Tr.lang.t("loyalty.birthdayGift"); placeholder: Tr.lang.t("loyalty.birthdayGiftNone"); description: Tr.lang.t("loyalty.birthdayGiftHint") }
                        ProgramField { key: "birthday_message"; label: Tr.lang.t("loyalty.birthdayMessage"); placeholder: Tr.lang.t("loyalty.birthdayMessagePlaceholder") }
                        ProgramField { key: "birthday_message_ar"; label: Tr.lang.t("loyalty.birthdayMessageAr"); placeholder: Tr.lang.t("loyalty.birthdayMessageArPlaceholder"); textDirection: Kit.RightToLeft }
                        // The birthday message as members would get it, in both languages.
                        Rectangle {
                            objectName: "loyaltyBirthdayPreview"
                            visible: program.birthdayPreview.en !== undefined
                            width: parent.width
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
                    ProgramToggle { key: "winback_enabled"; label: Tr.lang.t("loyalty.winback"); hint: Tr.lang.t("loyalty.winbackHint") }
                    ProgramBlock {
                        visible: page.v.winback_enabled === true
                        ProgramField { key: "winback_reward_amount"; label: Tr.lang.t("loyalty.winbackGift"); placeholder: Tr.lang.t("loyalty.winbackGiftNone"); description: Tr.lang.t("loyalty.winbackGiftHint") }
                        ProgramField { key: "winback_message"; label: Tr.lang.t("loyalty.winbackMessage"); placeholder: Tr.lang.t("loyalty.winbackMessagePlaceholder"); description: Tr.lang.t("loyalty.winbackMessageHint") }
                    }
                }
            }

            // The terms, where passes can show, and for platform staff the wallet set-up.
            DashCard {
                objectName: "loyalty-passes"
                visible: page.onProgram
                width: parent.width
                insets: 20
                Column {
                    width: parent.width
                    spacing: 20
                    ProgramField { key: "terms"; label: Tr.lang.t("loyalty.terms") }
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
                            Text { width: parent.width; text: Tr.lang.t("loyalty.noGeofenceHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                        }
                    }
                    Rectangle { visible: program.canInspectWallet; width: parent.width; height: 1; color: Theme.divider }
                    LoyaltyWalletPanel {
                        visible: program.canInspectWallet
                        width: parent.width
                        program: page.programModel
                    }
                }
            }

            Flow {
                visible: page.onProgram && program.canEdit
                width: parent.width
                spacing: 8
                DashButton {
                    objectName: "loyaltySave"
                    text: Tr.lang.t("common.save")
                    // A branch following the organisation saves unchanged to get a programme of its own.
                    enabled: program.edited || program.inherited
                    loading: program.busy
                    onClicked: page.save()
                }
                DashButton {
                    objectName: "loyaltyRevert"
                    variant: Kit.Outline
                    icon.name: "rotate-ccw"
                    visible: program.branchId.length > 0 && !program.inherited
                    text: Tr.lang.t("loyalty.revert")
                    onClicked: revertConfirm.open()
                }
                Text {
                    objectName: "loyaltyFixErrors"
                    visible: Object.keys(program.errors).length > 0
                    height: 40
                    verticalAlignment: Text.AlignVCenter
                    text: Tr.lang.t("loyalty.fixErrors")
                    font: Theme.small; color: Theme.errorText; textFormat: Text.PlainText
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }
        }
    }

    // Made when first asked for, so the page's first frame does not wait for it.
    Loader {
        id: revertConfirm
        active: false
        visible: false
        function open() { active = true; item.open() }
        sourceComponent: DashConfirmDialog {
            objectName: "loyaltyRevertConfirm"
            title: Tr.lang.t("loyalty.revertTitle")
            message: Tr.lang.t("loyalty.revertBody")
            confirmLabel: Tr.lang.t("loyalty.revert")
            destructive: true
            onAnswered: (yes) => { if (yes) program.revert() }
        }
    }
}
