import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// One person's access in a side panel: their roles and branches, and every
// capability's outcome at the chosen branch with its override and the
// service's explanation.
DashSidePanel {
    id: sheet
    objectName: "adminPersonAccessSheet"
    property var subject: ({})
    // On a narrow window each capability's controls sit under its name.
    readonly property bool stacked: (parent ? parent.width : 1280) < 640

    panelWidth: 672
    onAboutToShow: { person.userOrg = sheet.subject.orgId || ""; person.userId = sheet.subject.id || "" }

    PersonAccessModel { id: person }
    AdminLimitsPopover { id: limitsPanel; roles: person }

    // The service's explanation of one capability, asked anew at each opening.
    function explain(button, key) {
        whyPop.anchor = button
        person.explain(key)
        whyPop.open()
    }
    DashPopover {
        id: whyPop
        objectName: "access-why"
        panelWidth: 320
        align: 2
        maxHeight: 360
        padding: 12
        contentItem: Column {
            spacing: 4
            readonly property var why: person.explanation
            readonly property bool ready: why.loading === false && (why.label || "").length > 0
            DashSkeleton { visible: !parent.ready; width: parent.width; height: 64 }
            Text { visible: parent.ready; width: parent.width; text: parent.why.label || ""; font: Theme.bodyStrong; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            Text { visible: parent.ready; width: parent.width; text: parent.why.verdict || ""; font: Theme.smallStrong; color: parent.why.effective ? Theme.success : Theme.danger; textFormat: Text.PlainText }
            Repeater {
                model: parent.ready ? (parent.why.steps || []) : []
                delegate: Text { width: whyPop.width - 24; text: "• " + modelData; font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
        }
    }

    contentItem: Flickable {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        clip: true
        contentHeight: body.implicitHeight + 48
        Column {
            id: body
            x: 24; y: 24
            width: sheet.width - 48
            spacing: 16
            // Until the chosen branch's access is read: six placeholder bars; a failed read: its words and a retry.
            readonly property bool shown: !person.awaiting && person.readError.length === 0
            Column {
                width: parent.width
                spacing: 4
                Text { id: dialogTitle; width: parent.width; text: Tr.lang.t("access.personTitle", "", { name: sheet.subject.name || "" }); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                // The dialog is named by this heading for a screen reader.
                Binding { target: sheet; property: "title"; value: dialogTitle.text }
                Text { width: parent.width; text: Tr.lang.t("access.personHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
            Repeater {
                model: person.awaiting ? 6 : 0
                delegate: DashSkeleton { width: body.width; height: 44 }
            }
            DashErrorState {
                objectName: "access-error"
                visible: person.readError.length > 0 && !person.awaiting
                width: body.width
                message: person.readError
                canRetry: true
                retrying: person.refreshing
                onRetry: person.retry()
            }
            Rectangle {
                objectName: "access-locked"
                visible: body.shown && person.lockedText.length > 0
                width: parent.width
                height: lockRow.implicitHeight + 16
                radius: 8
                color: Theme.warningSoft
                Row {
                    id: lockRow
                    x: 12; y: 8
                    spacing: 8
                    DashIcon { name: "lock"; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: person.lockedText; font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText }
                }
            }

            // Roles held, and where.
            DashCard {
                visible: body.shown
                objectName: "access-roles"
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 8
                    Item {
                        width: parent.width
                        height: 36
                        Text { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("access.roles"); font: Theme.bodyStrong; color: Theme.textPrimary; Accessible.role: Accessible.Heading; Accessible.name: text }
                        Row {
                            anchors.right: parent.right
                            spacing: 8
                            DashButton { objectName: "access-roles-edit"; visible: person.canEdit && !person.editingRoles; variant: Kit.Outline; size: Kit.Compact; text: Tr.lang.t("common.edit"); onClicked: person.editRoles() }
                            DashButton { visible: person.editingRoles; variant: Kit.Ghost; size: Kit.Compact; text: Tr.lang.t("common.cancel"); onClicked: person.cancelRoles() }
                            DashButton { objectName: "access-roles-save"; visible: person.editingRoles; size: Kit.Compact; text: Tr.lang.t("common.save"); loading: person.busy; onClicked: person.saveRoles() }
                        }
                    }
                    Text { visible: !person.editingRoles && person.assignments.length === 0; text: Tr.lang.t("access.noRolesHeld"); font: Theme.small; color: Theme.textMuted }
                    Repeater {
                        model: person.editingRoles ? [] : person.assignments
                        delegate: Item {
                            width: parent.width
                            height: 28
                            Text { anchors.left: parent.left; text: modelData.role; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                            Text { anchors.right: parent.right; text: modelData.where; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                        }
                    }
                    Repeater {
                        model: person.editingRoles ? person.roleChoices : []
                        delegate: Column {
                            id: roleChoice
                            width: parent.width
                            spacing: 6
                            Row {
                                spacing: 8
                                DashCheckbox { objectName: "person-role-" + modelData.roleId; value: modelData.held; label: modelData.name; onChanged: person.toggleRole(modelData.roleId) }
                                Text { anchors.verticalCenter: parent.verticalCenter; text: modelData.name; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                            }
                            Flow {
                                visible: modelData.held
                                width: parent.width
                                spacing: 6
                                DashCheckChip { text: Tr.lang.t("access.allBranches"); value: modelData.allBranches; onChanged: person.toggleRoleBranch(modelData.roleId, "all") }
                                Repeater {
                                    model: modelData.allBranches ? [] : modelData.branches
                                    delegate: DashCheckChip {
                                        objectName: "person-role-branch-" + modelData.id
                                        text: modelData.name
                                        value: modelData.on
                                        onChanged: person.toggleRoleBranch(roleChoice.roleIdOf, modelData.id)
                                    }
                                }
                            }
                            readonly property string roleIdOf: modelData.roleId
                        }
                    }
                }
            }

            // Where and why: shown with the access, and kept once a branch is
            // picked in it (each opening starts at the whole organisation)
            // while that branch is read or its read failed: the person keeps
            // the control they used, and what they chose and typed stands.
            Row {
                visible: body.shown || person.scope.length > 0
                width: parent.width
                spacing: 12
                DashFormField {
                    width: (parent.width - 12) / 2
                    label: Tr.lang.t("access.where")
                    DashSelect { objectName: "access-where"; width: parent.width; options: person.scopeOptions; value: person.scope.length > 0 ? person.scope : "all"; onChanged: (v) => person.scope = v; onIntent: (v) => person.warmScope(v) }
                }
                DashFormField {
                    width: (parent.width - 12) / 2
                    label: Tr.lang.t("access.reason")
                    description: Tr.lang.t("access.reasonHint")
                    DashTextInput { objectName: "access-reason"; width: parent.width; value: person.reason; maxLength: 200; onEdited: (t) => person.reason = t }
                }
            }

            Repeater {
                model: body.shown ? person.groups : []
                delegate: DashCard {
                    width: body.width
                    property var group: modelData
                    Column {
                        width: parent.width
                        Text { width: parent.width; bottomPadding: 8; text: group.label; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText; Accessible.role: Accessible.Heading; Accessible.name: text }
                        Repeater {
                            model: group.rows
                            delegate: Column {
                                width: parent.width
                                Rectangle { visible: index > 0; width: parent.width; height: 1; color: Theme.divider }
                                Item {
                                    width: parent.width
                                    height: sheet.stacked ? capText.implicitHeight + capControls.implicitHeight + 20
                                                          : Math.max(capText.implicitHeight, capControls.implicitHeight) + 12
                                    Text { id: capText; anchors.left: parent.left; y: sheet.stacked ? 6 : (parent.height - implicitHeight) / 2; width: sheet.stacked ? parent.width : parent.width - capControls.width - 12; text: modelData.label; font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                                    Row {
                                        id: capControls
                                        anchors.right: parent.right
                                        y: sheet.stacked ? capText.y + capText.implicitHeight + 8 : (parent.height - height) / 2
                                        spacing: 6
                                        DashStatusPill { visible: modelData.source === "core"; compact: true; icon: "lock"; label: Tr.lang.t("access.alwaysOn"); tone: Theme.Success; anchors.verticalCenter: parent.verticalCenter }
                                        Text { visible: modelData.source === "owner"; text: Tr.lang.t("access.owner"); font: Theme.small; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                                        DashSegmentedControl {
                                            objectName: "effect-" + modelData.key
                                            visible: modelData.known === true && modelData.source !== "core" && modelData.source !== "owner"
                                            enabled: !modelData.locked
                                            semanticLabel: modelData.label
                                            value: modelData.effect || "inherit"
                                            options: [{ value: "inherit", label: modelData.inheritLabel || "",
                                                        semanticLabel: Tr.lang.t("named.of", "", { label: modelData.inheritLabel || "", name: modelData.label }) },
                                                      { value: "allow", label: Tr.lang.t("access.allow"),
                                                        semanticLabel: Tr.lang.t("named.of", "", { label: Tr.lang.t("access.allow"), name: modelData.label }) },
                                                      { value: "deny", label: Tr.lang.t("access.deny"),
                                                        semanticLabel: Tr.lang.t("named.of", "", { label: Tr.lang.t("access.deny"), name: modelData.label }) }]
                                            onChanged: (v) => person.setEffect(modelData.key, v)
                                        }
                                        // Limits of a held capability, written as an allow at the chosen scope.
                                        AdminLimitsButton {
                                            visible: modelData.known === true && modelData.source !== "core" && modelData.source !== "owner" && modelData.limitable === true
                                            anchors.verticalCenter: parent.verticalCenter
                                            capability: modelData.key
                                            capabilityLabel: modelData.label
                                            limited: modelData.limited === true
                                            locked: modelData.locked === true
                                            enabled: !locked
                                            popover: limitsPanel
                                        }
                                        DashIconButton {
                                            objectName: "why-" + modelData.key
                                            visible: modelData.known === true
                                            icon.name: "help-circle"
                                            label: Tr.lang.t("access.why")
                                            semanticLabel: Tr.lang.t("access.whyNamed", "", { name: modelData.label })
                                            onClicked: sheet.explain(this, modelData.key)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            AdminAdvancedToggle {
                objectName: "access-advanced"
                visible: body.shown && person.advancedCount > 0
                width: body.width
                count: person.advancedCount
                open: person.advancedOpen
                onFlip: person.advancedOpen = !person.advancedOpen
            }
            Repeater {
                model: body.shown && person.advancedOpen ? person.advancedGroups : []
                delegate: DashCard {
                    width: body.width
                    property var group: modelData
                    Column {
                        width: parent.width
                        Text { width: parent.width; bottomPadding: 8; text: group.label; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText; Accessible.role: Accessible.Heading; Accessible.name: text }
                        Repeater {
                            model: group.rows
                            delegate: Column {
                                width: parent.width
                                Rectangle { visible: index > 0; width: parent.width; height: 1; color: Theme.divider }
                                Item {
                                    width: parent.width
                                    height: sheet.stacked ? advText.implicitHeight + advControls.implicitHeight + 20
                                                          : Math.max(advText.implicitHeight, advControls.implicitHeight) + 12
                                    Text { id: advText; anchors.left: parent.left; y: sheet.stacked ? 6 : (parent.height - implicitHeight) / 2; width: sheet.stacked ? parent.width : parent.width - advControls.width - 12; text: modelData.label; font: Theme.body; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                                    Row {
                                        id: advControls
                                        anchors.right: parent.right
                                        y: sheet.stacked ? advText.y + advText.implicitHeight + 8 : (parent.height - height) / 2
                                        spacing: 6
                                        DashStatusPill { visible: modelData.source === "core"; compact: true; icon: "lock"; label: Tr.lang.t("access.alwaysOn"); tone: Theme.Success; anchors.verticalCenter: parent.verticalCenter }
                                        Text { visible: modelData.source === "owner"; text: Tr.lang.t("access.owner"); font: Theme.small; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                                        DashSegmentedControl {
                                            objectName: "effect-" + modelData.key
                                            visible: modelData.known === true && modelData.source !== "core" && modelData.source !== "owner"
                                            enabled: !modelData.locked
                                            semanticLabel: modelData.label
                                            value: modelData.effect || "inherit"
                                            options: [{ value: "inherit", label: modelData.inheritLabel || "",
                                                        semanticLabel: Tr.lang.t("named.of", "", { label: modelData.inheritLabel || "", name: modelData.label }) },
                                                      { value: "allow", label: Tr.lang.t("access.allow"),
                                                        semanticLabel: Tr.lang.t("named.of", "", { label: Tr.lang.t("access.allow"), name: modelData.label }) },
                                                      { value: "deny", label: Tr.lang.t("access.deny"),
                                                        semanticLabel: Tr.lang.t("named.of", "", { label: Tr.lang.t("access.deny"), name: modelData.label }) }]
                                            onChanged: (v) => person.setEffect(modelData.key, v)
                                        }
                                        // Limits of a held capability, written as an allow at the chosen scope.
                                        AdminLimitsButton {
                                            visible: modelData.known === true && modelData.source !== "core" && modelData.source !== "owner" && modelData.limitable === true
                                            anchors.verticalCenter: parent.verticalCenter
                                            capability: modelData.key
                                            capabilityLabel: modelData.label
                                            limited: modelData.limited === true
                                            locked: modelData.locked === true
                                            enabled: !locked
                                            popover: limitsPanel
                                        }
                                        DashIconButton {
                                            objectName: "why-" + modelData.key
                                            visible: modelData.known === true
                                            icon.name: "help-circle"
                                            label: Tr.lang.t("access.why")
                                            semanticLabel: Tr.lang.t("access.whyNamed", "", { name: modelData.label })
                                            onClicked: sheet.explain(this, modelData.key)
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
