import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// One branch's booking rules: bookings on or off, the one-time code, the
// weekly hours, the numeric rules and the days without bookings.
DashDialog {
    id: dialog
    objectName: "bookingRulesDialog"
    property string branchId
    maxWidth: 640

    BookingRulesModel {
        id: form
        branchId: dialog.branchId
        onSaved: dialog.finish(true)
    }
    readonly property var days: ["bookings.days.sun", "bookings.days.mon", "bookings.days.tue", "bookings.days.wed",
                                 "bookings.days.thu", "bookings.days.fri", "bookings.days.sat"]
    readonly property var rules: [
        { key: "default_duration_minutes", label: "bookings.defaultDuration" },
        { key: "min_party", label: "bookings.minParty" },
        { key: "max_party", label: "bookings.maxParty" },
        { key: "lead_time_minutes", label: "bookings.leadTime" },
        { key: "horizon_days", label: "bookings.horizon" },
        { key: "hold_minutes", label: "bookings.hold" },
        { key: "auto_no_show_minutes", label: "bookings.autoNoShow" },
        { key: "reminder_lead_minutes", label: "bookings.reminder" },
        { key: "max_covers_per_slot", label: "bookings.coversCap" }]

    contentItem: Flickable {
        implicitHeight: Math.min(column.implicitHeight, (Window.height || 900) - 96)
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 16
            width: parent.width
            readonly property real inner: width - 48
            Text { width: column.inner; text: Tr.lang.t("bookings.rulesTitle"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText; Accessible.role: Accessible.Heading }
            DashSkeleton { visible: !form.loaded; width: column.inner; height: 160; radius: 12 }
            Column {
                visible: form.loaded
                width: column.inner
                spacing: 16
                LinksSwitchRow {
                    objectName: "bookingEnabled"
                    width: parent.width
                    title: Tr.lang.t("bookings.enabled"); description: Tr.lang.t("bookings.enabledHint")
                    value: form.enabled
                    onChanged: (on) => form.setSwitch("enabled", on)
                }
                LinksSwitchRow {
                    width: parent.width
                    title: Tr.lang.t("bookings.requireOtp"); description: Tr.lang.t("bookings.requireOtpHint")
                    value: form.requireOtp
                    onChanged: (on) => form.setSwitch("require_otp", on)
                }
                Text { width: parent.width; text: Tr.lang.t("bookings.hours"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                Repeater {
                    model: 7
                    Row {
                        id: dayRow
                        required property int index
                        readonly property var day: form.hours[index]
                        width: parent.width
                        spacing: 12
                        DashCheckbox {
                            objectName: "bookingDay-" + dayRow.index
                            anchors.verticalCenter: parent.verticalCenter
                            value: dayRow.day.on
                            label: Tr.lang.t(dialog.days[dayRow.index])
                            onChanged: (on) => form.setDay(dayRow.index, on)
                        }
                        Text { width: 96; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t(dialog.days[dayRow.index]); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                        DashTimeField { visible: dayRow.day.on; width: 140; value: dayRow.day.open; onChanged: (t) => form.setDayTime(dayRow.index, false, t) }
                        DashTimeField { visible: dayRow.day.on; width: 140; value: dayRow.day.close; onChanged: (t) => form.setDayTime(dayRow.index, true, t) }
                        Text { visible: !dayRow.day.on; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("bookings.closed"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    }
                }
                Text { width: parent.width; text: Tr.lang.t("bookings.slot"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                Flow {
                    width: parent.width
                    DashSegmentedControl {
                        objectName: "bookingSlot"
                        semanticLabel: Tr.lang.t("bookings.slot")
                        options: [{ value: 15, label: "15" }, { value: 30, label: "30" }, { value: 60, label: "60" }]
                        value: form.slot
                        onChanged: (v) => form.setSlot(v)
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: dialog.rules
                        DashNumberField {
                            required property var modelData
                            objectName: "bookingRule-" + modelData.key
                            width: (column.inner - 12) / 2
                            label: Tr.lang.t(modelData.label)
                            value: form.numbers[modelData.key]
                            min: 0; step: 1; decimals: 0
                            onChanged: (v) => form.setNumber(modelData.key, v)
                        }
                    }
                }
                Text { width: parent.width; text: Tr.lang.t("bookings.blackouts"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                Flow {
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: form.blackouts
                        Rectangle {
                            required property string modelData
                            height: 28; width: dateRow.implicitWidth + 16; radius: 14
                            color: Theme.alpha(Theme.surfaceSunken, 0.8)
                            Row {
                                id: dateRow
                                x: 8; anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                Text { anchors.verticalCenter: parent.verticalCenter; text: KitLogic.formatDate(modelData, Kit.language); font: Theme.small; color: Theme.textPrimary; textFormat: Text.PlainText }
                                DashIconButton { anchors.verticalCenter: parent.verticalCenter; icon.name: "x"; label: Tr.lang.t("common.delete"); onClicked: form.removeBlackout(modelData) }
                            }
                        }
                    }
                }
                Row {
                    width: parent.width
                    spacing: 8
                    DashDateField { id: blackoutDate; objectName: "bookingBlackoutDate"; width: 200; onChanged: (day) => blackoutDate.value = day }
                    DashButton {
                        variant: Kit.Outline
                        text: Tr.lang.t("common.add")
                        enabled: blackoutDate.value.length === 10 && form.blackouts.indexOf(blackoutDate.value) < 0
                        onClicked: form.addBlackout(blackoutDate.value)
                    }
                }
            }
            Row {
                spacing: 8
                layoutDirection: Qt.RightToLeft
                width: column.inner
                DashButton { objectName: "bookingSave"; text: Tr.lang.t("common.save"); enabled: form.loaded; loading: form.saving; onClicked: form.save() }
                DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.finish(false) }
            }
        }
    }
}
