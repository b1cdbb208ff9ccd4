import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The business's work shifts: the list with edit and remove per shift (by the
// user's rights), the dialog that adds or changes one, and under the list the
// standing weekly roster of who works which shift on which weekday.
DashPageScaffold {
    id: page
    objectName: "workShiftsPage"
    property var shell: null
    title: Tr.lang.t("staff.workShifts")
    subtitle: Tr.lang.t("staff.workShiftsSubtitle")

    WorkShiftsPageModel { id: shifts }

    Connections {

        target: Qt.application

        function onStateChanged() { if (Qt.application.state === Qt.ApplicationActive) shifts.resumed() }

    }

    actions: Component {
        Row {
            spacing: 8
            TeamRefreshButton {
                objectName: "shifts-refresh"
                busy: shifts.refreshing
                onRefreshRequested: shifts.refetch()
            }
            DashButton {
                objectName: "shifts-new"
                visible: shifts.canCreate && gate.open
                icon.name: "plus"
                text: Tr.lang.t("staff.newShift")
                onClicked: page.shiftDialog().openFor("")
            }
        }
    }

    Column {
        width: parent ? parent.width : 0
        spacing: 24

        TeamPageGate {
            id: gate
            width: parent.width
            capabilities: ["hr.schedule.read"]
            titleKey: "staff.workShifts"
            bodyKey: "staff.shiftsNoAccess"
        }

        Column {
            visible: gate.open
            width: parent.width
            spacing: 12

            DashSectionHeader {
                width: parent.width
                title: Tr.lang.t("staff.shiftsSection")
                count: shifts.firstLoad || shifts.listError.length > 0 ? undefined : shifts.count
            }
            // Made while the first read is on its way, and gone with it.
            Loader {
                active: shifts.firstLoad
                visible: active
                width: parent.width
                sourceComponent: DashListCard {
                    objectName: "shifts-loading"
                    DashListSkeletonRow {}
                    DashListSkeletonRow {}
                    DashListSkeletonRow {}
                }
            }
            // Made only while the list failed.
            Loader {
                active: shifts.listError.length > 0
                visible: active
                width: parent.width
                sourceComponent: DashErrorState {
                    objectName: "shifts-error"
                    width: parent ? parent.width : 0
                    title: Tr.lang.t("staff.shiftsLoadError")
                    message: shifts.listError
                    canRetry: true
                    retrying: shifts.refreshing
                    onRetry: shifts.retry()
                }
            }
            DashListCard {
                objectName: "shifts-list"
                visible: !shifts.firstLoad && shifts.listError.length === 0 && shifts.count > 0
                width: parent.width
                Repeater {
                    model: shifts.shifts
                    // On a phone-sized window the pills leave the row's end to
                    // the buttons and wrap under the row instead.
                    delegate: Item {
                        id: shiftItem
                        required property var modelData
                        objectName: "shift-" + modelData.id
                        readonly property bool phone: Theme.isPhone(Window.window ? Window.window.width : width)
                        readonly property bool hasPills: modelData.overCap === true || !modelData.active
                        width: parent ? parent.width : 0
                        height: shiftRow.height + (phonePills.visible ? phonePills.implicitHeight + 10 : 0)
                        DashListRow {
                            id: shiftRow
                            width: parent.width
                            title: shiftItem.modelData.name
                            subtitle: shiftItem.modelData.subtitle
                            glyph: shiftItem.modelData.icon
                            // An inactive shift's name is faint; its buttons still work and look it.
                            titleColor: shiftItem.modelData.active ? Theme.textPrimary : Theme.textMuted
                            trailing: Component {
                                Row {
                                    spacing: 4
                                    OverCapPill { visible: !shiftItem.phone && shiftItem.modelData.overCap; anchors.verticalCenter: parent.verticalCenter }
                                    InactivePill { visible: !shiftItem.phone && !shiftItem.modelData.active; anchors.verticalCenter: parent.verticalCenter }
                                    DashIconButton {
                                        objectName: "shift-edit-" + shiftItem.modelData.id
                                        visible: shiftItem.modelData.canEdit
                                        icon.name: "pencil"
                                        label: Tr.lang.t("common.edit")
                                        semanticLabel: Tr.lang.t("named.edit", "", { name: shiftItem.modelData.name })
                                        onClicked: page.shiftDialog().openFor(shiftItem.modelData.id)
                                    }
                                    DashIconButton {
                                        objectName: "shift-delete-" + shiftItem.modelData.id
                                        visible: shiftItem.modelData.canRemove
                                        icon.name: "trash-2"
                                        label: Tr.lang.t("staff.deleteShift")
                                        semanticLabel: Tr.lang.t("named.delete", "", { name: shiftItem.modelData.name })
                                        color: Theme.errorText
                                        onClicked: page.removeQuestion().ask(shiftItem.modelData.id, shiftItem.modelData.name)
                                    }
                                }
                            }
                        }
                        Flow {
                            id: phonePills
                            objectName: "shift-pills-" + shiftItem.modelData.id
                            visible: shiftItem.phone && shiftItem.hasPills
                            anchors.left: parent.left
                            anchors.leftMargin: 64
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            y: shiftRow.height
                            spacing: 4
                            OverCapPill { visible: shiftItem.modelData.overCap === true }
                            InactivePill { visible: !shiftItem.modelData.active }
                        }
                    }
                }
            }
            Loader {
                active: !shifts.firstLoad && shifts.listError.length === 0 && shifts.count === 0
                visible: active
                width: parent.width
                sourceComponent: DashEmptyState {
                    objectName: "shifts-empty"
                    icon: "clock"
                    title: Tr.lang.t("staff.noShifts")
                    message: shifts.canCreate ? Tr.lang.t("staff.noShiftsHintV2") : Tr.lang.t("staff.noShiftsNoAccess")
                    DashButton { visible: shifts.canCreate; icon.name: "plus"; text: Tr.lang.t("staff.newShift"); onClicked: page.shiftDialog().openFor("") }
                }
            }
        }

        RosterGrid {
            visible: gate.open
            width: parent.width
            view: page
        }
    }

    // The remove question and the shift dialog are made the first time they
    // open, then kept: most visits open neither.
    DashLater {
        id: confirmLater
        ahead: false
        sourceComponent: Item {
            property alias confirm: confirm
            DashConfirmDialog {
                id: confirm
                objectName: "shifts-confirm"
                property string shiftId
                destructive: true
                confirmLabel: Tr.lang.t("common.delete")
                cancelLabel: Tr.lang.t("common.cancel")
                function ask(id, name) {
                    shiftId = id
                    title = Tr.lang.t("staff.deleteShiftTitle", "", { name: name })
                    message = Tr.lang.t("staff.deleteShiftHint")
                    open()
                }
                onAnswered: (yes) => { if (yes) shifts.remove(shiftId) }
            }
        }
    }
    DashLater {
        id: dialogLater
        ahead: false
        sourceComponent: Item { property alias dialog: dialog; WorkShiftDialog { id: dialog } }
    }
    function removeQuestion() { return confirmLater.make().confirm }
    function shiftDialog() { return dialogLater.make().dialog }

    // A shift's pills, at the row's end on a wide window and under it on a phone.
    component OverCapPill: DashStatusPill { label: Tr.lang.t("staff.overCapShort"); tone: Theme.Warning; icon: "triangle-alert"; compact: true }
    component InactivePill: DashStatusPill { label: Tr.lang.t("staff.inactive"); compact: true }
}
