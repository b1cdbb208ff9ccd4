import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// One branch's booking rules: bookings on or off, the one-time code, the
// weekly hours, the numeric rules and the days without bookings.
DashDialog {
    id: dialog
    // Named by its heading for a screen reader.
    title: dialogTitle.text
    closeAction: () => dialog.finish(false)
    objectName: "bookingRulesDialog"
    property string branchId
    maxWidth: 672

    BookingRulesModel {
        id: form
        branchId: dialog.branchId
        onSaved: dialog.finish(true)
        onRefused: Qt.callLater(toMark.bring)
    }
    ScrollToMark { id: toMark; view: scroller }
    readonly property var days: ["bookings.days.sun", "bookings.days.mon", "bookings.days.tue", "bookings.days.wed",
                                 "bookings.days.thu", "bookings.days.fri", "bookings.days.sat"]
    readonly property var rules: [
        { key: "default_duration_minutes", label: "bookings.defaultDuration", hint: "" },
        { key: "min_party", label: "bookings.minParty", hint: "" },
        { key: "max_party", label: "bookings.maxParty", hint: "bookings.maxPartyHint" },
        { key: "lead_time_minutes", label: "bookings.leadTime", hint: "bookings.leadTimeHint" },
        { key: "horizon_days", label: "bookings.horizon", hint: "" },
        { key: "hold_minutes", label: "bookings.hold", hint: "bookings.holdHint" },
        { key: "auto_no_show_minutes", label: "bookings.autoNoShow", hint: "bookings.autoNoShowHint" },
        { key: "reminder_lead_minutes", label: "bookings.reminder", hint: "bookings.reminderHint" },
        { key: "max_covers_per_slot", label: "bookings.coversCap", hint: "bookings.coversCapHint" }]
    readonly property bool twoColumns: (Window.window ? Window.window.width : 1280) >= 640

    contentItem: Flickable {
        id: scroller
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
            Item {
                width: column.inner
                height: Math.max(heading.implicitHeight, closeButton.height)
                Column {
                    id: heading
                    width: parent.width - closeButton.width - 12
                    spacing: 4
                    Text { id: dialogTitle; width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("bookings.settingsTitle"); font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText; Accessible.role: Accessible.Heading; Accessible.name: text }
                    Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("bookings.settingsHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                }
                Item { id: closeButton; anchors.right: parent.right; width: 32; height: 32 }  // the dialog frame's close mark stands here
            }
            DashErrorState {
                objectName: "bookingLoadFailed"
                visible: !form.loaded && form.status === ViewModel.Error
                width: column.inner
                message: form.errorText
                canRetry: true
                onRetry: form.retry()
            }
            Text {
                visible: !form.loaded && form.status !== ViewModel.Error
                width: column.inner
                text: Tr.lang.t("common.loading")
                font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
            }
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
                Rectangle {
                    width: parent.width
                    height: hoursColumn.implicitHeight
                    radius: 12; color: "transparent"; border.width: 1; border.color: Theme.divider
                    Column {
                        id: hoursColumn
                        width: parent.width
                        Repeater {
                            model: 7
                            Item {
                                id: dayRow
                                required property int index
                                readonly property var day: form.hours[index]
                                readonly property string dayName: Tr.lang.t(dialog.days[index])
                                width: hoursColumn.width
                                height: 52
                                Rectangle { visible: dayRow.index < 6; anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                                Row {
                                    x: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 24
                                    spacing: 12
                                    DashCheckbox {
                                        objectName: "bookingDay-" + dayRow.index
                                        anchors.verticalCenter: parent.verticalCenter
                                        value: dayRow.day.on
                                        label: dayRow.dayName
                                        onChanged: (on) => form.setDay(dayRow.index, on)
                                    }
                                    Text { width: 112; anchors.verticalCenter: parent.verticalCenter; text: dayRow.dayName; elide: Text.ElideRight; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                                    Text { visible: !dayRow.day.on; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("bookings.closed"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                    // Times read left to right in either language.
                                    Row {
                                        visible: dayRow.day.on
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 8
                                        LayoutMirroring.enabled: false
                                        LayoutMirroring.childrenInherit: true
                                        DashTextInput {
                                            objectName: "bookingOpen-" + dayRow.index
                                            width: 96
                                            value: dayRow.day.open
                                            invalid: (form.errors["hours-" + dayRow.index + "-open"] || "").length > 0
                                            placeholder: "12:00"
                                            semanticLabel: dayRow.dayName + " 12:00"
                                            textDirection: Kit.LeftToRight
                                            onEdited: (t) => form.setDayTime(dayRow.index, false, t)
                                        }
                                        Text { anchors.verticalCenter: parent.verticalCenter; text: "–"; font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText }
                                        DashTextInput {
                                            objectName: "bookingClose-" + dayRow.index
                                            width: 96
                                            value: dayRow.day.close
                                            invalid: (form.errors["hours-" + dayRow.index + "-close"] || "").length > 0
                                            placeholder: "23:00"
                                            semanticLabel: dayRow.dayName + " 23:00"
                                            textDirection: Kit.LeftToRight
                                            onEdited: (t) => form.setDayTime(dayRow.index, true, t)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                // A time that is not hours and minutes: the marked boxes above say which.
                Text {
                    objectName: "bookingHoursError"
                    readonly property string message: {
                        for (let d = 0; d < 7; ++d) {
                            const m = form.errors["hours-" + d + "-open"] || form.errors["hours-" + d + "-close"]
                            if (m) return m
                        }
                        return ""
                    }
                    width: parent.width; wrapMode: Text.Wrap
                    text: message.length > 0 ? message : Tr.lang.t("bookings.hoursHint")
                    font: Theme.small; color: message.length > 0 ? Theme.errorText : Theme.textMuted; textFormat: Text.PlainText
                    Accessible.role: message.length > 0 ? Accessible.AlertMessage : Accessible.StaticText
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
                        DashTextField {
                            required property var modelData
                            objectName: "bookingRule-" + modelData.key
                            width: dialog.twoColumns ? (column.inner - 12) / 2 : column.inner
                            label: Tr.lang.t(modelData.label)
                            description: modelData.hint.length > 0 ? Tr.lang.t(modelData.hint) : ""
                            // The digits of the rule, at most six; what is no count of digits
                            // (2.5, -3) is said at the field and holds the save. Which counts a
                            // branch takes (a party of none, say) is the service's to judge.
                            value: form.numberTexts[modelData.key] || ""
                            errorText: form.errors[modelData.key] || ""
                            maxLength: 6
                            inputMethodHints: Qt.ImhDigitsOnly
                            reader: Kit.DashParseNumber
                            textDirection: Kit.LeftToRight
                            onChanged: (text) => form.setNumberText(modelData.key, text)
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
                                Text { anchors.verticalCenter: parent.verticalCenter; text: modelData; font: Theme.font("mono", 12); color: Theme.textPrimary; textFormat: Text.PlainText; LayoutMirroring.enabled: false }
                                DashIconButton { anchors.verticalCenter: parent.verticalCenter; icon.name: "x"; label: Tr.lang.t("common.remove"); onClicked: form.removeBlackout(modelData) }
                            }
                        }
                    }
                }
                Row {
                    width: parent.width
                    spacing: 8
                    DashDateField {
                        id: blackoutDate
                        objectName: "bookingBlackoutDate"
                        width: 200
                        placeholder: Tr.lang.t("bookings.addBlackout")
                        semanticLabel: Tr.lang.t("bookings.addBlackout")
                        today: form.today
                        noPast: true
                        onChanged: (day) => blackoutDate.value = day
                    }
                    DashButton {
                        objectName: "bookingAddBlackout"
                        variant: Kit.Outline
                        text: Tr.lang.t("common.add")
                        enabled: blackoutDate.value.length === 10 && form.blackouts.indexOf(blackoutDate.value) < 0
                        onClicked: { if (form.addBlackout(blackoutDate.value)) blackoutDate.value = "" }
                    }
                }
                Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("bookings.blackoutsHint"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
            }
            DashActionRow {
                width: column.inner
                DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: dialog.finish(false) }
                DashButton { objectName: "bookingSave"; text: Tr.lang.t("common.save"); enabled: form.loaded && !form.saving; loading: form.saving; onClicked: form.save() }
            }
        }
    }
}
