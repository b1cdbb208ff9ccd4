import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Adds one person: someone who uses the staff app, someone without it, or a
// dashboard user made an employee. Messages show beside a control once it was
// changed; the button waits until nothing is missing.
TeamDialogFrame {
    id: dialog
    objectName: "addEmployeeDialog"
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    maxWidth: 448
    // Make-employee mode: the dashboard user to link, chosen before opening.
    property alias forUser: form.forUser

    AddEmployeeModel { id: form; onSaved: dialog.close() }

    // The title with its close mark above, the buttons below, and the form
    // scrolling between them: the buttons stay in sight however tall the form.
    contentItem: Item {
        id: panel
        // The overlay is outside the page: the dialog mirrors itself in Arabic.
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        implicitHeight: header.y + header.height + 14 + Math.min(content.implicitHeight, 720) + footer.height

        Row {
            id: header
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 8
            Column {
                width: parent.width - 48
                spacing: 4
                Text { id: dialogTitle; objectName: "addEmployeeTitle"; width: parent.width; text: Tr.lang.t(form.forUser.length > 0 ? "kelmo.makeEmployee" : "kelmo.addEmployee"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.kindHint_" + form.kind); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
            }
            Item { width: 32; height: 32 }  // the dialog frame's close mark stands here
        }

        Flickable {
            id: body
            objectName: "addEmployeeBody"
            y: header.y + header.height + 14
            width: parent.width
            height: Math.max(0, panel.height - y - footer.height)
            contentHeight: content.implicitHeight
            clip: true
            Column {
                id: content
                width: parent.width
                leftPadding: 24
                rightPadding: 24
                bottomPadding: 8
                spacing: 14
                readonly property real inner: width - 48
                DashFormField {
                    visible: form.forUser.length === 0
                    width: content.inner
                    label: Tr.lang.t("kelmo.employeeKind")
                    DashSegmentedControl {
                        objectName: "addEmployeeKind"
                        expand: true
                        width: parent.width
                        value: form.kind
                        options: [{ value: "app", label: Tr.lang.t("kelmo.kind_app") },
                                  { value: "manual", label: Tr.lang.t("kelmo.kind_manual") },
                                  { value: "linked", label: Tr.lang.t("kelmo.kind_linked") }]
                        onChanged: (value) => form.kind = value
                    }
                }
                DashSelectField {
                    visible: form.kind === "linked"
                    objectName: "addEmployeeUser"
                    width: content.inner
                    label: Tr.lang.t("kelmo.palvoUser")
                    placeholder: Tr.lang.t("kelmo.pickUser")
                    options: form.userOptions
                    value: form.userId.length > 0 ? form.userId : undefined
                    errorText: (form.shownProblems["user"] || "")
                    enabled: form.forUser.length === 0
                    description: form.userNote
                    onChanged: (value) => form.userId = value
                }
                DashTextField {
                    visible: form.kind !== "linked"
                    objectName: "addEmployeeName"
                    width: content.inner
                    label: Tr.lang.t("staff.name")
                    value: form.name
                    errorText: (form.shownProblems["name"] || "")
                    onChanged: (text) => form.name = text
                }
                TeamPhoneField {
                    objectName: "addEmployeePhone"
                    width: content.inner
                    label: Tr.lang.t("kelmo.whatsapp")
                    value: form.phone
                    formError: (form.shownProblems["phone"] || "")
                    note: form.kind === "manual" ? Tr.lang.t("kelmo.phoneOptional") : ""
                    onChanged: (text) => form.phone = text
                }
                DashCheckboxField {
                    visible: form.kind === "linked"
                    width: content.inner
                    title: Tr.lang.t("kelmo.appAccessLabel")
                    value: form.appAccess
                    onChanged: (on) => form.appAccess = on
                }
                DashFormField {
                    objectName: "addEmployeeBranches"
                    width: content.inner
                    label: Tr.lang.t("kelmo.branches")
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
                // Side by side on a wide window, stacked on a narrow one.
                Grid {
                    id: jobAndHire
                    readonly property bool wide: (content.Window.window ? content.Window.window.width : 640) >= 640
                    objectName: "addEmployeeJobAndHire"
                    width: content.inner
                    columns: wide ? 2 : 1
                    columnSpacing: 12
                    rowSpacing: 14
                    DashTextField {
                        objectName: "addEmployeeJobTitle"
                        width: jobAndHire.wide ? (parent.width - 12) / 2 : parent.width
                        label: Tr.lang.t("kelmo.jobTitle")
                        value: form.jobTitle
                        errorText: (form.shownProblems["jobTitle"] || "")
                        onChanged: (text) => form.jobTitle = text
                    }
                    DashFormField {
                        width: jobAndHire.wide ? (parent.width - 12) / 2 : parent.width
                        label: Tr.lang.t("staff.hireDate")
                        TeamDateField {
                            objectName: "addEmployeeHireDate"
                            width: parent.width
                            semanticLabel: Tr.lang.t("staff.hireDate")
                            today: form.today.length > 0 ? form.today : KitLogic.today()
                            value: form.hireDate
                            onChanged: (day) => form.hireDate = day
                        }
                    }
                }
                TeamSalaryCalculator {
                    visible: form.canSetPay
                    objectName: "addEmployeeSalary"
                    width: content.inner
                    label: Tr.lang.t("kelmo.salaryEgp")
                    value: form.salary
                    // A new hire's first pay starts today until a hire date is chosen.
                    hireDate: form.hireDate.length > 0 ? form.hireDate : form.today
                    error: (form.shownProblems["salary"] || "")
                    note: form.salary.trim().length === 0 ? Tr.lang.t("kelmo.salaryEmptyHint") : ""
                    onChanged: (text) => form.salary = text
                }
                Rectangle {
                    visible: !form.canSetPay
                    width: content.inner
                    height: noPay.implicitHeight + 20
                    radius: 8
                    color: Theme.surfaceSunken
                    Text { id: noPay; x: 10; y: 10; width: parent.width - 20; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.salaryNoAccessHint"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                }
                DashSelectField {
                    objectName: "addEmployeeGender"
                    width: content.inner
                    label: Tr.lang.t("kelmo.gender")
                    placeholder: Tr.lang.t("kelmo.notSet")
                    options: [{ value: "m", label: Tr.lang.t("kelmo.gender_m") }, { value: "f", label: Tr.lang.t("kelmo.gender_f") }]
                    value: form.gender.length > 0 ? form.gender : undefined
                    onChanged: (value) => form.gender = value
                }
            }
        }

        Column {
            id: footer
            anchors.bottom: parent.bottom
            width: parent.width
            topPadding: 12
            bottomPadding: 24
            leftPadding: 24
            rightPadding: 24
            spacing: 12
            Text {
                objectName: "addEmployeeNeeds"
                visible: form.needs.length > 0
                width: content.inner
                wrapMode: Text.Wrap
                text: form.needs
                font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                // Announced as it changes, as the kit's other live notices are: what Add still waits for.
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                DashLiveRegion { text: parent.Accessible.name }
            }
            DashActionRow {
                width: content.inner
                DashButton { objectName: "addEmployeeCancel"; variant: Kit.Ghost; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                DashButton {
                    objectName: "addEmployeeSave"
                    text: Tr.lang.t(form.forUser.length > 0 ? "kelmo.makeEmployee" : "kelmo.addEmployee")
                    enabled: form.ready
                    loading: form.saving
                    onClicked: form.save()
                }
            }
        }
    }
}
