import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// Roles and permissions: the organisation's roles beside the chosen role's
// capabilities, each switched on or off (with limits where it takes them),
// and the organisation's ask-a-manager policy.
DashPageScaffold {
    id: page
    objectName: "adminRolesPage"
    property var shell: null
    // Its dialogs and filters follow the address (AdminLocation): the shell
    // keeps the page, with what was typed in it, as the address changes.
    followsAddress: true
    // The same header as the other access tabs, so the tab strip stays put between them.
    title: Tr.lang.t("nav.rolesPermissions")
    titleName: "roles-title"
    subtitle: model.canSee ? Tr.lang.t("access.rolesSubtitle") : ""
    actions: model.canSee && model.canManage ? newAction : null
    tabs: Component { AdminAccessTabs { shell: page.shell; current: "roles"; showReview: model.canReview } }
    Component {
        id: newAction
        DashButton {
            id: newRole
            objectName: "roles-new"
            icon.name: "plus"
            text: Tr.lang.t("access.newRole")
            onClicked: page.openRoleDialog("")
            onHoveredChanged: if (hovered) model.warm()
        }
    }
    readonly property bool wide: width >= 1024
    // Below the wide layout the chosen role sits under the list: bring its header into view.
    function revealRole() {
        if (page.wide) return
        Qt.callLater(function () {
            if (!roleHeader.visible) return
            const top = roleHeader.mapToItem(page.contentItem, 0, 0).y - 16
            revealAnimation.to = Math.max(0, Math.min(top, page.contentHeight - page.height))
            revealAnimation.restart()
        })
    }
    NumberAnimation { id: revealAnimation; target: page; property: "contentY"; duration: Theme.motion(250); easing.type: Easing.OutCubic }
    // What is made ahead of need waits for the page's first frame.
    DashDrawn { id: drawn }

    // The page's model by a name a Repeater inside a component cannot take for its own.
    readonly property alias roles: model
    // The groups, turned into script values once per change, for every group's delegate to take its own:
    // the model's list itself makes a group (and all its rows) into script values anew at each read.
    readonly property var groupList: Array.from(model.groups)
    // The advanced groups only while they show: closed, only their count is read.
    readonly property var advancedList: model.advancedOpen ? Array.from(model.advancedGroups) : []
    // The two ask-a-manager choices every policy row offers, made once per language.
    readonly property var askChoices: [{ value: "hidden", label: Tr.lang.t("access.hidden") },
                                       { value: "ask", label: Tr.lang.t("access.askManager") }]

    // The chosen role lives in the address ("role"), so a reload or a shared link shows it again.
    AdminLocation { id: where; shell: page.shell }
    readonly property string roleParam: where.param("role")
    onRoleParamChanged: model.selectedId = roleParam
    Component.onCompleted: if (roleParam.length > 0) model.selectedId = roleParam

    Column {
        id: body
        width: parent.width
        spacing: 16

        // The empty states that stand in for the page or its list are made only while they show.
        Loader {
            active: model.attached && !model.canSee
            visible: active
            width: body.width
            sourceComponent: DashRefusedState {
                objectName: "rolesRestricted"
                icon: "lock"
                title: Tr.lang.t("common.restrictedTitle")
                message: Tr.lang.t("access.noAccess")
            }
        }

        Flow {
            visible: model.canSee
            width: body.width
            spacing: 16

            // The role list.
            DashCard {
                id: listCard
                width: page.wide ? 300 : body.width
                insets: 8
                // The card's inner width from the card itself: its holder takes its
                // size only once what it holds is made.
                Column {
                    width: listCard.width - 2 * listCard.insets
                    spacing: 2
                    // The roles are one choice of which the page shows: a group of radio buttons.
                    Accessible.role: Accessible.Grouping
                    Accessible.name: Tr.lang.t("access.roles")
                    Repeater {
                        model: model.status === ViewModel.Loading && model.roles.count === 0 && !model.retrying ? 5 : 0
                        delegate: DashListSkeletonRow { width: parent.width }
                    }
                    Loader {
                        active: (model.status === ViewModel.Error || model.retrying) && model.roles.count === 0
                        visible: active
                        width: parent.width
                        sourceComponent: DashErrorState {
                            message: Tr.lang.t("access.rolesLoadError")
                            canRetry: true
                            retrying: model.retrying
                            retryLabel: Tr.lang.t("common.retry")
                            onRetry: model.retry()
                        }
                    }
                    Loader {
                        active: model.status === ViewModel.Ready && model.roles.count === 0
                        visible: active
                        width: parent.width
                        sourceComponent: DashEmptyState {
                            icon: "shield"
                            title: Tr.lang.t("access.noRoles")
                        }
                    }
                    // One navigation row per role: reached by the keyboard, chosen with
                    // Enter or Space, the chosen one marked and read as checked, one of the set.
                    Repeater {
                        model: model.roles
                        delegate: DashListRow {
                            required property string id
                            required title
                            required subtitle
                            required selected
                            objectName: "role-" + id
                            width: listCard.width - 16
                            variant: DashListRow.Nav
                            pressable: true
                            readerRole: Accessible.RadioButton
                            announceChecked: true
                            checked: selected
                            onActivated: { where.set("role", id); page.revealRole() }
                        }
                    }
                }
            }

            // The chosen role.
            Column {
                visible: model.hasRole
                width: page.wide ? body.width - listCard.width - 16 : body.width
                spacing: 16

                DashCard {
                    id: roleHeader
                    objectName: "roleHeader"
                    width: parent.width
                    Item {
                        width: roleHeader.width - 2 * roleHeader.insets
                        height: Math.max(headerText.implicitHeight, headerActions.implicitHeight)
                        Column {
                            id: headerText
                            anchors.left: parent.left
                            width: parent.width - headerActions.width - 16
                            spacing: 4
                            Text { width: parent.width; text: model.roleName; font: Theme.paneTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                            Text { width: parent.width; text: model.roleSummary; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                        }
                        Row {
                            id: headerActions
                            anchors.right: parent.right
                            spacing: 8
                            DashBadge { visible: model.roleBuiltIn; label: Tr.lang.t("access.builtIn"); anchors.verticalCenter: parent.verticalCenter }
                            DashButton {
                                objectName: "role-rename"
                                visible: model.canManage
                                variant: Kit.Outline
                                icon.name: "pencil"
                                text: Tr.lang.t("access.rename")
                                onClicked: page.openRoleDialog(model.selectedId.length > 0 ? model.selectedId : model.roleRecord.id)
                            }
                            // A built-in role cannot be deleted: its button is made only for the others.
                            Loader {
                                active: model.canManage && !model.roleBuiltIn
                                visible: active
                                sourceComponent: DashButton {
                                    objectName: "role-delete"
                                    enabled: model.canDelete
                                    variant: Kit.OutlineDanger
                                    icon.name: "trash-2"
                                    text: Tr.lang.t("common.delete")
                                    onClicked: confirmLater.make().confirm.open()
                                }
                            }
                        }
                    }
                }

                // The groups in view are made with the page, the rest between
                // the frames after it.
                // By count: another role, or a switch turned, changes each
                // group's rows, not the groups.
                Repeater {
                    model: model.roleEditable ? page.groupList.length : 0
                    delegate: capabilityGroup
                }
                AdminAdvancedToggle {
                    objectName: "caps-advanced"
                    visible: model.roleEditable && model.advancedCount > 0
                    width: parent.width
                    count: model.advancedCount
                    open: model.advancedOpen
                    onFlip: model.advancedOpen = !model.advancedOpen
                }
                Repeater {
                    model: model.roleEditable && model.advancedOpen ? page.advancedList.length : 0
                    delegate: advancedGroup
                }

                // The organisation's ask-a-manager policy, one choice per capability
                // written at once. Under every capability group: made between the
                // frames after the page's first, or at once when the view shows it.
                DashLater {
                    id: policyLater
                    ahead: drawn.done
                    visible: model.canManage && model.hasRole && model.policy.length > 0
                    width: parent.width
                    view: page
                    viewTop: page.standsAt("")
                    restingHeight: model.policy.length * 57 + 80
                    sourceComponent: DashCard {
                        id: askCard
                        objectName: "askManagerCard"
                        width: policyLater.width
                        Column {
                            width: askCard.width - 2 * askCard.insets
                            spacing: 12
                            Column {
                                width: parent.width
                                spacing: 2
                                Text { width: parent.width; text: Tr.lang.t("access.askTitle"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText; Accessible.role: Accessible.Heading; Accessible.name: text }
                                Text { width: parent.width; text: Tr.lang.t("access.askHint"); font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                            }
                            DashErrorState {
                                objectName: "policy-error"
                                visible: model.policyError.length > 0
                                width: parent.width
                                message: model.policyError
                                canRetry: true
                                retrying: model.policyRefreshing
                                onRetry: model.retryPolicy()
                            }
                            Repeater {
                                model: page.roles.policyAwaiting && page.roles.policyError.length === 0 ? page.roles.policy : []
                                delegate: DashListSkeletonRow { width: parent.width }
                            }
                            Repeater {
                                model: !page.roles.policyAwaiting && page.roles.policyError.length === 0 ? page.roles.policy : []
                                // A row is made at once when it stands in the view, the
                                // rest between the frames after the page's first or as
                                // they come into view. It stands at the least below the
                                // card's heading, each row above it a choice's height.
                                delegate: DashLater {
                                    id: policySlot
                                    required property var modelData
                                    required property int index
                                    width: parent ? parent.width : 0
                                    ahead: drawn.done
                                    view: page
                                    viewTop: policyLater.viewTop + 40 + index * 44
                                    restingHeight: 57
                                    sourceComponent: Column {
                                        id: policyRow
                                        readonly property var modelData: policySlot.modelData
                                        readonly property int index: policySlot.index
                                        width: parent ? parent.width : 0
                                        // Beside the name, or under it when there is no room.
                                        readonly property bool stacked: width < policyLabel.implicitWidth + choice.implicitWidth + 24
                                        spacing: 8
                                        Rectangle { visible: policyRow.index > 0; width: parent.width; height: 1; color: Theme.divider }
                                        Item {
                                            width: parent.width
                                            height: policyRow.stacked ? policyLabel.height + choice.height + 8 : Math.max(policyLabel.height, choice.height)
                                            Text {
                                                id: policyLabel
                                                anchors.left: parent.left
                                                y: policyRow.stacked ? 0 : (parent.height - height) / 2
                                                width: policyRow.stacked ? parent.width : parent.width - choice.width - 16
                                                text: policyRow.modelData.label
                                                font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                                            }
                                            // The kit's segmented look on its track, without the
                                            // scrolling the kit control keeps for rows wider than
                                            // their place: two short choices always fit, stacked
                                            // under the name when the row is narrow.
                                            Item {
                                                id: choice
                                                objectName: "policy-" + policyRow.modelData.key
                                                anchors.right: parent.right
                                                y: policyRow.stacked ? policyLabel.height + 8 : (parent.height - height) / 2
                                                width: implicitWidth
                                                height: implicitHeight
                                                implicitWidth: choiceSegments.implicitWidth + 6
                                                implicitHeight: 44
                                                enabled: model.policyBusy !== policyRow.modelData.key
                                                opacity: enabled ? 1 : 0.6
                                                Accessible.role: Accessible.Grouping
                                                Accessible.name: policyRow.modelData.label
                                                Rectangle { anchors.fill: parent; radius: 10; color: Theme.surfaceSunken }
                                                DashSegmentRow {
                                                    id: choiceSegments
                                                    x: 3; y: 3
                                                    height: parent.height - 6
                                                    options: page.askChoices
                                                    value: policyRow.modelData.askManager ? "ask" : "hidden"
                                                    interactive: choice.enabled
                                                    onPicked: (v) => model.setAskManager(policyRow.modelData.key, v === "ask")
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // After what shows it, so that it is complete (its stored answer read)
    // before them: made before it, the list and the chosen role's groups stood
    // waiting at first, their placeholders made only to be taken down again.
    RolesPageModel { id: model; onRoleDeleted: where.set("role", "") }

    // A group of capabilities, made at once when it stands in the view and
    // otherwise between frames. Where it stands is counted at the least: the
    // page's head, the groups above at their least, so a group in view is
    // never left for later.
    Component {
        id: capabilityGroup
        DashLater {
            id: later
            required property int index
            ahead: drawn.done
            readonly property var modelData: page.groupList[index] || ({ area: "", label: "", rows: [] })
            width: parent ? parent.width : 0
            view: page
            viewTop: page.standsAt(modelData.area)
            restingHeight: modelData.rows.length * 61 + 76
            sourceComponent: AdminCapabilityGroup { group: later.modelData; roles: model; limitsPopover: limitsPanel; view: page; viewTop: later.viewTop; ahead: drawn.done }
        }
    }
    Component {
        id: advancedGroup
        DashLater {
            id: later
            required property int index
            ahead: drawn.done
            readonly property var modelData: page.advancedList[index] || ({ area: "", label: "", rows: [] })
            width: parent ? parent.width : 0
            view: page
            viewTop: page.standsAt("advanced/" + modelData.area)
            restingHeight: modelData.rows.length * 61 + 76
            sourceComponent: AdminCapabilityGroup { group: later.modelData; roles: model; limitsPopover: limitsPanel; view: page; viewTop: later.viewTop; ahead: drawn.done }
        }
    }
    // Where a group stands; one not yet counted (its groups told before the
    // count is redone) stands below every view, so it is not made at once for
    // want of a place: the count, redone, brings it into view if it is.
    // Whether what stands under the groups has its place: a role is chosen and,
    // when it can be edited, its groups are told.
    readonly property bool placed: model.hasRole && (!model.roleEditable || page.groupList.length > 0)
    function standsAt(area) {
        const y = page.leastAbove[area]
        return y === undefined ? Number.MAX_VALUE : y
    }
    // Where each group shown stands at the least, by its area (an advanced
    // group's under "advanced/" and its area; under every group: ""): the title,
    // tabs and role header above them, each group's heading and each capability
    // row (never shorter than its label's line or its control, and their
    // padding); the advanced groups come after every other, and only while
    // open. A role that cannot be edited shows no groups.
    readonly property var leastAbove: {
        const above = {}
        let y = 160
        const shown = !model.roleEditable ? [] : model.advancedOpen ? [page.groupList, page.advancedList] : [page.groupList]
        for (const list of shown) {
            for (const group of list) {
                above[(list === page.advancedList ? "advanced/" : "") + group.area] = y
                y += 56
                for (const row of group.rows) y += row.core ? 40 : 60
            }
        }
        // Under every group once the role and its groups are told: made with
        // the page before its model told anything, what stands there stood
        // under the header, in view, and was made at once.
        if (page.placed) above[""] = y
        return above
    }

    // The limits panel and the dialogs are made between the frames after the
    // page's first, or at once when first opened; then kept.
    QtObject {
        id: limitsPanel
        function openFor(button, capability) { limitsLater.make().panel.openFor(button, capability) }
    }
    DashLater {
        id: limitsLater
        ahead: drawn.done
        sourceComponent: Item { property alias panel: panel; AdminLimitsPopover { id: panel; roles: model } }
    }
    DashLater {
        id: dialogLater
        ahead: drawn.done
        sourceComponent: Item {
            property alias dialog: dialog
            AdminRoleDialog { id: dialog; onSavedRole: (id) => where.set("role", id) }
        }
    }
    function openRoleDialog(roleId) {
        const d = dialogLater.make().dialog
        d.roleId = roleId
        d.open()
    }
    DashLater {
        id: confirmLater
        ahead: drawn.done
        sourceComponent: Item {
            property alias confirm: confirm
            DashConfirmDialog {
                id: confirm
                title: Tr.lang.t("access.deleteRoleTitle")
                message: Tr.lang.t("access.deleteRoleBody")
                confirmLabel: Tr.lang.t("common.delete")
                destructive: true
                onAnswered: (yes) => { if (yes) model.deleteRole() }
            }
        }
    }
}
