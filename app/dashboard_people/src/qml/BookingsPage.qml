import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// One service day of the branch in scope: four figures, the bookings still
// waiting for a table, and the day as a list (status filter, row actions) or
// as a timeline of tables. The day bar moves between days; the page reads the
// day again every 30 seconds and remembers its date, view and filter.
DashPageScaffold {
    id: page
    objectName: "bookingsPage"
    followsAddress: true
    property var shell: null
    readonly property string location: shell ? shell.location : ""
    readonly property bool rtl: bookings.rightToLeft
    title: Tr.lang.t("bookings.title")
    subtitle: Tr.lang.t("bookings.description")

    BookingsPageModel {
        id: bookings
        onOpenBooking: (id) => page.openDialog(id)
    }

    // A booking named by the address ("date" and "booking", as the customer
    // sheet links here) opens once; both leave the address again.
    onLocationChanged: {
        if (!shell || location.length === 0) return
        const date = bookings.queryOf(location, "date")
        const booking = bookings.queryOf(location, "booking")
        if (date.length === 0 && booking.length === 0) return
        bookings.followLink(date, booking)
        Qt.callLater(() => { if (page.shell) page.shell.navigate(bookings.locationWithout(page.location, ["date", "booking"])) })
    }

    Timer {
        interval: 30000; repeat: true; running: bookings.hasBranch && !bookings.refused
        onTriggered: bookings.tick()
    }
    Connections {
        target: Qt.application
        function onStateChanged() { if (Qt.application.state === Qt.ApplicationActive) bookings.tick() }
    }

    // The booking dialog: a new booking on the shown day, or the booking given.
    function openDialog(id) {
        if (!bookings.hasBranch || bookings.refused || bookingDialog.opened) return
        bookingDialog.show(id, bookings.date)
    }
    BookingDialog { id: bookingDialog }
    // A guest's customer sheet, read only: the bookings page changes no customer.
    CustomerSheet { id: customerSheet; shell: page.shell; readOnly: true }
    BookingSettingsDialog { id: settingsDialog }

    actions: Component {
        Row {
            spacing: 8
            visible: bookings.hasBranch && !bookings.refused
            DashExportButton {
                objectName: "bookings-export"
                enabled: bookings.hasBookings
                loading: bookings.exporting
                label: Tr.lang.t("common.export")
                onExcel: bookings.exportDay()
            }
            DashButton {
                objectName: "bookings-settings"
                variant: Kit.Outline
                icon.name: "settings-2"
                text: Tr.lang.t("bookings.settings")
                onHoveredChanged: if (hovered) bookings.warmSettings()
                onClicked: settingsDialog.open()
            }
            DashButton {
                objectName: "bookings-new"
                icon.name: "plus"
                text: Tr.lang.t("bookings.new")
                onHoveredChanged: if (hovered) bookings.warmNew()
                onClicked: page.openDialog("")
            }
        }
    }

    Item {
        width: parent ? parent.width : 0
        height: !bookings.hasBranch ? noBranch.height : (bookings.refused ? refusedState.height : body.height)

        BranchRequiredState {
            id: noBranch
            objectName: "bookings-pick-branch"
            visible: !bookings.hasBranch
            width: parent.width
            icon: "calendar-clock"
            titleKey: "bookings.pickBranch"
        }

        // Bookings are not part of this person's access: said so, rather than read.
        DashRefusedState {
            id: refusedState
            objectName: "bookings-refused"
            visible: bookings.hasBranch && bookings.refused
            width: parent.width
            icon: "lock"
            title: Tr.lang.t("bookings.title")
            message: Tr.lang.t("bookings.noAccess")
        }

        // The day, made once the page has a branch whose bookings it may read, then kept.
        DashLater {
            id: body
            visible: bookings.hasBranch && !bookings.refused
            width: parent.width
            ahead: false
            now: bookings.hasBranch && !bookings.refused
            sourceComponent: Column {
                spacing: 16

                // The day bar: previous, the date, next, back to today; the view at the end.
                Flow {
                    objectName: "bookings-day-bar"
                    width: parent.width
                    spacing: 8
                    Row {
                        spacing: 4
                        DashIconButton {
                            objectName: "bookings-prev-day"
                            icon.name: page.rtl ? "chevron-right" : "chevron-left"
                            variant: Kit.Outline
                            label: Tr.lang.t("common.previous")
                            // Named with the day it goes to, as the month arrows are.
                            semanticLabel: Kit.lang.text("grid.fieldOf", { label: label, name: KitLogic.formatDate(bookings.dayBefore, Kit.language) })
                            onHoveredChanged: if (hovered) bookings.warmDay(bookings.dayBefore)
                            onClicked: bookings.previousDay()
                        }
                        DashDateField {
                            objectName: "bookings-date"
                            width: 184
                            value: bookings.date
                            today: bookings.today
                            semanticLabel: Tr.lang.t("bookings.date")
                            onChanged: (day) => bookings.date = day
                        }
                        DashIconButton {
                            objectName: "bookings-next-day"
                            icon.name: page.rtl ? "chevron-left" : "chevron-right"
                            variant: Kit.Outline
                            label: Tr.lang.t("common.next")
                            semanticLabel: Kit.lang.text("grid.fieldOf", { label: label, name: KitLogic.formatDate(bookings.dayNext, Kit.language) })
                            onHoveredChanged: if (hovered) bookings.warmDay(bookings.dayNext)
                            onClicked: bookings.nextDay()
                        }
                        DashButton {
                            objectName: "bookings-today"
                            visible: bookings.date !== bookings.today
                            variant: Kit.Ghost
                            size: Kit.Compact
                            text: Tr.lang.t("bookings.today")
                            onHoveredChanged: if (hovered) bookings.warmDay(bookings.today)
                            onClicked: bookings.goToday()
                        }
                    }
                    DashSegmentedControl {
                        objectName: "bookings-view"
                        semanticLabel: Tr.lang.t("bookings.viewSwitch")
                        options: [{ value: "list", label: Tr.lang.t("bookings.viewList") },
                                  { value: "timeline", label: Tr.lang.t("bookings.viewTimeline") }]
                        value: bookings.view
                        onChanged: (v) => bookings.view = v
                    }
                }

                BookingNotice {
                    objectName: "bookings-online-off"
                    visible: bookings.onlineOff
                    width: parent.width
                    icon: "calendar-clock"
                    title: Tr.lang.t("bookings.onlineOffTitle")
                    Text {
                        width: parent.width
                        text: Tr.lang.t("bookings.onlineOffBody")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.small; color: Theme.textSecondary
                    }
                }

                Grid {
                    id: figures
                    objectName: "bookings-figures"
                    width: parent.width
                    columns: width >= 1024 ? 4 : (width >= 640 ? 2 : 1)
                    spacing: 12
                    Repeater {
                        model: bookings.stats
                        delegate: DashStatCard {
                            required property var modelData
                            objectName: "bookings-" + modelData.key
                            width: (figures.width - figures.spacing * (figures.columns - 1)) / figures.columns
                            label: modelData.label
                            icon: modelData.icon
                            value: modelData.value
                            format: Kit.Number
                            tone: modelData.tone
                            loading: modelData.loading
                            refused: bookings.readRefused
                            failed: modelData.failed === true && !bookings.readRefused
                        }
                    }
                }

                BookingNotice {
                    objectName: "bookings-needs-table"
                    visible: bookings.unplaced.length > 0
                    width: parent.width
                    icon: "alert-triangle"
                    warning: true
                    title: Tr.lang.t("bookings.needsTableTitle", "", { count: bookings.unplaced.length }, bookings.unplaced.length)
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: bookings.unplaced
                            delegate: DashButton {
                                required property var modelData
                                objectName: "needs-table-" + modelData.id
                                variant: Kit.Outline
                                size: Kit.Compact
                                text: modelData.label
                                onClicked: page.openDialog(modelData.id)
                            }
                        }
                    }
                }

                BookingsList {
                    objectName: "bookings-list"
                    visible: bookings.view === "list"
                    width: parent.width
                    model: bookings
                    onOpen: (id) => page.openDialog(id)
                    onCreate: page.openDialog("")
                    onOpenCustomer: (id) => { if (!customerSheet.opened) customerSheet.show(id) }
                }

                // The timeline is made the first time it is chosen, and kept.
                DashLater {
                    id: timelineView
                    ahead: false
                    now: bookings.view === "timeline"
                    visible: bookings.view === "timeline"
                    width: parent.width
                    sourceComponent: BookingsTimeline {
                        objectName: "bookings-timeline-view"
                        model: bookings
                        onOpen: (id) => page.openDialog(id)
                    }
                }
            }
        }
    }
}
