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
        form.openFor(branchId)
        open()
    }

    AttendanceAddDialogModel { id: form; onSaved: dialog.close() }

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
                    options: form.personOptions
                    value: form.values.person
                    errorText: form.problems.employee || ""
                    onChanged: (v) => form.set("person", v)
                }
                DashSelectField {
                    objectName: "att-add-branch"
                    visible: form.showBranch
                    width: content.inner
                    label: Tr.lang.t("kelmo.branch")
                    placeholder: Tr.lang.t("kelmo.pickBranch")
                    options: form.branchOptions
                    value: form.values.branch
                    errorText: form.formError
                    onChanged: (v) => form.set("branch", v)
                }
                DashFieldError {
                    objectName: "att-add-form-error"
                    width: content.inner
                    error: !form.showBranch ? form.formError : ""
                }
                Row {
                    width: content.inner
                    spacing: 12
                    DashFormField {
                        width: (content.inner - 12) / 2
                        label: Tr.lang.t("staff.date")
                        error: form.problems.date || ""
                        DashDateField {
                            objectName: "att-add-date"
                            width: parent.width
                            value: form.values.date
                            today: form.todayText
                            placeholder: Tr.lang.t("staff.pickDate")
                            semanticLabel: Tr.lang.t("staff.date")
                            onChanged: (day) => form.set("date", day)
                        }
                    }
                    DashSelectField {
                        objectName: "att-add-status"
                        width: (content.inner - 12) / 2
                        label: Tr.lang.t("staff.attendanceStatus")
                        options: form.statusOptions
                        value: form.values.status
                        onChanged: (v) => form.set("status", v)
                    }
                }
                DashSelectField {
                    objectName: "att-add-shift"
                    width: content.inner
                    label: Tr.lang.t("staff.workShift")
                    options: form.shiftOptions
                    value: form.values.shift
                    onChanged: (v) => form.set("shift", v)
                }
                DashFormField {
                    width: content.inner
                    label: Tr.lang.t("staff.checkIn")
                    error: form.problems["in"] || ""
                    AttendanceDateTimeField {
                        id: att_add_in
                            objectName: "att-add-in"
                        width: parent.width
                        label: Tr.lang.t("staff.checkIn")
                        value: form.values["in"]
                        today: form.todayText
                        invalid: (form.problems["in"] || "").length > 0
                        onChanged: (t) => form.set("in", t)
                    }
                }
                DashFormField {
                    width: content.inner
                    label: Tr.lang.t("staff.checkOut")
                    error: form.problems.out || ""
                    AttendanceDateTimeField {
                        id: att_add_out
                            objectName: "att-add-out"
                        width: parent.width
                        label: Tr.lang.t("staff.checkOut")
                        value: form.values.out
                        today: form.todayText
                        invalid: (form.problems.out || "").length > 0
                        onChanged: (t) => form.set("out", t)
                    }
                }
                Text { width: content.inner; wrapMode: Text.Wrap; text: Tr.lang.t("staff.timesInZone", "", { tz: form.zoneName }); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                AttendanceNote {
                    objectName: "att-add-covered"
                    visible: form.coverer.length > 0
                    width: content.inner
                    text: Tr.lang.t("kelmo.coveredByHint", "", { name: form.coverer })
                }
                AttendanceNote {
                    objectName: "att-add-month-closed"
                    visible: form.monthClosed
                    width: content.inner
                    text: Tr.lang.t("staff.dayMonthClosed")
                }
                DashTextField {
                    objectName: "att-add-reason"
                    width: content.inner
                    label: Tr.lang.t("staff.reason")
                    placeholder: Tr.lang.t("staff.reasonPlaceholder")
                    value: form.values.reason
                    errorText: form.problems.reason || ""
                    onChanged: (t) => form.set("reason", t)
                }
                DashActionRow {
                    width: content.inner
                    DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                    DashButton { objectName: "att-add-save"; text: Tr.lang.t("common.save"); loading: form.saving; enabled: form.canSave; onClicked: { att_add_in.settleNow(); att_add_out.settleNow(); form.save() } }
                }
            }
        }
    }
}
