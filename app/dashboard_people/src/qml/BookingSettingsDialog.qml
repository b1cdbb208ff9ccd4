import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// The booking rules of the branch in scope: online bookings, the weekly
// hours, the numbers, the days without bookings. Cancel drops the changes.
DashDialog {
    id: dialog
    objectName: "bookingSettingsDialog"
    maxWidth: 672

    BookingSettingsModel {
        id: form
        onSaved: dialog.finish(true)
    }

    readonly property bool wide: (Window.width || 1280) >= 640
    readonly property real inner: Math.min(dialog.maxWidth, (Window.width || 1280) - 32) - 48

    // The body is made the first time this opens, and kept: the pages that
    // hold it are opened far more often than it is.
    onAboutToShow: bodyLoader.active = true
    contentItem: Loader {
        id: bodyLoader
        active: false
        sourceComponent: Flickable {
            implicitHeight: Math.min(column.implicitHeight, (Window.height || 900) - 96)
            contentHeight: column.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                padding: 24
                spacing: 24
                width: dialog.inner + 48

                Column {
                    width: dialog.inner
                    spacing: 4
                    Text { id: dialogTitle; width: parent.width - 32; wrapMode: Text.Wrap; text: Tr.lang.t("bookings.settingsTitle"); font: Theme.paneTitle; color: Theme.textPrimary }
                    // The dialog is named by this heading for a screen reader.
                    Binding { target: dialog; property: "title"; value: dialogTitle.text }
                    Text {
                        width: parent.width; wrapMode: Text.Wrap
                        text: Tr.lang.t("bookings.settingsHint"); font: Theme.small; color: Theme.textMuted
                    }
                }

                DashErrorState {
                    visible: !form.loaded && form.loadError.length > 0
                    width: dialog.inner
                    message: form.loadError
                    retryLabel: Tr.lang.t("common.retry")
                    canRetry: true
                    retrying: form.loading
                    onRetry: form.retry()
                }
                Text {
                    visible: !form.loaded && form.loadError.length === 0
                    text: Tr.lang.t("common.loading")
                    font: Theme.small; color: Theme.textMuted
                }

                Repeater {
                    model: form.loaded ? [["enabled", "enabledHint"], ["require_otp", "requireOtpHint"]] : []
                    delegate: Rectangle {
                        required property var modelData
                        width: dialog.inner
                        height: toggle.implicitHeight + 24
                        radius: 8
                        color: Theme.surfaceSunken
                        DashSwitchField {
                            id: toggle
                            objectName: "settings-" + modelData[0]
                            x: 12; y: 12; width: parent.width - 24
                            title: Tr.lang.t(modelData[0] === "enabled" ? "bookings.enabled" : "bookings.requireOtp")
                            description: Tr.lang.t("bookings." + modelData[1])
                            value: modelData[0] === "enabled" ? form.enabled : form.requireOtp
                            onChanged: (on) => form.setFlag(modelData[0], on)
                        }
                    }
                }

                Column {
                    visible: form.loaded
                    width: dialog.inner
                    spacing: 8
                    Text { text: Tr.lang.t("bookings.hours"); font: Theme.bodyMedium; color: Theme.textPrimary }
                    Rectangle {
                        width: parent.width
                        height: hoursColumn.implicitHeight
                        radius: 8
                        color: Theme.transparent
                        border.color: Theme.border
                        Column {
                            id: hoursColumn
                            width: parent.width
                            // By count: a typed time changes its day's values,
                            // not the days, so the box typed in (and its focus) stays.
                            Repeater {
                                model: form.hours.length
                                delegate: Item {
                                    id: hourRow
                                    required property int index
                                    readonly property var modelData: form.hours[index] || ({ dow: index, name: "", open: false, opens: "", closes: "" })
                                    objectName: "settings-hours-" + modelData.dow
                                    width: hoursColumn.width
                                    height: 52
                                    Rectangle {
                                        visible: hourRow.modelData.dow < 6
                                        anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.border
                                    }
                                    Row {
                                        x: 12; anchors.verticalCenter: parent.verticalCenter
                                        spacing: 8
                                        DashCheckbox {
                                            anchors.verticalCenter: parent.verticalCenter
                                            value: hourRow.modelData.open
                                            Accessible.name: hourRow.modelData.name
                                            onChanged: (on) => form.setDayOpen(hourRow.modelData.dow, on)
                                        }
                                        Text {
                                            width: 96; elide: Text.ElideRight
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: hourRow.modelData.name; font: Theme.body; color: Theme.textPrimary
                                            textFormat: Text.PlainText
                                        }
                                        Text {
                                            visible: !hourRow.modelData.open
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: Tr.lang.t("bookings.closed"); font: Theme.body; color: Theme.textMuted
                                        }
                                        Row {
                                            visible: hourRow.modelData.open
                                            spacing: 6
                                            LayoutMirroring.enabled: false
                                            DashTextInput {
                                                objectName: "hours-open"
                                                width: 80
                                                placeholder: "12:00"
                                                textDirection: Kit.LeftToRight
                                                semanticLabel: hourRow.modelData.name + " 12:00"
                                                value: hourRow.modelData.opens
                                                onEdited: (text) => form.setDayTimes(hourRow.modelData.dow, text, hourRow.modelData.closes)
                                            }
                                            Text { anchors.verticalCenter: parent.verticalCenter; text: "\u2013"; color: Theme.textSecondary }
                                            DashTextInput {
                                                objectName: "hours-close"
                                                width: 80
                                                placeholder: "23:00"
                                                textDirection: Kit.LeftToRight
                                                semanticLabel: hourRow.modelData.name + " 23:00"
                                                value: hourRow.modelData.closes
                                                onEdited: (text) => form.setDayTimes(hourRow.modelData.dow, hourRow.modelData.opens, text)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Text {
                        width: parent.width; wrapMode: Text.Wrap
                        text: Tr.lang.t("bookings.hoursHint"); font: Theme.small; color: Theme.textMuted
                    }
                }

                Grid {
                    id: numbers
                    visible: form.loaded
                    columns: dialog.wide ? 2 : 1
                    spacing: 16
                    readonly property real cell: dialog.wide ? (dialog.inner - 16) / 2 : dialog.inner
                    Column {
                        width: numbers.cell
                        spacing: 6
                        Text { text: Tr.lang.t("bookings.slot"); font: Theme.bodyMedium; color: Theme.textPrimary }
                        DashSegmentedControl {
                            objectName: "settings-slot_minutes"
                            semanticLabel: Tr.lang.t("bookings.slot")
                            options: [{ value: 15, label: "15" }, { value: 30, label: "30" }, { value: 60, label: "60" }]
                            value: form.slotMinutes
                            onChanged: (v) => form.setSlot(v)
                        }
                    }
                    Repeater {
                        model: form.numberFields
                        delegate: DashTextField {
                            required property var modelData
                            objectName: "settings-" + modelData.key
                            width: numbers.cell
                            label: modelData.label
                            description: modelData.hint
                            value: form.numbers[modelData.key] || ""
                            errorText: form.numberErrors[modelData.key] || ""
                            inputMethodHints: Qt.ImhDigitsOnly
                            reader: Kit.DashParseNumber
                            onChanged: (text) => form.setNumber(modelData.key, text)
                        }
                    }
                }

                Column {
                    visible: form.loaded
                    width: dialog.inner
                    spacing: 8
                    Text { text: Tr.lang.t("bookings.blackouts"); font: Theme.bodyMedium; color: Theme.textPrimary }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: form.blackouts
                            delegate: Rectangle {
                                required property string modelData
                                objectName: "blackout-" + modelData
                                height: 28
                                width: chipRow.implicitWidth + 12
                                radius: 14
                                color: Theme.transparent
                                border.color: Theme.border
                                Row {
                                    id: chipRow
                                    x: 8; anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Text { anchors.verticalCenter: parent.verticalCenter; text: modelData; font: Theme.font("mono", Theme.small.pixelSize); color: Theme.textPrimary; textFormat: Text.PlainText }
                                    DashIconButton {
                                        anchors.verticalCenter: parent.verticalCenter
                                        icon.name: "x"; iconSize: 12; variant: Kit.Ghost
                                        label: Tr.lang.t("common.remove")
                                        onClicked: form.removeBlackout(modelData)
                                    }
                                }
                            }
                        }
                        DashDateField {
                            objectName: "settings-blackout-date"
                            width: 184
                            value: form.pickedDate
                            placeholder: Tr.lang.t("bookings.addBlackout")
                            semanticLabel: Tr.lang.t("bookings.addBlackout")
                            today: form.today
                            noPast: true
                            onChanged: (day) => form.pickedDate = day
                        }
                        DashButton {
                            objectName: "settings-blackout-add"
                            variant: Kit.Outline
                            size: Kit.Compact
                            enabled: form.canAddBlackout
                            text: Tr.lang.t("common.add")
                            onClicked: form.addBlackout()
                        }
                    }
                    Text {
                        width: parent.width; wrapMode: Text.Wrap
                        text: Tr.lang.t("bookings.blackoutsHint"); font: Theme.small; color: Theme.textMuted
                    }
                }

                DashActionRow {
                    width: dialog.inner
                    DashButton {
                        objectName: "settings-cancel"
                        variant: Kit.Outline
                        text: Tr.lang.t("common.cancel")
                        onClicked: dialog.close()
                    }
                    DashButton {
                        objectName: "settings-save"
                        text: Tr.lang.t("common.save")
                        enabled: form.canSave
                        loading: form.busy
                        onClicked: form.save()
                    }
                }
            }
        }
    }
}
