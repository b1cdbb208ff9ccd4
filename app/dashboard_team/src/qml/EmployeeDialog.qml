import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Every detail of one employee, saved in one go; the messages show once
// "save" was pressed.
TeamDialogFrame {
    id: dialog
    objectName: "employeeDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    maxWidth: 672
    property string employeeId
    // The page's row of the employee (JSON text) and the filters of its list.
    property string record
    property string listStatus
    property string listDepartment
    // What a field says while its value is one someone else saved after the
    // dialog opened.
    function changedHere(key) { return form.changedHere.indexOf(key) >= 0 ? Tr.lang.t("forms.changedHere") : "" }
    onAboutToShow: {
        form.listStatus = dialog.listStatus
        form.listDepartment = dialog.listDepartment
        form.employeeId = dialog.employeeId
        form.record = dialog.record
    }

    EmployeeDialogModel {
        id: form
        onSaved: dialog.close()
        onSignOutAsked: (question) => { signOut.message = question; signOut.open() }
    }

    DashConfirmDialog {
        id: signOut
        objectName: "employeeSignOutConfirm"
        title: Tr.lang.t("kelmo.revokeTitle", "", { name: form.title })
        confirmLabel: Tr.lang.t("kelmo.saveAndSignOut")
        destructive: true
        onAnswered: (yes) => { if (yes) form.save(true) }
    }
    DashConfirmDialog {
        id: revoke
        objectName: "employeeRevokeConfirm"
        title: Tr.lang.t("kelmo.revokeTitle", "", { name: form.title })
        message: Tr.lang.t("kelmo.revokeHint")
        confirmLabel: Tr.lang.t("kelmo.revokePhoneShort")
        destructive: true
        onAnswered: (yes) => { if (yes) form.revokePhone() }
    }

    contentItem: Flickable {
        id: formScroll
        // The fields scroll; what is said about the save and the buttons that
        // make it stand pinned under them, in sight at every height.
        implicitHeight: Math.min(content.implicitHeight + pinned.height, 760)
        contentHeight: content.implicitHeight + pinned.height
        clip: true
        Column {
            id: content
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            width: parent.width
            padding: 24
            spacing: 16
            readonly property real inner: width - 48
            // Two controls a row on a wide window; one a row on a narrow one.
            readonly property bool wide: (Window.window ? Window.window.width : 640) >= 640
            readonly property real half: wide ? (inner - 16) / 2 : inner
            readonly property string today: form.today.length > 0 ? form.today : KitLogic.today()

            Row {
                width: content.inner
                spacing: 8
                Column {
                    width: parent.width - 48
                    spacing: 4
                    // At the reading start, whatever script the name is written in.
                    Text { id: dialogTitle; objectName: "employeeTitle"; width: parent.width; text: form.title; font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft }
                    Text { objectName: "employeeSubtitle"; width: parent.width; wrapMode: Text.Wrap; text: form.subtitle; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft }
                }
                Item { width: 32; height: 32 }  // the dialog frame's close mark stands here
            }
            Flow {
                width: content.inner
                spacing: 16
                DashTextField {
                    objectName: "employeeName"
                    width: content.half
                    label: Tr.lang.t("staff.name")
                    value: form.values.name || ""
                    notice: dialog.changedHere("name")
                    errorText: (form.shownProblems["name"] || "")
                    onChanged: (text) => form.set("name", text)
                }
                TeamPhoneField {
                    objectName: "employeePhone"
                    width: content.half
                    label: Tr.lang.t("kelmo.whatsapp")
                    value: form.values.phone || ""
                    notice: dialog.changedHere("phone")
                    formError: (form.shownProblems["phone"] || "")
                    onChanged: (text) => form.set("phone", text)
                }
                DashFormField {
                    width: content.inner
                    notice: dialog.changedHere("appAccess")
                    DashCheckboxField {
                        objectName: "employeeAppAccess"
                        width: parent.width
                        title: Tr.lang.t("kelmo.appAccessLabel")
                        description: form.deviceText
                        value: !!form.values.appAccess
                        onChanged: (on) => form.setAppAccess(on)
                    }
                }
                DashFormField {
                    width: content.inner
                    label: Tr.lang.t("kelmo.branches")
                    notice: dialog.changedHere("branches")
                    error: (form.shownProblems["branches"] || "")
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: form.branchOptions
                            delegate: DashCheckChip {
                                required property var modelData
                                text: modelData.label
                                value: form.branchIds.indexOf(modelData.value) >= 0
                                onChanged: form.toggleBranch(modelData.value)
                            }
                        }
                    }
                }
                DashTextField { objectName: "employeeJobTitle"; width: content.half; label: Tr.lang.t("staff.jobTitle"); placeholder: Tr.lang.t("staff.jobTitlePlaceholder"); value: form.values.jobTitle || ""; notice: dialog.changedHere("jobTitle"); errorText: (form.shownProblems["jobTitle"] || ""); onChanged: (text) => form.set("jobTitle", text) }
                DashTextField { width: content.half; label: Tr.lang.t("staff.employeeCode"); placeholder: "EMP-001"; value: form.values.employeeCode || ""; notice: dialog.changedHere("employeeCode"); errorText: (form.shownProblems["employeeCode"] || ""); onChanged: (text) => form.set("employeeCode", text) }
                DashSelectField {
                    objectName: "employeeDepartment"
                    width: content.half
                    label: Tr.lang.t("staff.department")
                    options: form.departmentOptions
                    value: form.values.department
                    notice: dialog.changedHere("department")
                    onChanged: (value) => form.set("department", value)
                }
                DashFormField {
                    width: content.half
                    label: Tr.lang.t("staff.hireDate")
                    notice: dialog.changedHere("hireDate")
                    TeamDateField { objectName: "employeeHireDate"; width: parent.width; today: content.today; semanticLabel: Tr.lang.t("staff.hireDate"); value: form.values.hireDate || ""; onChanged: (day) => form.set("hireDate", day) }
                }
                DashSelectField {
                    objectName: "employeeStatus"
                    width: content.half
                    label: Tr.lang.t("staff.employmentStatus")
                    options: [{ value: "active", label: Tr.lang.t("staff.statusActive") },
                              { value: "suspended", label: Tr.lang.t("staff.statusSuspended") },
                              { value: "terminated", label: Tr.lang.t("staff.statusTerminated") }]
                    hint: Tr.lang.t("staff.suspendedCannotClockIn")
                    value: form.values.status
                    notice: dialog.changedHere("status")
                    onChanged: (value) => form.set("status", value)
                }
                DashFormField {
                    visible: form.values.status === "terminated"
                    width: content.half
                    label: Tr.lang.t("staff.terminationDate")
                    notice: dialog.changedHere("terminationDate")
                    error: (form.shownProblems["terminationDate"] || "")
                    TeamDateField { objectName: "employeeTerminationDate"; width: parent.width; today: content.today; semanticLabel: Tr.lang.t("staff.terminationDate"); value: form.values.terminationDate || ""; onChanged: (day) => form.set("terminationDate", day) }
                }
                DashFormField {
                    visible: form.canEditPay
                    width: content.inner
                    notice: dialog.changedHere("onPayroll")
                    DashCheckboxField {
                        objectName: "employeeOnPayroll"
                        width: parent.width
                        title: Tr.lang.t("kelmo.onPayroll")
                        description: Tr.lang.t("kelmo.onPayrollHint")
                        value: !!form.values.onPayroll
                        onChanged: (on) => form.setOnPayroll(on)
                    }
                }
                TeamSalaryCalculator {
                    // Offered only where the amount is shown: a salary typed over a hidden one would not be sent.
                    visible: form.canEditSalary
                    objectName: "employeeSalary"
                    width: content.inner
                    label: Tr.lang.t("staff.baseSalary")
                    placeholder: form.salaryState === "notSet" ? Tr.lang.t("kelmo.notSet") : ""
                    note: form.salaryState === "notSet" ? Tr.lang.t("kelmo.salaryNotSetHint") : ""
                    value: form.values.salary || ""
                    notice: dialog.changedHere("salary")
                    hireDate: form.values.hireDate || ""
                    hideEndedFirstPay: true
                    error: (form.shownProblems["salary"] || "")
                    onChanged: (text) => form.set("salary", text)
                }
                DashSelectField {
                    width: content.half
                    label: Tr.lang.t("kelmo.gender")
                    hint: Tr.lang.t("kelmo.genderSuggestHint")
                    options: [{ value: "__none__", label: Tr.lang.t("kelmo.notSet") }, { value: "f", label: Tr.lang.t("kelmo.gender_f") }, { value: "m", label: Tr.lang.t("kelmo.gender_m") }]
                    value: form.values.gender
                    notice: dialog.changedHere("gender")
                    onChanged: (value) => form.set("gender", value)
                }
                DashSelectField {
                    width: content.half
                    label: Tr.lang.t("kelmo.payMethod")
                    options: [{ value: "cash", label: Tr.lang.t("kelmo.pay_cash") }, { value: "bank", label: Tr.lang.t("kelmo.pay_bank") }, { value: "wallet", label: Tr.lang.t("kelmo.pay_wallet") }]
                    value: form.values.payMethod
                    notice: dialog.changedHere("payMethod")
                    onChanged: (value) => form.set("payMethod", value)
                }
                DashTextField {
                    visible: form.values.payMethod !== "cash"
                    width: content.half
                    label: form.values.payMethod === "bank" ? Tr.lang.t("kelmo.iban") : Tr.lang.t("kelmo.walletNumber")
                    description: Tr.lang.t("kelmo.payAccountHint")
                    value: form.values.payAccount || ""
                    notice: dialog.changedHere("payAccount")
                    textDirection: Kit.LeftToRight
                    errorText: (form.shownProblems["payAccount"] || "")
                    onChanged: (text) => form.set("payAccount", text)
                }
                DashTextField { width: content.half; label: Tr.lang.t("staff.nationalId"); value: form.values.nationalId || ""; notice: dialog.changedHere("nationalId"); textDirection: Kit.LeftToRight; errorText: (form.shownProblems["nationalId"] || ""); onChanged: (text) => form.set("nationalId", text) }
                DashTextField { width: content.half; label: Tr.lang.t("staff.emergencyName"); value: form.values.emergencyName || ""; notice: dialog.changedHere("emergencyName"); errorText: (form.shownProblems["emergencyName"] || ""); onChanged: (text) => form.set("emergencyName", text) }
                DashTextField { width: content.half; label: Tr.lang.t("staff.emergencyPhone"); value: form.values.emergencyPhone || ""; notice: dialog.changedHere("emergencyPhone"); textDirection: Kit.LeftToRight; errorText: (form.shownProblems["emergencyPhone"] || ""); onChanged: (text) => form.set("emergencyPhone", text) }
                DashTextField { width: content.inner; label: Tr.lang.t("staff.notes"); value: form.values.notes || ""; notice: dialog.changedHere("notes"); errorText: (form.shownProblems["notes"] || ""); onChanged: (text) => form.set("notes", text) }
            }
        }
        Rectangle {
            id: pinned
            objectName: "employeePinnedFooter"
            // Over the scrolling fields, at the bottom of the dialog.
            parent: formScroll
            anchors.bottom: parent.bottom
            width: parent.width
            height: pinnedColumn.implicitHeight
            color: Theme.background
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            // A line over the footer while fields scroll under it.
            Rectangle { width: parent.width; height: 1; color: Theme.divider; visible: formScroll.contentHeight > formScroll.height + 0.5 }
            Column {
                id: pinnedColumn
                width: parent.width
                leftPadding: 24
                rightPadding: 24
                topPadding: 16
                bottomPadding: 24
                spacing: 16
                // Saved elsewhere since the dialog was filled: said before anything
                // is overwritten, the keyboard left on Save for the next press.
                DashFieldError {
                    objectName: "employee-changed-elsewhere"
                    width: parent.width - 48
                    leads: false
                    error: form.changedElsewhere
                }
                // The footer: signing the phone out at the start, cancel and save at
                // the end; on a phone-sized window the buttons follow one another.
                Flow {
                    id: footer
                    width: parent.width - 48
                    spacing: 8
                    readonly property bool phone: Theme.isPhone(Window.window ? Window.window.width : width)
                    DashButton {
                        id: revokeButton
                        objectName: "employeeRevoke"
                        visible: form.canRevoke
                        variant: Kit.Outline
                        text: Tr.lang.t("kelmo.revokePhoneShort")
                        onClicked: revoke.open()
                    }
                    Item {
                        visible: !footer.phone
                        width: Math.max(0, footer.width - (revokeButton.visible ? revokeButton.width + 8 : 0) - cancelButton.width - saveButton.width - 16)
                        height: 1
                    }
                    DashButton { id: cancelButton; objectName: "employeeCancel"; variant: Kit.Ghost; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                    DashButton {
                        id: saveButton
                        objectName: "employeeSave"
                        text: Tr.lang.t("common.save")
                        loading: form.saving
                        enabled: !form.saving
                        onClicked: form.save(false)
                    }
                }
            }
        }
    }
}
