import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Files a staff request for an employee: a leave (whole or half days, with
// the pay question when it is approved as it is filed), a late arrival, an
// early departure, an excuse or a mission, with a reason.
TeamDialogFrame {
    id: dialog
    objectName: "newRequestDialog"
    maxWidth: 560

    function start() { nr.start(); open() }

    NewRequestDialogModel { id: nr; onFiled: dialog.close() }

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
                readonly property real half: (inner - 12) / 2
                readonly property string kind: nr.values.kind

                Text { id: dialogTitle; wrapMode: Text.Wrap; width: content.inner - 32; text: Tr.lang.t("staff.newRequest"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                // The dialog is named by this heading for a screen reader.
                Binding { target: dialog; property: "title"; value: dialogTitle.text }
                Text { width: content.inner; wrapMode: Text.Wrap; text: Tr.lang.t("staff.newRequestHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }

                DashSelectField {
                    objectName: "new-request-kind"
                    width: content.inner
                    label: Tr.lang.t("staff.kind")
                    options: nr.kindOptions
                    value: nr.values.kind
                    onChanged: (v) => nr.set("kind", v)
                }
                DashSelectField {
                    objectName: "new-request-employee"
                    width: content.inner
                    label: Tr.lang.t("staff.employee")
                    placeholder: Tr.lang.t("staff.pickEmployee")
                    searchable: true
                    options: nr.employeeOptions
                    value: nr.values.employee.length > 0 ? nr.values.employee : undefined
                    onChanged: (v) => nr.set("employee", v)
                }
                Rectangle {
                    visible: content.kind === "leave"
                    width: content.inner
                    height: leaveBox.implicitHeight + 24
                    radius: 10
                    color: Theme.transparent
                    border.width: 1
                    border.color: Theme.divider
                    Column {
                        id: leaveBox
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 8
                        DashSwitchField {
                            objectName: "new-request-half-day"
                            width: parent.width
                            title: Tr.lang.t("staff.halfDayToggle")
                            value: nr.values.half_day
                            onChanged: (on) => nr.set("half_day", on ? "true" : "false")
                        }
                        DashSegmentedControl {
                            visible: nr.values.half_day
                            semanticLabel: Tr.lang.t("staff.halfDayToggle")
                            options: [{ value: "first", label: Tr.lang.t("staff.firstHalf") }, { value: "second", label: Tr.lang.t("staff.secondHalf") }]
                            value: nr.values.half
                            onChanged: (v) => nr.set("half", v)
                        }
                        Text { visible: nr.needsPay; width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("staff.leavePayQuestion"); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                        DashSegmentedControl {
                            objectName: "new-request-pay"
                            visible: nr.needsPay
                            semanticLabel: Tr.lang.t("staff.leavePayQuestion")
                            options: [{ value: "paid", label: Tr.lang.t("staff.paid") }, { value: "unpaid", label: Tr.lang.t("staff.unpaid") }]
                            value: nr.values.pay
                            onChanged: (v) => nr.set("pay", v)
                        }
                        Text {
                            objectName: "new-request-pay-missing"
                            visible: nr.needsPay && nr.payMissing
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: Tr.lang.t("staff.payChoiceNeeded")
                            font: Theme.small
                            color: Theme.colors.toneForeground(Theme.Danger)
                            textFormat: Text.PlainText
                        }
                    }
                }
                DashTextField {
                    objectName: "new-request-title"
                    visible: content.kind === "mission"
                    width: content.inner
                    label: Tr.lang.t("staff.missionTitleOptional")
                    value: nr.values.title
                    errorText: nr.problems.title || ""
                    onChanged: (t) => nr.set("title", t)
                }
                Flow {
                    width: content.inner
                    spacing: 12
                    DashDateFormField {
                        objectName: "new-request-from"
                        width: content.half
                        label: nr.isSpan ? Tr.lang.t("staff.from") : Tr.lang.t("staff.date")
                        value: nr.values.from_date
                        today: nr.today
                        onChanged: (d) => nr.set("from_date", d)
                    }
                    DashDateFormField {
                        objectName: "new-request-to"
                        visible: nr.isSpan
                        width: content.half
                        label: Tr.lang.t("staff.to")
                        value: nr.values.to_date
                        today: nr.today
                        errorText: nr.problems.end_date || ""
                        onChanged: (d) => nr.set("to_date", d)
                    }
                    DashTimeFormField {
                        objectName: "new-request-from-time"
                        visible: nr.needsFrom
                        width: content.half
                        label: content.kind === "early_departure" ? Tr.lang.t("staff.leavingAt") : Tr.lang.t("staff.windowFrom")
                        value: nr.values.from_time
                        errorText: nr.problems.from_time || ""
                        onChanged: (t) => nr.set("from_time", t)
                    }
                    DashTimeFormField {
                        objectName: "new-request-to-time"
                        visible: nr.needsTo
                        width: content.half
                        label: content.kind === "late_arrival" ? Tr.lang.t("staff.arrivingBy") : Tr.lang.t("staff.windowTo")
                        value: nr.values.to_time
                        errorText: nr.problems.to_time || ""
                        onChanged: (t) => nr.set("to_time", t)
                    }
                }
                Text { visible: content.kind === "excuse"; width: content.inner; wrapMode: Text.Wrap; text: Tr.lang.t("staff.excuseMidnightHint"); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                DashTextField {
                    objectName: "new-request-reason"
                    width: content.inner
                    label: Tr.lang.t("staff.reason")
                    value: nr.values.reason
                    errorText: nr.problems.reason || ""
                    onChanged: (t) => nr.set("reason", t)
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    spacing: 8
                    DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.cancel"); onClicked: dialog.close() }
                    DashButton {
                        objectName: "new-request-save"
                        enabled: nr.canSave
                        loading: nr.saving
                        text: Tr.lang.t("common.save")
                        onClicked: nr.save()
                    }
                }
            }
        }
    }
}
