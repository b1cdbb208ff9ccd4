import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Sell
import Palvo.Scaffold
import Palvo.People

// One customer: who they are, four key figures, their details, saved
// addresses, bookings and recent orders. Text from the service is plain text.
DashSidePanel {
    id: sheet
    objectName: "customerSheet"
    panelWidth: 672
    readonly property string customerId: model.customerId
    // Opened from another area: no edit, merge or erase.
    property bool readOnly: false
    // The shell that booking links navigate; none where the sheet stands alone.
    property var shell: null

    function show(id) { model.customerId = id; open() }

    // Without "customers.view" a user with loyalty access sees the member alone.
    readonly property bool memberOnly: !model.canView && model.canSeeMembers
    readonly property bool memberLoaded: model.member.balance !== undefined
    // The sheet's leading value: the customer record, else the member.
    readonly property bool leadLoaded: memberOnly ? memberLoaded : model.loaded
    readonly property string shownName: model.customer.name || model.member.name || ""

    CustomerSheetModel {
        id: model
        readOnly: sheet.readOnly
        onErased: sheet.close()
    }

    component SectionTitle: Text {
        width: parent ? parent.width : 0
        font: Theme.sectionTitle; color: Theme.textPrimary
        textFormat: Text.PlainText
    }
    component Muted: Text {
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        font: Theme.small; color: Theme.textMuted
        textFormat: Text.PlainText
    }
    component Ruled: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: Theme.divider
    }

    contentItem: Flickable {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        contentHeight: body.implicitHeight + 48
        clip: true
        Column {
            id: body
            x: 24; y: 24
            width: parent.width - 48
            spacing: 24

            // Header: name, member pill, phone and the close button.
            Item {
                width: parent.width
                height: Math.max(head.height, 32)
                Column {
                    id: head
                    anchors.left: parent.left
                    width: parent.width - 48
                    spacing: 4
                    Row {
                        width: parent.width
                        spacing: 8
                        Text {
                            objectName: "customerName"
                            text: sheet.shownName || Tr.lang.t("people.customers.customer")
                            textFormat: Text.PlainText
                            font: Theme.paneTitle; color: Theme.textPrimary
                        }
                        DashStatusPill {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: model.customer.member === true || (sheet.memberOnly && sheet.memberLoaded)
                            label: Tr.lang.t("people.customers.memberPill")
                            icon: "star"
                            tone: Theme.Success
                            compact: true
                        }
                    }
                    Text {
                        objectName: "customerPhone"
                        visible: text.length > 0
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft  // mirrored to the end in Arabic
                        text: model.customer.phone || model.member.phone || ""
                        textFormat: Text.PlainText
                        font: Theme.mono; color: Theme.textMuted
                    }
                }
                DashIconButton {
                    id: closeButton
                    objectName: "customerSheetClose"
                    anchors.right: parent.right
                    icon.name: "x"
                    variant: Kit.Ghost
                    label: Tr.lang.t("people.customers.close")
                    onClicked: sheet.close()
                }
            }

            DashEmptyState {
                objectName: "customerLoadFailed"
                visible: model.status === ViewModel.Error && !sheet.leadLoaded
                width: parent.width
                icon: "alert-triangle"
                title: Tr.lang.t(sheet.memberOnly ? "people.loyalty.loadFailed" : "people.customers.loadFailed")
                message: model.errorText
                DashButton {
                    variant: Kit.Outline
                    text: Tr.lang.t("people.customers.retry")
                    loading: model.loading
                    onClicked: model.retry()
                }
            }
            DashSkeleton {
                visible: !sheet.leadLoaded && model.status !== ViewModel.Error
                width: parent.width
                height: 256
            }

            Text {
                visible: model.loaded && model.customer.resolvedFrom === true
                width: parent.width
                wrapMode: Text.Wrap
                text: Tr.lang.t("people.customers.resolvedFrom")
                font: Theme.small; color: Theme.textMuted
            }

            Grid {
                objectName: "customerStats"
                visible: model.loaded
                width: parent.width
                columns: width >= 720 ? 4 : 2
                spacing: 12
                Repeater {
                    model: modelSource.stats
                    DashStatCard {
                        required property var modelData
                        width: (parent.width - (parent.columns - 1) * 12) / parent.columns
                        compact: true
                        label: modelData.label
                        text: modelData.value
                    }
                }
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
                    text: Tr.lang.t("people.customers.edit")
                    onClicked: editDialog.show(model.customerId)
                }
                DashButton {
                    id: mergeButton
                    objectName: "customerMerge"
                    visible: merge.allowed && !sheet.readOnly
                    variant: Kit.Outline
                    size: Kit.Compact
                    icon.name: "git-merge"
                    text: Tr.lang.t("people.merge.open")
                    onClicked: merge.show(model.customerId, model.customer.name || "", model.customer.member === true)
                }
                DashButton {
                    id: eraseButton
                    objectName: "customerErase"
                    visible: model.canErase
                    variant: Kit.OutlineDanger
                    size: Kit.Compact
                    icon.name: "eraser"
                    text: Tr.lang.t("people.customers.erase")
                    loading: model.erasing
                    enabled: !model.erasing
                    onClicked: eraseConfirm.open()
                }
            }

            // Details.
            Column {
                visible: model.loaded
                width: parent.width
                spacing: 12
                SectionTitle { text: Tr.lang.t("people.customers.details") }
                Rectangle {
                    width: parent.width
                    height: detailRows.height
                    radius: 8
                    color: Theme.transparent
                    border.color: Theme.border
                    Column {
                        id: detailRows
                        width: parent.width
                        Repeater {
                            model: modelSource.identity
                            Item {
                                required property var modelData
                                required property int index
                                width: detailRows.width
                                height: 44
                                Ruled { visible: index > 0 }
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
                                    text: modelData.value
                                    textFormat: Text.PlainText
                                    font: modelData.mono && modelData.given ? Theme.mono : Theme.body
                                    color: modelData.given ? Theme.textPrimary : Theme.textMuted
                                }
                            }
                        }
                    }
                }
                Muted { text: Tr.lang.t("people.customers.marketingNote") }
                Rectangle {
                    visible: (model.customer.notes || "").length > 0
                    width: parent.width
                    height: notesColumn.height + 24
                    radius: 8
                    color: Theme.transparent
                    border.color: Theme.border
                    Column {
                        id: notesColumn
                        x: 12; y: 12
                        width: parent.width - 24
                        spacing: 4
                        Muted { text: Tr.lang.t("people.customers.notes") }
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: model.customer.notes || ""
                            textFormat: Text.PlainText
                            font: Theme.body; color: Theme.textPrimary
                        }
                    }
                }
                Muted {
                    visible: (model.customer.mergedFrom || "").length > 0
                    text: model.customer.mergedFrom || ""
                }
            }

            // Loyalty membership, read only.
            Column {
                objectName: "customerLoyalty"
                visible: model.memberShown && (model.loaded || (sheet.memberOnly && sheet.memberLoaded))
                width: parent.width
                spacing: 12
                SectionTitle { text: Tr.lang.t("people.loyalty.title") }
                Muted {
                    visible: model.memberError.length > 0
                    text: Tr.lang.t("people.loyalty.loadFailed") + " — " + model.memberError
                    color: Theme.danger
                }
                DashButton {
                    visible: model.memberError.length > 0
                    variant: Kit.Outline
                    size: Kit.Compact
                    text: Tr.lang.t("people.customers.retry")
                    onClicked: model.retryMember()
                }
                DashSkeleton {
                    visible: model.memberError.length === 0 && model.member.balance === undefined
                    width: parent.width
                    height: 160
                }
                Row {
                    spacing: 8
                    visible: model.member.balance !== undefined && ((!sheet.readOnly && (adjust.allowed || leave.allowed)) || model.canInspectWallet)
                    DashButton {
                        objectName: "customer-adjust-points"
                        visible: model.member.balance !== undefined && adjust.allowed && !sheet.readOnly
                        variant: Kit.Outline
                        size: Kit.Compact
                        icon.name: "pencil"
                        text: Tr.lang.t("people.loyalty.adjust")
                        onClicked: adjust.show(sheet.customerId, sheet.shownName, model.member.balanceCount || 0,
                                               model.member.visits === true)
                    }
                    DashButton {
                        objectName: "customer-wallet-pass"
                        visible: model.member.balance !== undefined && model.canInspectWallet
                        variant: Kit.Outline
                        size: Kit.Compact
                        icon.name: "wallet"
                        text: Tr.lang.t("people.loyalty.walletPass")
                        onClicked: sheet.openWalletPass()
                    }
                    DashButton {
                        objectName: "customer-leave-programme"
                        visible: model.member.balance !== undefined && leave.allowed && !sheet.readOnly
                        variant: Kit.Ghost
                        size: Kit.Compact
                        icon.name: "user-x"
                        text: Tr.lang.t("people.loyalty.leaveAction")
                        onClicked: leave.show(sheet.customerId, sheet.shownName)
                    }
                }
                Grid {
                    visible: model.member.balance !== undefined
                    width: parent.width
                    columns: 3
                    spacing: 12
                    Repeater {
                        model: [["people.loyalty.balance", modelSource.member.balance], ["people.loyalty.lifetime", modelSource.member.lifetime], ["people.loyalty.enrolled", modelSource.member.enrolled]]
                        DashStatCard {
                            required property var modelData
                            width: (parent.width - 24) / 3
                            compact: true
                            label: Tr.lang.t(modelData[0])
                            text: modelData[1] || ""
                        }
                    }
                }
                Column {
                    visible: model.member.balance !== undefined
                    width: parent.width
                    spacing: 6
                    Row {
                        width: parent.width
                        spacing: 8
                        DashStatusPill {
                            visible: (model.member.rewardsReady || 0) > 0
                            label: model.member.rewards || ""
                            icon: "gift"
                            tone: Theme.Success
                            compact: true
                        }
                        Text { text: model.member.progress || ""; font: Theme.small; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                    }
                    DashProgressBar {
                        width: parent.width
                        value: model.member.progressRatio || 0
                    }
                }
                Text {
                    visible: model.member.balance !== undefined
                    width: parent.width
                    text: Tr.lang.t("people.loyalty.ledger")
                    font: Theme.bodyStrong; color: Theme.textPrimary
                }
                Muted {
                    visible: model.member.balance !== undefined && model.ledger.length === 0
                    text: Tr.lang.t("people.loyalty.ledgerEmpty")
                }
                Rectangle {
                    visible: model.ledger.length > 0
                    width: parent.width
                    height: ledgerRows.height
                    radius: 8
                    color: Theme.transparent
                    border.color: Theme.border
                    Column {
                        id: ledgerRows
                        width: parent.width
                        Repeater {
                            model: modelSource.ledger
                            Item {
                                required property var modelData
                                required property int index
                                objectName: "ledger-" + modelData.id
                                width: ledgerRows.width
                                height: ledgerText.height + 20
                                Ruled { visible: index > 0 }
                                Column {
                                    id: ledgerText
                                    anchors.left: parent.left
                                    anchors.leftMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 140
                                    spacing: 2
                                    Flow {
                                        width: parent.width
                                        spacing: 6
                                        DashStatusPill {
                                            label: modelData.label
                                            compact: true
                                            tone: ({ "success": Theme.Success, "accent": Theme.Accent, "danger": Theme.Danger,
                                                     "warning": Theme.Warning })[modelData.tone] ?? Theme.Neutral
                                        }
                                        Text {
                                            visible: modelData.undone
                                            height: 20; verticalAlignment: Text.AlignVCenter
                                            textFormat: Text.PlainText
                                            text: Tr.lang.t("people.loyalty.ledgerUndone")
                                            font: Theme.small; color: Theme.textMuted
                                        }
                                    }
                                    Text { textFormat: Text.PlainText; width: parent.width; elide: Text.ElideRight; text: modelData.meta; font: Theme.small; color: Theme.textMuted }
                                    Text { textFormat: Text.PlainText; visible: modelData.note.length > 0; width: parent.width; wrapMode: Text.Wrap; text: modelData.note; font: Theme.small; color: Theme.textMuted }
                                }
                                Text {
                                    anchors.right: parent.right
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    textFormat: Text.PlainText
                                    text: modelData.amount
                                    font.family: Theme.mono.family
                                    font.pixelSize: Theme.mono.pixelSize
                                    // A movement a later one undid no longer counts: struck through and muted.
                                    font.strikeout: modelData.undone
                                    color: modelData.undone ? Theme.textMuted : (modelData.gain ? Theme.success : Theme.textPrimary)
                                }
                            }
                        }
                    }
                }
            }

            // Saved addresses.
            Column {
                objectName: "customerAddresses"
                visible: model.loaded && model.canViewAddresses
                width: parent.width
                spacing: 12
                SectionTitle { text: Tr.lang.t("people.customers.addresses.title") }
                Muted {
                    visible: model.addressesError.length > 0
                    text: model.addressesError
                    color: Theme.danger
                }
                DashButton {
                    visible: model.addressesError.length > 0
                    variant: Kit.Outline
                    size: Kit.Compact
                    text: Tr.lang.t("people.customers.retry")
                    onClicked: model.retryAddresses()
                }
                Muted {
                    visible: model.addressesLoaded && model.addresses.length === 0
                    text: Tr.lang.t("people.customers.addresses.empty")
                }
                Repeater {
                    model: modelSource.addresses
                    Row {
                        required property var modelData
                        objectName: "customer-address-" + modelData.id
                        width: parent.width
                        spacing: 12
                        DashIcon { name: "map-pin"; size: 16; color: Theme.textMuted }
                        Column {
                            width: parent.width - 28
                            spacing: 2
                            Row {
                                width: parent.width
                                spacing: 8
                                Text { text: modelData.title; textFormat: Text.PlainText; font: Theme.bodyStrong; color: Theme.textPrimary }
                                Text { textFormat: Text.PlainText; visible: modelData.channel.length > 0; text: modelData.channel; font: Theme.small; color: Theme.textMuted }
                            }
                            Text { visible: modelData.line.length > 0; width: parent.width; wrapMode: Text.Wrap; text: modelData.line; textFormat: Text.PlainText; font: Theme.body; color: Theme.textMuted }
                            Muted { visible: modelData.notes.length > 0; text: modelData.notes }
                            Muted { text: modelData.used + "  ·  " + modelData.lastUsed }
                        }
                    }
                }
            }

            // Bookings.
            Column {
                objectName: "customerBookings"
                visible: model.loaded
                width: parent.width
                spacing: 12
                SectionTitle { text: Tr.lang.t("people.customers.bookings.title") }
                Muted {
                    visible: model.bookingsError.length > 0
                    text: model.bookingsError
                    color: Theme.danger
                }
                DashButton {
                    visible: model.bookingsError.length > 0
                    variant: Kit.Outline
                    size: Kit.Compact
                    text: Tr.lang.t("people.customers.retry")
                    onClicked: model.retryBookings()
                }
                Muted {
                    visible: model.bookingsLoaded && model.bookings.length === 0 && model.bookingsError.length === 0
                    text: Tr.lang.t("people.customers.bookings.empty")
                }
                Repeater {
                    model: modelSource.bookings
                    DashPressable {
                        required property var modelData
                        objectName: "customer-booking-" + modelData.id
                        width: parent.width
                        height: 48
                        // Opens the booking on the bookings page, where the user may read bookings.
                        enabled: modelData.link === true && sheet.shell !== null
                        semanticLabel: modelData.starts
                        onClicked: { const to = modelData.location; sheet.close(); sheet.shell.navigate(to) }
                        DashIcon { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; name: "calendar-clock"; size: 16; color: Theme.textMuted }
                        Column {
                            anchors.left: parent.left
                            anchors.leftMargin: 28
                            anchors.verticalCenter: parent.verticalCenter
                            Text { textFormat: Text.PlainText; text: modelData.starts; font: Theme.bodyStrong; color: Theme.textPrimary }
                            Text { text: modelData.detail; textFormat: Text.PlainText; font: Theme.body; color: Theme.textMuted }
                        }
                        BookingStatusPill {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            status: modelData.status
                            compact: true
                        }
                    }
                }
                DashButton {
                    objectName: "customerBookingsMore"
                    visible: model.moreBookings
                    variant: Kit.Outline
                    size: Kit.Compact
                    loading: model.bookingsLoading
                    text: Tr.lang.t("people.customers.bookings.more")
                    onClicked: model.loadMoreBookings()
                }
            }

            // Recent orders.
            Column {
                objectName: "customerOrders"
                visible: model.loaded
                width: parent.width
                spacing: 12
                SectionTitle { text: Tr.lang.t("people.customers.recentOrders") }
                DashEmptyState {
                    visible: model.orders.length === 0
                    width: parent.width
                    icon: "receipt"
                    title: Tr.lang.t("people.customers.noOrders")
                }
                Rectangle {
                    visible: model.orders.length > 0
                    width: parent.width
                    height: orderRows.height
                    radius: 8
                    color: Theme.transparent
                    border.color: Theme.border
                    Column {
                        id: orderRows
                        width: parent.width
                        Item {
                            width: parent.width
                            height: 36
                            Row {
                                anchors.left: parent.left
                                anchors.leftMargin: 12
                                width: orderRows.width - 24
                                anchors.verticalCenter: parent.verticalCenter
                                Repeater {
                                    model: [["people.customers.order", 0.2], ["people.customers.branch", 0.25], ["people.customers.status", 0.17], ["people.customers.total", 0.16], ["people.customers.date", 0.22]]
                                    Text {
                                        required property var modelData
                                        width: (orderRows.width - 24) * modelData[1]
                                        text: Tr.lang.t(modelData[0]).toUpperCase()
                                        font: Theme.tableHeader; color: Theme.textMuted
                                    }
                                }
                            }
                        }
                        Repeater {
                            model: modelSource.orders
                            Item {
                                required property var modelData
                                objectName: "customer-order-" + modelData.id
                                width: orderRows.width
                                height: 44
                                Ruled {}
                                // The order opens in its own sheet; pointing at it reads it ahead.
                                MouseArea {
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    cursorShape: Qt.PointingHandCursor
                                    Accessible.role: Accessible.Link
                                    Accessible.name: modelData.ref
                                    onContainsMouseChanged: if (containsMouse) modelSource.warmOrder(modelData.id)
                                    onClicked: modelSource.openOrder(modelData.id)
                                }
                                Row {
                                    anchors.left: parent.left
                                    anchors.leftMargin: 12
                                    width: orderRows.width - 24
                                    anchors.verticalCenter: parent.verticalCenter
                                    Text { width: (orderRows.width - 24) * 0.2; text: modelData.ref; textFormat: Text.PlainText; font: Theme.mono; color: Theme.accent; elide: Text.ElideRight }
                                    Text { width: (orderRows.width - 24) * 0.25; text: modelData.branch; textFormat: Text.PlainText; font: Theme.body; color: Theme.textPrimary; elide: Text.ElideRight }
                                    Text { textFormat: Text.PlainText; width: (orderRows.width - 24) * 0.17; text: modelData.status; font: Theme.body; color: Theme.textPrimary; elide: Text.ElideRight }
                                    Text { textFormat: Text.PlainText; width: (orderRows.width - 24) * 0.16; text: Kit.lang.dashFigure(modelData.total); font: Theme.mono; color: Theme.textPrimary }
                                    Text { textFormat: Text.PlainText; width: (orderRows.width - 24) * 0.22; text: modelData.date; font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight }
                                }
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
        title: Tr.lang.t("people.customers.eraseTitle", "", { name: model.customer.name || "" })
        message: Tr.lang.t("people.customers.eraseBody")
        confirmLabel: Tr.lang.t("people.customers.erase")
        cancelLabel: Tr.lang.t("people.customers.eraseKeep")
        destructive: true
        onAnswered: (yes) => { if (yes) model.erase() }
    }
}
