import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// One customer: who they are, four key figures, their details, saved
// addresses, bookings and recent orders. Text from the service is plain text.
DashSidePanel {
    id: sheet
    objectName: "customerSheet"
    // Named by the customer it shows, for a screen reader.
    title: sheet.shownName || Tr.lang.t("customers.customer")
    panelWidth: 672
    readonly property string customerId: model.customerId
    // Opened from another area: no edit, merge or erase.
    property bool readOnly: false
    // The shell that booking links navigate; none where the sheet stands alone.
    property var shell: null

    // The branch whose loyalty programme the membership is read under; none: the organisation's.
    property string branchId: ""

    // How an order chosen here is shown; none: over the current screen, in the
    // orders area's sheet without the void (the orders page passes its own, so
    // the order opens in its address).
    property var orderOpener: null

    function show(id) { model.customerId = id; open() }
    // A read-only sheet, opened over another screen, makes way for the order first.
    function openOrder(id) {
        if (sheet.readOnly) sheet.close()
        if (sheet.orderOpener) { sheet.orderOpener(id); return }
        orderSheets.source = modelSource.orderSheetView()
        if (!orderSheets.open(id)) modelSource.openOrder(id)
    }
    DashSheetOpener {
        id: orderSheets
        host: sheet.contentItem
        properties: ({ voidable: false, shell: sheet.shell })
    }

    // Without "customers.view" a user with loyalty access sees the member alone.
    readonly property bool memberOnly: !model.canView && model.canSeeMembers
    readonly property bool memberLoaded: model.member.balance !== undefined
    // The sheet's leading value: the customer record, else the member.
    readonly property bool leadLoaded: memberOnly ? memberLoaded : model.loaded
    readonly property string shownName: model.customer.name || model.member.name || ""

    CustomerSheetModel {
        id: model
        readOnly: sheet.readOnly
        branchId: sheet.branchId
        onErased: sheet.close()
    }

    component Muted: Text {
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        font: Theme.small; color: Theme.textMuted
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    // A value of the sheet's own, read as what it is and what it holds.
    component Valued: Text {
        property string what
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: Kit.lang.text("grid.fieldOf", { label: what, name: text })
    }

    // The body is made the first time the sheet opens, and kept: the pages
    // that hold a sheet are opened far more often than the sheet is.
    onAboutToShow: body.active = true
    contentItem: Loader {
        id: body
        active: false
        sourceComponent: PersonSurface {
            id: surface
            mode: sheet.surfaceScopeMode
            frameMarks: sheet.showClose
            name: sheet.shownName || Tr.lang.t("customers.customer")
            member: model.customer.member === true || (sheet.memberOnly && sheet.memberLoaded)
            phone: model.customer.phoneShown || model.member.phoneShown || ""
            onCloseRequested: sheet.close()

                DashEmptyState {
                    objectName: "customerLoadFailed"
                    visible: model.status === ViewModel.Error && !sheet.leadLoaded
                    width: parent.width
                    icon: "alert-triangle"
                    title: Tr.lang.t(sheet.memberOnly ? "loyalty.memberLoadFailed" : "customers.loadFailed")
                    message: model.errorText
                    DashButton {
                        variant: Kit.Outline
                        text: Tr.lang.t("common.retry")
                        loading: model.loading
                        onClicked: model.retry()
                    }
                }
                DashSkeleton {
                    visible: !sheet.leadLoaded && model.status !== ViewModel.Error
                    width: parent.width
                    height: 256
                    // Waiting reads as waiting: nothing of the customer is said until it has come.
                    Accessible.ignored: false
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Kit.lang.text("common.loading")
                }

                StatusNote {
                    visible: model.loaded && model.customer.resolvedFrom === true
                    width: parent.width
                    NoteText { text: Tr.lang.t("customers.resolvedFrom") }
                }

                StatGrid {
                    objectName: "customerStats"
                    visible: model.loaded
                    width: parent.width
                    cells: model.stats
                }
                NoteText {
                    objectName: "customerStatsNote"
                    visible: model.loaded && model.statsNote.length > 0
                    text: model.statsNote
                }

                // What the user may do to the customer.
                Flow {
                    objectName: "customerActions"
                    visible: model.loaded && (model.canEdit || model.canErase || (merge.allowed && !sheet.readOnly))
                    width: parent.width
                    spacing: 8
                    DashButton {
                        id: editButton
                        objectName: "customerEdit"
                        visible: model.canEdit
                        variant: Kit.Outline
                        size: Kit.Compact
                        icon.name: "pencil"
                        text: Tr.lang.t("common.edit")
                        onClicked: editDialog.show(model.customerId)
                    }
                    DashButton {
                        id: mergeButton
                        objectName: "customerMerge"
                        visible: merge.allowed && !sheet.readOnly
                        variant: Kit.Outline
                        size: Kit.Compact
                        icon.name: "git-merge"
                        text: Tr.lang.t("customers.mergeInto")
                        onIntent: merge.warm()
                        onClicked: merge.show(model.customerId, model.customer.name || "", model.customer.member === true,
                                               model.customer.phone || "", model.customer.ordersCount !== undefined ? model.customer.ordersCount : -1)
                    }
                    DashButton {
                        id: eraseButton
                        objectName: "customerErase"
                        visible: model.canErase
                        variant: Kit.OutlineDanger
                        size: Kit.Compact
                        icon.name: "eraser"
                        text: Tr.lang.t("customers.erase")
                        loading: model.erasing
                        enabled: !model.erasing
                        onClicked: eraseConfirm.open()
                    }
                }

                // Details.
                PeopleSection {
                    visible: model.loaded
                    width: parent.width
                    title: Tr.lang.t("customers.details")
                    RuledBox {
                        width: parent.width
                        // Read as one: each detail after its label. A reader that says what a sheet
                        // holds as it opens passes over words as short as one detail ("Language:
                        // English") said alone.
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelSource.identity.map(row => Kit.lang.text("common.captioned", { label: row.label, value: row.value }))
                                                             .join(Kit.lang.text("common.listSeparator"))
                        Repeater {
                            model: modelSource.identity
                            Item {
                                required property var modelData
                                width: parent ? parent.width : 0
                                height: 44
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.left: parent.left
                                    anchors.leftMargin: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: modelData.label
                                    font: Theme.body; color: Theme.textMuted
                                }
                                Text {
                                    anchors.right: parent.right
                                    anchors.rightMargin: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: modelData.mono && modelData.given ? "\u2066" + modelData.value + "\u2069" : modelData.value
                                    textFormat: Text.PlainText
                                    font: modelData.mono && modelData.given ? Theme.mono : Theme.body
                                    color: modelData.given ? Theme.textPrimary : Theme.textMuted
                                }
                            }
                        }
                    }
                    Muted { text: Tr.lang.t("customers.marketingNote") }
                    StatusNote {
                        visible: (model.customer.notes || "").length > 0
                        width: parent.width
                        // Read as one: what it is, then the notes.
                        Accessible.role: Accessible.StaticText
                        Accessible.name: Kit.lang.text("grid.fieldOf", { label: Tr.lang.t("customers.notes"), name: model.customer.notes || "" })
                        Muted { text: Tr.lang.t("customers.notes"); Accessible.ignored: true }
                        NoteText { text: model.customer.notes || ""; Accessible.ignored: true }
                    }
                    Muted {
                        visible: (model.customer.mergedFrom || "").length > 0
                        text: model.customer.mergedFrom || ""
                    }
                }

                // Loyalty membership.
                PeopleSection {
                    objectName: "customerLoyalty"
                    visible: model.memberShown && (model.loaded || (sheet.memberOnly && sheet.memberLoaded))
                    width: parent.width
                    title: Tr.lang.t("customers.loyalty")
                    DashEmptyState {
                        objectName: "memberLoadFailed"
                        visible: model.memberError.length > 0 && !sheet.memberLoaded
                        width: parent.width
                        icon: "alert-triangle"
                        title: Tr.lang.t("loyalty.memberLoadFailed")
                        message: model.memberError
                        DashButton {
                            objectName: "memberRetry"
                            variant: Kit.Outline
                            text: Tr.lang.t("common.retry")
                            loading: model.memberLoading
                            enabled: !model.memberLoading
                            onClicked: model.retryMember()
                        }
                    }
                    DashSkeleton {
                        visible: model.memberError.length === 0 && !sheet.memberLoaded
                        width: parent.width
                        height: 160
                    }
                    MemberSection {
                        visible: sheet.memberLoaded
                        width: parent.width
                        source: modelSource
                        memberName: sheet.shownName
                        onAdjustRequested: adjust.show(sheet.customerId, sheet.shownName, model.member.balanceCount || 0,
                                                       model.member.visits === true, sheet.branchId)
                        onWalletRequested: sheet.openWalletPass()
                        onLeaveRequested: leave.show(sheet.customerId, sheet.shownName)
                        onOrderIntent: (id) => modelSource.warmOrder(id)
                        onOrderRequested: (id) => sheet.openOrder(id)
                    }
                }

                // Saved addresses.
                PeopleSection {
                    objectName: "customerAddresses"
                    visible: model.loaded && model.canViewAddresses
                    width: parent.width
                    title: Tr.lang.t("customers.addresses.title")
                    InlineFailure {
                        visible: model.addressesError.length > 0
                        width: parent.width
                        message: model.addressesError
                        busy: model.addressesLoading
                        onRetry: model.retryAddresses()
                    }
                    DashSkeleton {
                        visible: !model.addressesLoaded && model.addressesError.length === 0
                        width: parent.width
                        height: 80
                        Accessible.ignored: false
                        Accessible.role: Accessible.StaticText
                        Accessible.name: Kit.lang.text("common.loading")
                    }
                    DashedNote {
                        visible: model.addressesLoaded && model.addresses.length === 0
                        width: parent.width
                        text: Tr.lang.t("customers.addresses.empty")
                    }
                    RuledBox {
                        visible: model.addressesLoaded && model.addresses.length > 0
                        width: parent.width
                        Repeater {
                            model: modelSource.addresses
                            Item {
                                required property var modelData
                                objectName: "customer-address-" + modelData.id
                                width: parent ? parent.width : 0
                                height: addressText.implicitHeight + 24
                                // Anchored, not placed by x, so the row starts on the right in Arabic.
                                DashIcon { anchors.left: parent.left; anchors.leftMargin: 12; y: 14; name: "map-pin"; size: 16; color: Theme.textMuted }
                                Column {
                                    id: addressText
                                    anchors.left: parent.left; anchors.leftMargin: 40; y: 12
                                    width: parent.width - 52
                                    spacing: 2
                                    // The address read as one line: its parts of two words alone
                                    // ("Street address", "Used once") are ones a screen reader
                                    // passes over as the sheet opens.
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: [modelData.title, modelData.channel, modelData.line, modelData.notes,
                                                      modelData.used, modelData.lastUsed].filter(part => part.length > 0)
                                                     .join(Kit.lang.text("common.listSeparator"))
                                    Flow {
                                        width: parent.width
                                        spacing: 8
                                        // The title's width from its own advance: read from its implicit
                                        // width, a wrapping text loops (it lays out again at each width).
                                        Text { width: Math.min(Math.ceil(titleFont.advanceWidth(text)), parent.width); wrapMode: Text.Wrap; text: modelData.title; textFormat: Text.PlainText; font: titleFont.font; color: Theme.textPrimary; Accessible.ignored: true }
                                        Text { textFormat: Text.PlainText; visible: modelData.channel.length > 0; height: parent.children[0].height; verticalAlignment: Text.AlignVCenter; text: modelData.channel; font: Theme.small; color: Theme.textMuted; Accessible.ignored: true }
                                        FontMetrics { id: titleFont; font: Theme.bodyStrong }
                                    }
                                    Text { visible: modelData.line.length > 0; width: parent.width; wrapMode: Text.Wrap; text: modelData.line; textFormat: Text.PlainText; font: Theme.body; color: Theme.textMuted; Accessible.ignored: true }
                                    Muted { visible: modelData.notes.length > 0; text: modelData.notes; Accessible.ignored: true }
                                    Muted { text: modelData.used; Accessible.ignored: true }
                                    Muted { text: modelData.lastUsed; Accessible.ignored: true }
                                }
                            }
                        }
                    }
                }

                // Bookings.
                PeopleSection {
                    objectName: "customerBookings"
                    visible: model.loaded
                    width: parent.width
                    title: Tr.lang.t("customers.bookings.title")
                    InlineFailure {
                        visible: model.bookingsError.length > 0
                        width: parent.width
                        message: model.bookingsError
                        busy: model.bookingsLoading
                        onRetry: model.retryBookings()
                    }
                    DashSkeleton {
                        visible: !model.bookingsLoaded && model.bookingsError.length === 0
                        width: parent.width
                        height: 80
                        Accessible.ignored: false
                        Accessible.role: Accessible.StaticText
                        Accessible.name: Kit.lang.text("common.loading")
                    }
                    DashedNote {
                        visible: model.bookingsLoaded && model.bookings.length === 0 && model.bookingsError.length === 0
                        width: parent.width
                        text: Tr.lang.t("customers.bookings.empty")
                    }
                    RuledBox {
                        visible: model.bookings.length > 0
                        width: parent.width
                        Repeater {
                            model: modelSource.bookings
                            Item {
                                required property var modelData
                                objectName: "customer-booking-" + modelData.id
                                width: parent ? parent.width : 0
                                height: Math.max(56, bookingText.implicitHeight + 16)
                                DashIcon { anchors.left: parent.left; anchors.leftMargin: 12; anchors.verticalCenter: parent.verticalCenter; name: "calendar-clock"; size: 16; color: Theme.textMuted }
                                Column {
                                    id: bookingText
                                    anchors.left: parent.left; anchors.leftMargin: 40
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 52 - statusPill.width - 12
                                    // Opens the booking on the bookings page, where the user may read bookings.
                                    LinkText {
                                        objectName: "customer-booking-open"
                                        anchors.left: parent.left
                                        visible: modelData.link === true && sheet.shell !== null
                                        label: modelData.starts
                                        medium: true
                                        onActivated: { const to = modelData.location; sheet.close(); sheet.shell.navigate(to) }
                                    }
                                    Text {
                                        visible: !(modelData.link === true && sheet.shell !== null)
                                        anchors.left: parent.left
                                        text: modelData.starts
                                        textFormat: Text.PlainText
                                        font: Theme.bodyMedium; color: Theme.textPrimary
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                    }
                                    Text { width: parent.width; elide: Text.ElideRight; text: modelData.detail; textFormat: Text.PlainText; font: Theme.body; color: Theme.textMuted; Accessible.role: Accessible.StaticText; Accessible.name: text }
                                }
                                BookingStatusPill {
                                    id: statusPill
                                    anchors.right: parent.right
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    status: modelData.status
                                    compact: true
                                }
                            }
                        }
                    }
                    DashButton {
                        objectName: "customerBookingsMore"
                        visible: model.moreBookings
                        variant: Kit.Outline
                        size: Kit.Compact
                        loading: model.bookingsLoading
                        text: Tr.lang.t("customers.bookings.more")
                        onIntent: model.warmMoreBookings()
                        onClicked: model.loadMoreBookings()
                    }
                }

                // Recent orders: a table on wider windows, a block per order on phones.
                PeopleSection {
                    id: recentOrders
                    objectName: "customerOrders"
                    visible: model.loaded
                    width: parent.width
                    title: Tr.lang.t("customers.recentOrders")
                    readonly property bool phone: Theme.isPhone(Window.window ? Window.window.width : width)
                    // The reference, the total and the date fit their contents (a figure is
                    // never cut); branch and status share the rest.
                    function longest(key) {
                        let best = ""
                        for (const o of modelSource.orders) {
                            const v = key === "total" ? Kit.lang.dashFigure(o.total) : (o[key] || "")
                            if (v.length > best.length) best = v
                        }
                        return best
                    }
                    TextMetrics { id: refMetrics; font.family: Theme.mono.family; font.pixelSize: 14; text: "\u2066" + recentOrders.longest("ref") + "\u2069" }
                    TextMetrics { id: totalMetrics; font.family: Theme.mono.family; font.pixelSize: 14; text: recentOrders.longest("total") }
                    TextMetrics { id: dateMetrics; font: Theme.small; text: recentOrders.longest("date") }
                    readonly property real refWidth: Math.max(104, Math.ceil(refMetrics.advanceWidth) + 2)
                    readonly property real totalWidth: Math.max(112, Math.ceil(totalMetrics.advanceWidth) + 2)
                    readonly property real dateWidth: Math.max(132, Math.ceil(dateMetrics.advanceWidth) + 2)
                    readonly property real shareWidth: Math.max(80, (width - 24 - refWidth - totalWidth - dateWidth - 48) / 2)
                    DashEmptyState {
                        visible: model.orders.length === 0
                        width: parent.width
                        icon: "receipt"
                        title: Tr.lang.t("customers.noOrders")
                    }
                    RuledBox {
                        visible: model.orders.length > 0
                        width: parent.width
                        Row {
                            objectName: "ordersHeader"
                            visible: !recentOrders.phone
                            x: 12
                            height: visible ? 36 : 0
                            spacing: 12
                            Repeater {
                                model: [["customers.order", recentOrders.refWidth, false], ["customers.branch", recentOrders.shareWidth, false],
                                        ["common.status", recentOrders.shareWidth, false], ["common.total", recentOrders.totalWidth, true],
                                        ["common.date", recentOrders.dateWidth, true]]
                                Text {
                                    required property var modelData
                                    width: modelData[1]
                                    height: 36
                                    verticalAlignment: Text.AlignVCenter
                                    horizontalAlignment: modelData[2] ? Text.AlignRight : Text.AlignLeft
                                    text: Tr.lang.t(modelData[0]).toUpperCase()
                                    font: Theme.tableHeader; color: Theme.textMuted
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                        Repeater {
                            model: modelSource.orders
                            Item {
                                id: orderRow
                                required property var modelData
                                objectName: "customer-order-" + modelData.id
                                width: parent ? parent.width : 0
                                height: recentOrders.phone ? orderBlock.implicitHeight : 44
                                Row {
                                    visible: !recentOrders.phone
                                    x: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 12
                                    // The order read as one line, each part with its caption: a part of
                                    // two words alone ("Status, Completed") is one a screen reader passes
                                    // over as the sheet opens. An order that opens is a link of its own too.
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: sheet.orderLine(orderRow.modelData)
                                    Item {
                                        width: recentOrders.refWidth
                                        height: 44
                                        LinkText {
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: orderRow.modelData.openable
                                            label: orderRow.modelData.ref
                                            mono: true
                                            onIntent: modelSource.warmOrder(orderRow.modelData.id)
                                            onActivated: sheet.openOrder(orderRow.modelData.id)
                                        }
                                        // An order of a branch not the person's is named, not opened.
                                        Text {
                                            objectName: "customerOrderRef"
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: parent.width
                                            visible: !orderRow.modelData.openable
                                            text: "\u2066" + orderRow.modelData.ref + "\u2069"
                                            textFormat: Text.PlainText; font.family: Theme.mono.family; font.pixelSize: 14
                                            color: Theme.textPrimary; elide: Text.ElideRight
                                            Accessible.ignored: true
                                        }
                                    }
                                    Valued { what: Tr.lang.t("customers.branch"); Accessible.ignored: true; anchors.verticalCenter: parent.verticalCenter; width: recentOrders.shareWidth; text: orderRow.modelData.branch; font: Theme.body; color: Theme.textPrimary; elide: Text.ElideRight }
                                    Valued { what: Tr.lang.t("common.status"); Accessible.ignored: true; anchors.verticalCenter: parent.verticalCenter; width: recentOrders.shareWidth; text: orderRow.modelData.status; font: Theme.body; color: Theme.textPrimary; elide: Text.ElideRight }
                                    Valued { what: Tr.lang.t("common.total"); Accessible.ignored: true; anchors.verticalCenter: parent.verticalCenter; width: recentOrders.totalWidth; horizontalAlignment: Text.AlignRight; text: Kit.lang.dashFigure(orderRow.modelData.total); font.family: Theme.mono.family; font.pixelSize: 14; color: Theme.textPrimary }
                                    Valued { what: Tr.lang.t("common.date"); Accessible.ignored: true; anchors.verticalCenter: parent.verticalCenter; width: recentOrders.dateWidth; horizontalAlignment: Text.AlignRight; text: orderRow.modelData.date; font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight }
                                }
                                Column {
                                    id: orderBlock
                                    visible: recentOrders.phone
                                    x: 12
                                    width: parent.width - 24
                                    topPadding: 4; bottomPadding: 12
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: sheet.orderLine(orderRow.modelData)
                                    Item {
                                        width: parent.width
                                        height: 44
                                        LinkText {
                                            anchors.left: parent.left
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: orderRow.modelData.openable
                                            label: orderRow.modelData.ref
                                            mono: true
                                            onIntent: modelSource.warmOrder(orderRow.modelData.id)
                                            onActivated: sheet.openOrder(orderRow.modelData.id)
                                        }
                                        Text {
                                            objectName: "customerOrderRef"
                                            anchors.left: parent.left
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: !orderRow.modelData.openable
                                            text: "\u2066" + orderRow.modelData.ref + "\u2069"
                                            textFormat: Text.PlainText; font.family: Theme.mono.family; font.pixelSize: 14
                                            color: Theme.textPrimary
                                            Accessible.ignored: true
                                        }
                                        Valued { what: Tr.lang.t("common.total"); Accessible.ignored: true; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: Kit.lang.dashFigure(orderRow.modelData.total); font.family: Theme.mono.family; font.pixelSize: 14; color: Theme.textPrimary }
                                    }
                                    Muted { text: orderRow.modelData.branch + " \u00B7 " + orderRow.modelData.status; Accessible.ignored: true }
                                    Muted { text: orderRow.modelData.date; Accessible.ignored: true }
                                }
                            }
                        }
                    }
                }
        }
    }
    // The wallet pass dialog is the loyalty settings' own (the same dialog as
    // on its members pane), made on first use; without that module the
    // button does nothing.
    property var walletPass: null
    function openWalletPass() { openWalletPassFor(sheet.customerId, sheet.shownName) }
    function openWalletPassFor(id, name) {
        if (!walletPass) {
            const made = Qt.createComponent("qrc:/qt/qml/Palvo/Settings/LoyaltyWalletPassDialog.qml")
            if (made.status !== Component.Ready) return
            walletPass = made.createObject(sheet.contentItem)
        }
        if (walletPass) walletPass.show(id, name)
    }
    // One of the recent orders as a reader hears it: its reference, then each of
    // its parts after its caption.
    function orderLine(order) {
        const part = (key, value) => Kit.lang.text("common.captioned", { label: Tr.lang.t(key), value: value })
        return [order.ref, part("customers.branch", order.branch), part("common.status", order.status),
                part("common.total", Kit.lang.dashFigure(order.total)), part("common.date", order.date)]
               .join(Kit.lang.text("common.listSeparator"))
    }
    // The view-model under a name the delegates' own `model` does not hide.
    readonly property alias modelSource: model
    PointsAdjustDialog { id: adjust }
    MergeDialog {
        id: merge
        onMergedInto: (id) => model.customerId = id
    }
    LeaveProgrammeDialog {
        id: leave
        // Without the customer record the sheet has nothing left to show.
        onClosedWith: (left) => { if (left === true && sheet.memberOnly) sheet.close() }
    }
    CustomerDialog { id: editDialog }
    DashConfirmDialog {
        id: eraseConfirm
        objectName: "customerEraseConfirm"
        title: Tr.lang.t("customers.eraseTitle", "", { name: model.customer.name || "" })
        message: Tr.lang.t("customers.eraseBody")
        confirmLabel: Tr.lang.t("customers.erase")
        cancelLabel: Tr.lang.t("customers.eraseKeep")
        destructive: true
        onAnswered: (yes) => { if (yes) model.erase() }
    }
}
