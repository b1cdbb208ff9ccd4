import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Corrects one record's check-in, check-out or status with a reason. Until
// the first edit the fields follow the record as the list reads it again.
TeamDialogFrame {
    id: dialog
    objectName: "attendanceCorrectDialog"
    maxWidth: 512

    function openFor(record, page) {
        fix.openFor(record, page.from, page.to, page.branchId, page.person, page.status)
        open()
    }

    AttendanceCorrectDialogModel { id: fix; onSaved: dialog.close() }

    // The form is made the first time the dialog opens, and kept: the page
    // that holds the dialog opens far more often than the dialog does.
    onAboutToShow: body.active = true
    contentItem: Loader {
        id: body
        active: false
        focus: true
        sourceComponent: Flickable {
            implicitHeight: Math.min(content.implicitHeight, 760)
            contentHeight: content.implicitHeight
            clip: true
            Column {
                id: content
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                width: parent.width
                padding: 24
                spacing: 12
                readonly property real inner: width - 48

                Text { id: dialogTitle; wrapMode: Text.Wrap; width: content.inner - 32; text: fix.title; font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                // The dialog is named by this heading for a screen reader.
                Binding { target: dialog; property: "title"; value: dialogTitle.text }
                Text { width: content.inner; wrapMode: Text.Wrap; text: fix.subtitle; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                DashFormField {
                    width: content.inner
                    label: Tr.lang.t("staff.checkIn")
                    error: fix.problems["in"] || ""
                    AttendanceDateTimeField {
                        id: att_fix_in
                        objectName: "att-fix-in"
                        width: parent.width
                        label: Tr.lang.t("staff.checkIn")
                        value: fix.values["in"]
                        today: fix.todayText
                        invalid: (fix.problems["in"] || "").length > 0
                        onChanged: (t) => fix.set("in", t)
                    }
                }
                DashFormField {
                    width: content.inner
                    label: Tr.lang.t("staff.checkOut")
                    error: fix.problems.out || ""
                    AttendanceDateTimeField {
                        id: att_fix_out
                        objectName: "att-fix-out"
                        width: parent.width
                        label: Tr.lang.t("staff.checkOut")
                        value: fix.values.out
                        today: fix.todayText
                        invalid: (fix.problems.out || "").length > 0
                        onChanged: (t) => fix.set("out", t)
                    }
                }
                Text { width: content.inner; wrapMode: Text.Wrap; text: Tr.lang.t("staff.timesInZone", "", { tz: fix.zoneName }); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                AttendanceNote {
                    objectName: "att-fix-covered"
                    visible: fix.coverer.length > 0
                    width: content.inner
                    text: Tr.lang.t("kelmo.coveredByHint", "", { name: fix.coverer })
                }
                DashSelectField {
                    objectName: "att-fix-status"
                    width: content.inner
                    label: Tr.lang.t("staff.attendanceStatus")
                    options: fix.statusOptions
                    value: fix.values.status
                    onChanged: (v) => fix.set("status", v)
                }
                DashTextField {
                    objectName: "att-fix-reason"
                    width: content.inner
                    label: Tr.lang.t("staff.reason")
                    placeholder: Tr.lang.t("staff.correctionReason")
                    value: fix.values.reason
                    errorText: fix.problems.reason || ""
                    onChanged: (t) => fix.set("reason", t)
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    spacing: 8
                    DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                    DashButton { objectName: "att-fix-save"; text: Tr.lang.t("common.save"); loading: fix.saving; enabled: fix.canSave; onClicked: { att_fix_in.settleNow(); att_fix_out.settleNow(); fix.save() } }
                }
            }
        }
    }
}
