import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The staff pool of the organisation, or of the branch in scope: whether
// staff may take free drinks, how many a day, and which menu items count.
SettingsShell {
    id: page
    objectName: "staffPoolPage"
    pageTitle: Tr.lang.t("staffPool.settingsTitle")
    pageSubtitle: Tr.lang.t("staffPool.settingsSubtitle")

    StaffPoolSettingsModel { id: pool }

    DashRefusedState {
        objectName: "staffPoolRefused"
        visible: !pool.mayRead
        width: parent.width
        icon: "lock"
        title: Tr.lang.t("common.restrictedTitle")
        message: Tr.lang.t("staffPool.noAccess")
    }

    DashErrorState {
        objectName: "staffPoolLoadFailed"
        visible: pool.mayRead && !pool.loaded && (pool.status === ViewModel.Error || !pool.hasOrg)
        width: parent.width
        title: Tr.lang.t("staffPool.loadFailed")
        message: pool.hasOrg ? pool.errorText : ""
        canRetry: true
        onRetry: pool.retry()
    }

    Column {
        visible: pool.mayRead && pool.hasOrg && !pool.loaded && pool.status !== ViewModel.Error
        width: parent.width
        spacing: 12
        Accessible.name: Tr.lang.t("common.loading")
        DashSkeleton { width: parent.width; height: 24; radius: 8 }
        DashSkeleton { width: parent.width * 0.6; height: 24; radius: 8 }
    }

    Column {
        id: body
        objectName: "staffPoolForm"
        visible: pool.mayRead && pool.loaded
        width: Math.min(parent.width, 880)
        spacing: 12

        SetupNote { visible: !pool.editable; width: parent.width; text: Tr.lang.t("staffPool.readOnly") }
        SetupNote { objectName: "staffPoolInherited"; visible: pool.inheritedHere; width: parent.width; text: Tr.lang.t("staffPool.inheritedHint") }

        DashCard {
            width: body.width
            Column {
                width: parent.width
                spacing: 16
                LinksSwitchRow {
                    objectName: "staffPoolEnabled"
                    width: parent.width
                    enabled: pool.editable
                    title: Tr.lang.t("staffPool.enabled")
                    description: Tr.lang.t("staffPool.enabledHint")
                    value: pool.enabled
                    onChanged: (on) => pool.enabled = on
                }
                // Flows: their one child sits at the start edge in either writing direction.
                Flow {
                    width: parent.width
                DashTextField {
                    objectName: "staffPoolAllowance"
                    width: Math.min(parent.width, 320)
                    enabled: pool.editable
                    label: Tr.lang.t("staffPool.allowance")
                    description: Tr.lang.t("staffPool.allowanceHint")
                    value: pool.allowance
                    mono: true
                    textDirection: Kit.LeftToRight
                    inputMethodHints: Qt.ImhDigitsOnly
                    reader: Kit.DashParseNumber
                    errorText: pool.allowanceError
                    onChanged: (text) => pool.allowance = text
                }
                }
                Text { width: parent.width; text: Tr.lang.t("staffPool.items"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                Flow {
                    width: parent.width
                // A field-like trigger, reached by the keyboard as by the pointer.
                DashPressable {
                    id: trigger
                    objectName: "staffPoolItemsTrigger"
                    width: Math.min(parent.width, 420)
                    height: 40
                    padding: 0
                    interactive: pool.editable
                    opacity: pool.editable ? 1 : 0.6
                    semanticLabel: Tr.lang.t("staffPool.items") + ": " + pool.summary
                    onActivated: picker.opened ? picker.close() : picker.open()
                    background: Rectangle {
                        radius: 8
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.border
                    }
                    Row {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 24
                        spacing: 8
                        DashIcon { name: "cup-soda"; size: 16; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                        Text { width: parent.width - 24; text: pool.summary; elide: Text.ElideRight; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                    }
                    DashPopover {
                        id: picker
                        objectName: "staffPoolPicker"
                        anchor: trigger
                        panelWidth: 288
                        maxHeight: 420
                        Column {
                            width: 288
                            Rectangle {
                                width: parent.width
                                height: pickerNote.implicitHeight + 16
                                color: Theme.alpha(Theme.surfaceSunken, 0.6)
                                Text { id: pickerNote; x: 12; y: 8; width: parent.width - 24; text: Tr.lang.t("staffPool.itemsPickerNote"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                            }
                            DashOptionList {
                                objectName: "staffPoolOptions"
                                width: parent.width
                                height: Math.min(320, implicitHeight)
                                searchable: true
                                searchHint: Tr.lang.t("common.search")
                                emptyText: pool.menu.length === 0 ? Tr.lang.t("common.loading") : Tr.lang.t("common.noResults")
                                options: pool.menu.map(o => ({ value: o.value, label: o.label, group: Tr.lang.t("staffPool.itemsHeading"),
                                                               icon: pool.itemIds.indexOf(o.value) >= 0 ? "check" : "" }))
                                onPicked: (v) => pool.toggle(v)
                            }
                            DashButton {
                                visible: pool.itemIds.length > 0
                                variant: Kit.Ghost
                                text: Tr.lang.t("common.clear")
                                onClicked: pool.clearItems()
                            }
                        }
                    }
                }
                }
                Flow {
                    objectName: "staffPoolChips"
                    visible: pool.chosen.length > 0
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: pool.chosen
                        Rectangle {
                            required property var modelData
                            height: 28
                            width: chipRow.implicitWidth + 16
                            radius: 14
                            color: Theme.alpha(Theme.surfaceSunken, 0.8)
                            Row {
                                id: chipRow
                                x: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                Text { text: modelData.name; font: Theme.small; color: Theme.textPrimary; elide: Text.ElideRight; width: Math.min(implicitWidth, 200); anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
                                DashIconButton {
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon.name: "x"
                                    enabled: pool.editable
                                    label: Tr.lang.t("staffPool.itemRemove", "", { item: modelData.name })
                                    onClicked: pool.toggle(modelData.id)
                                }
                            }
                        }
                    }
                }
                Text { width: parent.width; text: Tr.lang.t("staffPool.pricingRule"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                Rectangle {
                    objectName: "staffPoolOff"
                    visible: pool.offKey.length > 0
                    width: parent.width
                    height: offText.implicitHeight + 20
                    radius: 8
                    color: Theme.colors.toneSoft(Theme.Warning)
                    Accessible.role: Accessible.AlertMessage
                    Text { id: offText; x: 12; y: 10; width: parent.width - 24; text: pool.offKey.length > 0 ? Tr.lang.t(pool.offKey) : ""; font: Theme.small; color: Theme.colors.toneForeground(Theme.Warning); wrapMode: Text.Wrap; textFormat: Text.PlainText }
                }
            }
        }

        Row {
            visible: pool.editable
            width: parent.width
            spacing: 8
            DashButton {
                objectName: "staffPoolSave"
                text: Tr.lang.t("common.save")
                enabled: pool.canSave
                loading: pool.saving
                onClicked: pool.save()
            }
            DashButton {
                objectName: "staffPoolRevert"
                visible: pool.canRevert
                variant: Kit.Outline
                icon.name: "rotate-ccw"
                text: Tr.lang.t("staffPool.revert")
                onClicked: revertConfirm.open()
            }
            Text {
                visible: pool.allowanceError.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.lang.t("staffPool.fixErrors")
                font: Theme.small; color: Theme.colors.toneForeground(Theme.Danger); textFormat: Text.PlainText
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }
    }

    DashConfirmDialog {
        id: revertConfirm
        objectName: "staffPoolRevertConfirm"
        title: Tr.lang.t("staffPool.revertTitle")
        message: Tr.lang.t("staffPool.revertBody")
        confirmLabel: Tr.lang.t("staffPool.revert")
        destructive: true
        onAnswered: (yes) => { if (yes) pool.revert() }
    }
}
