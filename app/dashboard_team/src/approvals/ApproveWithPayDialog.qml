import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Approves a leave, an excuse or an early departure with its pay: the switch
// starts from the pay rule, a leave over days already punched says so, and a
// note may go with it. The outcome is told from the window.
TeamDialogFrame {
    id: dialog
    objectName: "approveWithPayDialog"
    maxWidth: 448

    // The list the request came from (its view-model, with requestOf(key)); a
    // refetch of it updates what the dialog shows.
    property var source: null
    property string sourceKey
    function openFor(request) { openWith(request, "") }
    // `key`: the request's key in `source`.
    function openWith(request, key) { sourceKey = key; pay.openFor(request); open() }
    Connections {
        target: dialog.source
        ignoreUnknownSignals: true
        function onQueueChanged() { if (dialog.opened && dialog.sourceKey.length > 0) pay.follow(dialog.source.requestOf(dialog.sourceKey)) }
        function onListChanged() { if (dialog.opened && dialog.sourceKey.length > 0) pay.follow(dialog.source.requestOf(dialog.sourceKey)) }
    }

    ApproveWithPayModel { id: pay; onApproved: dialog.close() }

    // The form is made the first time the dialog opens, and kept: the page
    // that holds the dialog opens far more often than the dialog does.
    onAboutToShow: body.active = true
    contentItem: Loader {
        id: body
        active: false
        focus: true
        sourceComponent: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 12
            readonly property real inner: width - 48
            Text { id: dialogTitle; wrapMode: Text.Wrap; width: parent.inner - 32; text: Tr.lang.t("staff.approveRequest"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            // The dialog is named by this heading for a screen reader.
            Binding { target: dialog; property: "title"; value: dialogTitle.text }
            Text { width: parent.inner; wrapMode: Text.Wrap; text: pay.subtitle; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
            Rectangle {
                width: parent.inner
                height: box.implicitHeight + 24
                radius: 10
                color: Theme.transparent
                border.width: 1
                border.color: Theme.divider
                Row {
                    id: box
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 12
                    Column {
                        width: box.width - toggle.width - 12
                        spacing: 4
                        Text { width: parent.width; wrapMode: Text.Wrap; text: pay.leave ? Tr.lang.t("staff.paidLeaveSwitch") : Tr.lang.t("staff.paidTime"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                        Text { width: parent.width; wrapMode: Text.Wrap; text: pay.leave ? Tr.lang.t("staff.paidLeaveHint") : Tr.lang.t("staff.paidTimeHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                        Text { visible: pay.warning.length > 0; width: parent.width; wrapMode: Text.Wrap; text: pay.warning; font: Theme.smallMedium; color: Theme.colors.toneForeground(Theme.Warning); textFormat: Text.PlainText }
                        Text { visible: pay.ruleLine.length > 0; width: parent.width; wrapMode: Text.Wrap; text: pay.ruleLine; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    }
                    DashSwitch {
                        id: toggle
                        objectName: "pay-switch"
                        anchors.verticalCenter: parent.verticalCenter
                        value: pay.paid
                        label: pay.leave ? Tr.lang.t("staff.paidLeaveSwitch") : Tr.lang.t("staff.paidTime")
                        onChanged: (v) => pay.setPaid(v)
                    }
                }
            }
            DashTextField {
                objectName: "pay-note"
                width: parent.inner
                label: Tr.lang.t("staff.note")
                value: pay.note
                errorText: pay.noteError
                onChanged: (t) => pay.setNote(t)
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 24
                spacing: 8
                DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                DashButton { objectName: "pay-approve"; text: Tr.lang.t("common.approve"); loading: pay.busy; enabled: !pay.busy; onClicked: pay.approve() }
            }
        }
    }
}
