import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// A day a person worked but did not punch, added by a manager: the person,
// the branch when theirs is not plain, date and status, the shift, the times
// in the branch's zone and a reason. Its outcome is told from the window.
TeamDialogFrame {
    id: dialog
    objectName: "attendanceAddDialog"
    // Named by its heading for a screen reader.
    title: Tr.lang.t("staff.addRecord")
    maxWidth: 512

    function openFor(branchId) {
        add.openFor(branchId)
        open()
    }

    AttendanceAddDialogModel { id: add; onSaved: dialog.close() }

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

                Text { wrapMode: Text.Wrap; width: content.inner - 32; text: dialog.title; font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: content.inner; wrapMode: Text.Wrap; text: Tr.lang.t("staff.addRecordHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                DashSelectField {
                    objectName: "att-add-person"
                    width: content.inner
                    label: Tr.lang.t("staff.employee")
                    placeholder: Tr.lang.t("staff.pickEmployee")
                    searchable: true
                    options: add.personOptions
                    value: add.values.person
                    errorText: add.problems.employee || ""
                    onChanged: (v) => add.set("person", v)
                }
                DashSelectField {
                    objectName: "att-add-branch"
                    visible: add.showBranch
                    width: content.inner
                    label: Tr.lang.t("kelmo.branch")
                    placeholder: Tr.lang.t("kelmo.pickBranch")
                    options: add.branchOptions
                    value: add.values.branch
                    errorText: add.formError
                    onChanged: (v) => add.set("branch", v)
                }
                Text {
                    objectName: "att-add-form-error"
                    visible: !add.showBranch && add.formError.length > 0
                    width: content.inner
                    wrapMode: Text.Wrap
                    text: add.formError
                    font: Theme.small; color: Theme.errorText; textFormat: Text.PlainText
                    Accessible.role: Accessible.AlertMessage
                }
                Row {
                    width: content.inner
                    spacing: 12
                    DashFormField {
                        width: (content.inner - 12) / 2
                        label: Tr.lang.t("staff.date")
                        error: add.problems.date || ""
                        DashDateField {
                            objectName: "att-add-date"
                            width: parent.width
                            value: add.values.date
                            today: add.todayText
                            placeholder: Tr.lang.t("staff.pickDate")
                            semanticLabel: Tr.lang.t("staff.date")
                            onChanged: (day) => add.set("date", day)
                        }
                    }
                    DashSelectField {
                        objectName: "att-add-status"
                        width: (content.inner - 12) / 2
                        label: Tr.lang.t("staff.attendanceStatus")
                        options: add.statusOptions
                        value: add.values.status
                        onChanged: (v) => add.set("status", v)
                    }
                }
                DashSelectField {
                    objectName: "att-add-shift"
                    width: content.inner
                    label: Tr.lang.t("staff.workShift")
                    options: add.shiftOptions
                    value: add.values.shift
                    onChanged: (v) => add.set("shift", v)
                }
                DashFormField {
                    width: content.inner
                    label: Tr.lang.t("staff.checkIn")
                    error: add.problems["in"] || ""
                    AttendanceDateTimeField {
                        id: att_add_in
                            objectName: "att-add-in"
                        width: parent.width
                        label: Tr.lang.t("staff.checkIn")
                        value: add.values["in"]
                        today: add.todayText
                        invalid: (add.problems["in"] || "").length > 0
                        onChanged: (t) => add.set("in", t)
                    }
                }
                DashFormField {
                    width: content.inner
                    label: Tr.lang.t("staff.checkOut")
                    error: add.problems.out || ""
                    AttendanceDateTimeField {
                        id: att_add_out
                            objectName: "att-add-out"
                        width: parent.width
                        label: Tr.lang.t("staff.checkOut")
                        value: add.values.out
                        today: add.todayText
                        invalid: (add.problems.out || "").length > 0
                        onChanged: (t) => add.set("out", t)
                    }
                }
                Text { width: content.inner; wrapMode: Text.Wrap; text: Tr.lang.t("staff.timesInZone", "", { tz: add.zoneName }); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                AttendanceNote {
                    objectName: "att-add-covered"
                    visible: add.coverer.length > 0
                    width: content.inner
                    text: Tr.lang.t("kelmo.coveredByHint", "", { name: add.coverer })
                }
                AttendanceNote {
                    objectName: "att-add-month-closed"
                    visible: add.monthClosed
                    width: content.inner
                    text: Tr.lang.t("staff.dayMonthClosed")
                }
                DashTextField {
                    objectName: "att-add-reason"
                    width: content.inner
                    label: Tr.lang.t("staff.reason")
                    placeholder: Tr.lang.t("staff.reasonPlaceholder")
                    value: add.values.reason
                    errorText: add.problems.reason || ""
                    onChanged: (t) => add.set("reason", t)
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    spacing: 8
                    DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                    DashButton { objectName: "att-add-save"; text: Tr.lang.t("common.save"); loading: add.saving; enabled: add.canSave; onClicked: { att_add_in.settleNow(); att_add_out.settleNow(); add.save() } }
                }
            }
        }
    }
}
