import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// The day as a list: the status filter over a table of the day's bookings
// (fifty a page); a row's menu offers what its status allows. Seating and
// completing run at once; a no-show or a cancellation asks first.
Column {
    id: list
    property var model
    signal open(string id)
    signal create()
    // A guest's name opens their customer sheet when the booking has a customer.
    signal openCustomer(string id)
    spacing: 12

    DashSegmentedControl {
        objectName: "bookings-filter"
        semanticLabel: Tr.lang.t("common.status")
        options: list.model ? list.model.filters : []
        value: list.model ? list.model.filter : "active"
        onChanged: (v) => list.model.filter = v
    }

    DashDataTable {
        id: table
        objectName: "bookings-table"
        width: list.width
        source: list.model.rows
        rowKeyRole: "id"
        rowsPressable: true
        hideColumnsMenu: true
        pageSize: 50
        loading: !list.model.dayLoaded
        error: list.model.dayError
        retrying: list.model.dayLoading
        canRetry: true
        // An empty day offers a new booking; a filter that hides every booking only says so.
        emptyTitle: list.model.hasBookings ? Tr.lang.t("bookings.emptyFilter") : Tr.lang.t("bookings.emptyDay")
        emptyMessage: list.model.hasBookings ? "" : Tr.lang.t("bookings.emptyHint")
        emptyIcon: "calendar-clock"
        emptyAction: list.model.hasBookings ? null : newAction
        rowLabel: (record) => Tr.lang.t("named.of", "", { label: record.guest || "", name: record.time || "" })
        cellViews: ({ time: timeCell, guest: guestCell, tables: tablesCell, status: statusCell })
        columns: [
            { id: "time", label: Tr.lang.t("bookings.time"), numeric: true, align: "start", flex: 1, minWidth: 120 },
            { id: "guest", label: Tr.lang.t("bookings.guest"), flex: 3, minWidth: 240, phoneRole: "title" },
            { id: "party", label: Tr.lang.t("bookings.party"), numeric: true, align: "end", flex: 1, minWidth: 80 },
            { id: "tables", label: Tr.lang.t("bookings.tables"), flex: 2, minWidth: 120 },
            { id: "status", role: "statusLabel", label: Tr.lang.t("common.status"), flex: 1, minWidth: 120 }
        ]
        trailingWidth: 60
        trailing: Component {
            Item {
                readonly property var record: parent ? table.state_.rowAt(parent.row) : ({})
                DashIconButton {
                    id: more
                    objectName: "booking-actions-" + record.id
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    icon.name: "more-horizontal"
                    variant: Kit.Ghost
                    label: Tr.lang.t("common.actions")
                    // A guest may book more than once a day: the time tells the bookings apart.
                    semanticLabel: Tr.lang.t("named.actions", "", { name: Tr.lang.t("named.of", "", { label: record.guest || "", name: record.time || "" }) })
                    // It opens a menu shared by the rows: it says it opens one, shut until it does.
                    expandable: true
                    onClicked: { menu.bookingId = record.id; menu.items = list.model.actionsFor(record.id); menu.anchor = more; menu.open() }
                }
            }
        }
        onRowTapped: (row, record) => { if (record.active) list.open(record.id) }
        // What the dialog of an active booking reads, read ahead while the row is pointed at.
        onRowIntent: (row, record) => { if (record.active) list.model.warmBooking(record.id) }
        onRetry: list.model.retry()
    }

    Component {
        id: newAction
        DashButton {
            objectName: "bookings-empty-new"
            variant: Kit.Primary
            icon.name: "plus"
            text: Tr.lang.t("bookings.new")
            onHoveredChanged: if (hovered) list.model.warmNew()
            onClicked: list.create()
        }
    }

    // The start time, and under it until when the table is held.
    Component {
        id: timeCell
        Item {
            id: timeBox
            readonly property var rec: parent && parent.record ? parent.record : ({})
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 2
                Text {
                    width: parent.width
                    text: Kit.lang.dashFigure(timeBox.rec.time || "")
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.font("monoMedium", Theme.mono.pixelSize)
                    color: Theme.textPrimary
                }
                Text {
                    objectName: "booking-until-" + (timeBox.rec.id || "")
                    width: parent.width
                    text: timeBox.rec.until || ""
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.small
                    color: Theme.textSecondary
                }
            }
        }
    }

    // The tables, or a warning while the booking still needs one.
    Component {
        id: tablesCell
        Item {
            id: tablesBox
            readonly property var rec: parent && parent.record ? parent.record : ({})
            DashStatusPill {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                visible: tablesBox.rec.needsTable === true
                objectName: "booking-needs-table-" + (tablesBox.rec.id || "")
                label: Tr.lang.t("bookings.needsTable")
                tone: Theme.Warning
                compact: true
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                visible: tablesBox.rec.needsTable !== true
                text: tablesBox.rec.tables || ""
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.body
                color: Theme.textPrimary
            }
        }
    }

    Component {
        id: statusCell
        Item {
            id: statusBox
            readonly property var rec: parent && parent.record ? parent.record : ({})
            BookingStatusPill {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                objectName: "booking-status-" + (statusBox.rec.id || "")
                status: statusBox.rec.status || ""
                compact: true
            }
        }
    }

    // The guest: the name (a link to the customer's sheet when there is one),
    // then the phone and the notes on one muted line.
    Component {
        id: guestCell
        Item {
            id: guestBox
            readonly property var rec: parent && parent.record ? parent.record : ({})
            readonly property bool linked: (rec.customerId || "").length > 0 && list.model.canViewCustomers
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                spacing: 2
                // The name, then whether the guest booked online and whether they are late or due.
                Row {
                    width: parent.width
                    spacing: 8
                    Text {
                        id: guestName
                        objectName: "booking-guest-" + (guestBox.rec.id || "")
                        width: Math.min(implicitWidth, guestBox.width - guestMarks.width - (guestMarks.width > 0 ? 8 : 0))
                        text: guestBox.rec.guest || ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.bodyStrong
                        color: guestBox.linked ? Theme.accent : Theme.textPrimary
                        // Only for a guest it opens: a name that opens nothing reads as its text.
                        DashPressable {
                            id: guestLink
                            objectName: "booking-customer-" + (guestBox.rec.id || "")
                            anchors.fill: parent
                            visible: guestBox.linked
                            enabled: guestBox.linked
                            semanticLabel: guestName.text
                            onClicked: list.openCustomer(guestBox.rec.customerId)
                        }
                    }
                    Row {
                        id: guestMarks
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        DashBadge {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: guestBox.rec.online === true
                            objectName: "booking-online-" + (guestBox.rec.id || "")
                            label: Tr.lang.t("bookings.online")
                        }
                        DashStatusPill {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: guestBox.rec.late === true || guestBox.rec.dueNow === true
                            objectName: (guestBox.rec.late ? "booking-late-" : "booking-due-") + (guestBox.rec.id || "")
                            label: guestBox.rec.late ? Tr.lang.t("bookings.late") : Tr.lang.t("bookings.dueNow")
                            icon: guestBox.rec.late ? "" : "calendar-clock"
                            tone: Theme.Warning
                            compact: true
                        }
                    }
                }
                Row {
                    width: parent.width
                    spacing: 4
                    visible: (guestBox.rec.phone || "").length > 0 || (guestBox.rec.notes || "").length > 0
                    DashIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: (guestBox.rec.phone || "").length > 0
                        name: "phone"
                        size: 12
                        color: Theme.textSecondary
                    }
                    Text {
                        id: guestPhone
                        visible: (guestBox.rec.phone || "").length > 0
                        text: guestBox.rec.phone || ""
                        textFormat: Text.PlainText
                        font.family: Theme.mono.family; font.pixelSize: Theme.small.pixelSize
                        color: Theme.textSecondary
                        LayoutMirroring.enabled: false
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        visible: (guestBox.rec.notes || "").length > 0
                        width: Math.max(0, parent.width - (guestPhone.visible ? guestPhone.width + 24 : 0))
                        objectName: "booking-note-" + (guestBox.rec.id || "")
                        text: guestBox.rec.noteLine || ""
                        horizontalAlignment: Text.AlignLeft
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.small; color: Theme.textSecondary
                    }
                }
            }
        }
    }

    DashMenu {
        id: menu
        property string bookingId
        panelWidth: 224
        onTriggered: (i) => {
            const action = items[i].action
            if (action === "edit") list.open(bookingId)
            // Seat and complete act at once; a no-show or a cancel asks first.
            else if (action === "seat") list.model.seat(bookingId)
            else if (action === "complete") list.model.complete(bookingId)
            else if (action === "noShow" || action === "cancel") {
                confirm.action = action
                confirm.bookingId = bookingId
                confirm.open()
            }
        }
    }

    DashConfirmDialog {
        id: confirm
        objectName: "bookings-confirm"
        property string action
        property string bookingId
        readonly property string guest: list.model ? list.model.guestName(bookingId) : ""
        title: action === "noShow" ? Tr.lang.t("bookings.noShowTitle", "", { name: guest })
                                   : Tr.lang.t("bookings.cancelTitle", "", { name: guest })
        message: action === "noShow" ? Tr.lang.t("bookings.noShowBody") : Tr.lang.t("bookings.cancelBody")
        confirmLabel: action === "noShow" ? Tr.lang.t("bookings.noShow") : Tr.lang.t("bookings.cancelBooking")
        destructive: true
        onAnswered: (yes) => {
            if (!yes) return
            if (action === "noShow") list.model.noShow(bookingId)
            else list.model.cancel(bookingId)
        }
    }
}
