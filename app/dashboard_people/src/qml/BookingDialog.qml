import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// A new booking on the shown day, or one booking edited: day and party, a
// start from the offered times or typed, the guest, section, duration and
// notes, then the tables (chosen by the service or ticked by hand).
DashDialog {
    id: dialog
    objectName: "bookingDialog"
    maxWidth: 672

    function show(bookingId, date) {
        form.open(bookingId, date)
        open()
    }
    // What a field says while its value is one someone else saved after the
    // dialog opened.
    function changedHere(key) { return form.changedHere.indexOf(key) >= 0 ? Tr.lang.t("forms.changedHere") : "" }

    BookingDialogModel {
        id: form
        onDone: dialog.finish(true)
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
                spacing: 16
                width: dialog.inner + 48

                Text {
                    id: dialogTitle
                    wrapMode: Text.Wrap
                    width: dialog.inner - 32
                    text: form.isEdit ? Tr.lang.t("bookings.editTitle") : Tr.lang.t("bookings.newTitle")
                    font: Theme.paneTitle; color: Theme.textPrimary
                }
                // The dialog is named by this heading for a screen reader.
                Binding { target: dialog; property: "title"; value: dialogTitle.text }
                Text {
                    width: dialog.inner
                    wrapMode: Text.Wrap
                    text: form.isEdit ? Tr.lang.t("bookings.editHint") : Tr.lang.t("bookings.newHint")
                    font: Theme.small; color: Theme.textMuted
                }

                Grid {
                    columns: dialog.wide ? 2 : 1
                    spacing: 16
                    DashDateFormField {
                        objectName: "booking-date"
                        width: dialog.wide ? (dialog.inner - 16) / 2 : dialog.inner
                        label: Tr.lang.t("bookings.date")
                        value: form.day
                        today: form.today
                        disablePast: !form.isEdit
                        onChanged: (day) => form.day = day
                    }
                    DashTextField {
                        objectName: "booking-party"
                        width: dialog.wide ? (dialog.inner - 16) / 2 : dialog.inner
                        label: Tr.lang.t("bookings.party")
                        value: form.party
                        notice: dialog.changedHere("party")
                        errorText: form.partyError
                        inputMethodHints: Qt.ImhDigitsOnly
                        reader: Kit.DashParseNumber
                        onChanged: (text) => form.party = text
                    }
                }

                // The time: the offered starts, or a typed one.
                Column {
                    width: dialog.inner
                    spacing: 8
                    Row {
                        spacing: 8
                        Text { text: Tr.lang.t("bookings.time"); font: Theme.bodyMedium; color: Theme.textPrimary }
                        PalvoSpinner { objectName: "booking-slots-busy"; visible: form.slotsLoading; size: 14; color: Theme.textMuted }
                    }
                    Grid {
                        id: slotGrid
                        visible: form.showSlotGrid
                        // The offered times are one choice: a group of radio buttons named as the time.
                        Accessible.role: Accessible.Grouping
                        Accessible.name: Tr.lang.t("bookings.time")
                        width: parent.width
                        columns: dialog.wide ? 6 : 4
                        spacing: 6
                        Repeater {
                            // One button for each offered time, kept while the times offered stay
                            // the same: a choice changes what each says, not the buttons themselves.
                            model: form.slotKeys
                            delegate: DashPressable {
                                id: slot
                                required property int index
                                readonly property var at: form.slotList[index] || ({})
                                objectName: at.key || ""
                                width: (slotGrid.width - slotGrid.spacing * (slotGrid.columns - 1)) / slotGrid.columns
                                height: 44
                                selected: at.selected === true
                                readerRole: Accessible.RadioButton
                                announceChecked: true
                                checked: at.selected === true
                                semanticLabel: at.full ? at.time + ", " + at.fullText : (at.time || "")
                                onClicked: form.chooseSlot(at.iso)
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 6
                                    color: slot.at.selected ? Theme.primary
                                         : (slot.hovered ? Theme.alpha(Theme.primary, 0.06) : Theme.transparent)
                                    border.width: slot.at.selected || slot.at.full ? 0 : 1
                                    border.color: Theme.border
                                }
                                // A full time has a dashed edge.
                                DashDashedFrame {
                                    visible: slot.at.full === true && !slot.at.selected
                                    anchors.fill: parent
                                    radius: 6
                                    color: Theme.alpha(Theme.textMuted, 0.6)
                                }
                                Text {
                                    anchors.centerIn: parent
                                    text: slot.at.time || ""
                                    textFormat: Text.PlainText
                                    font: Theme.mono
                                    color: slot.at.selected ? Theme.onPrimary
                                         : slot.at.full ? Theme.alpha(Theme.textMuted, 0.6) : Theme.textPrimary
                                }
                            }
                        }
                    }
                    Text {
                        visible: !form.showSlotGrid
                        text: Tr.lang.t("bookings.noSlots")
                        font: Theme.small; color: Theme.textMuted
                    }
                    // A typed time that is no time is told here, under the time row.
                    DashFormField {
                        objectName: "booking-time-field"
                        width: parent.width
                        error: form.timeError
                        notice: dialog.changedHere("startsAt")
                        description: Tr.lang.t("bookings.customTimeHint")
                        Flow {
                            width: parent.width
                            spacing: 8
                            DashTextInput {
                                objectName: "booking-custom-time"
                                width: 112
                                placeholder: "19:30"
                                textDirection: Kit.LeftToRight
                                value: form.customTime
                                semanticLabel: Tr.lang.t("bookings.customTime")
                                framedInvalid: form.timeError.length > 0
                                onEdited: (text) => form.customTime = text
                            }
                            DashButton {
                                objectName: "booking-use-time"
                                variant: Kit.Outline
                                size: Kit.Compact
                                text: Tr.lang.t("bookings.useTime")
                                onClicked: form.useCustomTime()
                            }
                            Text {
                                objectName: "booking-chosen-time"
                                visible: form.chosenText.length > 0
                                height: 32
                                verticalAlignment: Text.AlignVCenter
                                text: form.chosenText
                                textFormat: Text.PlainText
                                font: Theme.small; color: Theme.textSecondary
                                // Read with the dialog: the time taken, and that it is off the offered ones;
                                // said as it is set ("Use time" leaves the keyboard where it was).
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                DashLiveRegion { text: parent.text }
                            }
                        }
                    }
                    Row {
                        visible: form.slotFullWarning
                        spacing: 6
                        DashIcon { name: "alert-triangle"; size: 14; color: Theme.colors.toneForeground(Theme.Warning) }
                        Text {
                            width: dialog.inner - 20
                            wrapMode: Text.Wrap
                            text: Tr.lang.t("bookings.slotFullHint")
                            font: Theme.small; color: Theme.colors.toneForeground(Theme.Warning)
                        }
                    }
                }

                Grid {
                    columns: dialog.wide ? 2 : 1
                    spacing: 16
                    DashTextField {
                        objectName: "booking-name"
                        width: dialog.wide ? (dialog.inner - 16) / 2 : dialog.inner
                        label: Tr.lang.t("bookings.guestName")
                        value: form.name
                        notice: dialog.changedHere("name")
                        errorText: form.nameError
                        onChanged: (text) => form.name = text
                    }
                    DashTextField {
                        objectName: "booking-phone"
                        width: dialog.wide ? (dialog.inner - 16) / 2 : dialog.inner
                        label: Tr.lang.t("bookings.phone")
                        hint: Tr.lang.t("bookings.phoneHint")
                        value: form.phone
                        notice: dialog.changedHere("phone")
                        errorText: form.phoneError
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        textDirection: Kit.LeftToRight
                        onChanged: (text) => form.phone = text
                    }
                    DashSelectField {
                        objectName: "booking-section"
                        width: dialog.wide ? (dialog.inner - 16) / 2 : dialog.inner
                        label: Tr.lang.t("bookings.section")
                        placeholder: Tr.lang.t("bookings.anySection")
                        searchable: true
                        options: form.sections
                        value: form.sectionId
                        notice: dialog.changedHere("section")
                        onChanged: (value) => form.sectionId = value || ""
                        onIntent: (value) => form.warmSection(value || "")
                    }
                    DashTextField {
                        objectName: "booking-duration"
                        width: dialog.wide ? (dialog.inner - 16) / 2 : dialog.inner
                        label: Tr.lang.t("bookings.duration")
                        placeholder: form.durationHint
                        value: form.duration
                        notice: dialog.changedHere("duration")
                        errorText: form.durationError
                        inputMethodHints: Qt.ImhDigitsOnly
                        reader: Kit.DashParseNumber
                        onChanged: (text) => form.duration = text
                    }
                }

                DashTextAreaField {
                    objectName: "booking-notes"
                    width: dialog.inner
                    label: Tr.lang.t("bookings.notes")
                    placeholder: Tr.lang.t("bookings.notesPlaceholder")
                    value: form.notes
                    notice: dialog.changedHere("notes")
                    onChanged: (text) => form.notes = text
                }

                // The tables.
                Rectangle {
                    width: dialog.inner
                    height: tablesBox.implicitHeight + 24
                    radius: 8
                    color: Theme.transparent
                    border.color: Theme.border
                    Column {
                        id: tablesBox
                        x: 12; y: 12
                        width: parent.width - 24
                        spacing: 12
                        // The tables the booking stands at, said to have changed as one.
                        DashFormField {
                            width: parent.width
                            notice: dialog.changedHere("tables")
                            Column {
                                width: parent.width
                                spacing: 12
                                DashSwitchField {
                                    objectName: "booking-manual-tables"
                                    width: parent.width
                                    title: Tr.lang.t("bookings.chooseTables")
                                    description: form.autoHint
                                    value: form.manualTables
                                    onChanged: (on) => form.manualTables = on
                                }
                                // The seats the tables ticked give, said as a table is ticked.
                                DashLiveRegion { text: form.manualTables ? form.autoHint : "" }
                                Grid {
                                    id: tableGrid
                                    visible: form.manualTables
                                    width: parent.width
                                    columns: dialog.wide ? 5 : 3
                                    spacing: 6
                                    Repeater {
                                        model: form.manualTables ? form.tables : []
                                        delegate: DashPressable {
                                            id: tick
                                            required property var modelData
                                            objectName: "booking-table-" + modelData.id
                                            width: (tableGrid.width - tableGrid.spacing * (tableGrid.columns - 1)) / tableGrid.columns
                                            height: 44
                                            semanticLabel: modelData.label + " · " + modelData.seats
                                            // A box ticked or not: read as checked, as it shows.
                                            announceChecked: true
                                            checked: modelData.ticked
                                            onClicked: form.toggleTable(modelData.id, !modelData.ticked)
                                            Rectangle {
                                                anchors.fill: parent
                                                radius: 6
                                                color: tick.modelData.ticked ? Theme.alpha(Theme.primary, 0.05) : Theme.transparent
                                                border.color: tick.modelData.ticked ? Theme.primary : Theme.border
                                            }
                                            Row {
                                                x: 8
                                                anchors.verticalCenter: parent.verticalCenter
                                                spacing: 6
                                                DashCheckboxFace { anchors.verticalCenter: parent.verticalCenter; on: tick.modelData.ticked }
                                                Text { anchors.verticalCenter: parent.verticalCenter; text: tick.modelData.label; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                                                Text { anchors.verticalCenter: parent.verticalCenter; text: tick.modelData.seats; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                        DashSwitchField {
                            objectName: "booking-force"
                            width: parent.width
                            title: Tr.lang.t("bookings.force")
                            description: Tr.lang.t("bookings.forceHint")
                            value: form.force
                            onChanged: (on) => form.force = on
                        }
                        DashSwitchField {
                            objectName: "booking-send-confirmation"
                            visible: !form.isEdit
                            width: parent.width
                            title: Tr.lang.t("bookings.sendConfirmation")
                            value: form.sendConfirmation
                            onChanged: (on) => form.sendConfirmation = on
                        }
                    }
                }

                DashFieldError {
                    objectName: "booking-error"
                    width: dialog.inner
                    error: form.formError
                }
                // Saved elsewhere since the dialog was filled: said before anything
                // is overwritten, the keyboard left on Save for the next press.
                DashFieldError {
                    objectName: "booking-changed-elsewhere"
                    width: dialog.inner
                    leads: false
                    error: form.changedElsewhere
                }

                DashActionRow {
                    width: dialog.inner
                    DashButton {
                        objectName: "booking-cancel"
                        variant: Kit.Outline
                        text: Tr.lang.t("common.cancel")
                        onClicked: dialog.close()
                    }
                    DashButton {
                        objectName: "booking-submit"
                        text: form.isEdit ? Tr.lang.t("common.save") : Tr.lang.t("bookings.confirmBooking")
                        loading: form.busy
                        enabled: form.ready
                        onClicked: form.submit()
                    }
                }
            }
        }
    }
}
