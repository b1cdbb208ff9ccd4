import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.People

// The business's customers: search by name or phone, narrow by source or to
// loyalty members, fifty more rows at a time; a row opens the customer sheet.
DashPageScaffold {
    id: page
    objectName: "customersPage"
    followsAddress: true
    property var shell: null
    title: Tr.lang.t("customers.title")
    subtitle: Tr.lang.t("customers.subtitle")

    CustomersPageModel { id: customers }

    actions: Component {
        Row {
            spacing: 8
            visible: customers.accessKnown && customers.canView
            DashButton {
                objectName: "customers-add"
                visible: customers.canCreate
                icon.name: "plus"
                text: Tr.lang.t("customers.add")
                onClicked: addDialog.show("")
            }
        }
    }
    // A new customer's sheet opens once the customer is saved.
    CustomerDialog {
        id: addDialog
        onSaved: (id) => { if (!sheet.opened) page.open(id) }
    }

    // At most one sheet open from this page at a time.
    function open(id) {
        if (sheet.opened) return
        sheet.readOnly = false
        sheet.branchId = ""
        sheet.show(id)
    }

    // A customer named by the address ("customer", "readOnly" 1 when another
    // area opens the sheet, and the "branchId" whose programme the membership
    // is read under) opens once; all three leave the address again.
    readonly property string location: shell ? shell.location : ""
    onLocationChanged: followLink()
    Component.onCompleted: followLink()
    function followLink() {
        if (!shell || location.length === 0) return
        const id = customers.queryOf(location, "customer")
        if (id.length === 0) return
        if (!sheet.opened) {
            sheet.readOnly = customers.queryOf(location, "readOnly") === "1"
            sheet.branchId = customers.queryOf(location, "branchId")
            sheet.show(id)
        }
        Qt.callLater(() => { if (page.shell) page.shell.navigate(customers.locationWithout(page.location, ["customer", "readOnly", "branchId"])) })
    }

    Item {
        width: parent ? parent.width : 0
        height: customers.accessKnown && !customers.canView ? noAccess.height : list.height
        DashRefusedState {
            id: noAccess
            objectName: "customersNoAccess"
            visible: customers.accessKnown && !customers.canView
            width: parent.width
            icon: "lock"
            title: Tr.lang.t("nav.customers")
            message: Tr.lang.t("customers.noAccess")
        }

        DashPeopleList {
            id: list
            objectName: "customersList"
            visible: customers.accessKnown && customers.canView
            width: parent.width
            query: customers.search
            searchPlaceholder: Tr.lang.t("customers.searchPlaceholder")
            onQueryEdited: (text) => customers.search = text.trim()
            filters: [
                DashFilterSelect {
                    objectName: "customersSource"
                    width: Window.width >= 640 ? 176 : list.width
                    label: Tr.lang.t("customers.source.label")
                    allLabel: Tr.lang.t("customers.source.all")
                    filterOptions: customers.sources().map(v => ({ value: v, label: Tr.lang.t("customers.source." + v) }))
                    filterValue: customers.filters.source || undefined
                    onFilterChanged: (value) => customers.setFilter("source", value === undefined ? "" : value)
                    onFilterIntent: (value) => customers.warmSource(value === undefined ? "" : value)
                },
                DashPressable {
                    objectName: "customersMembersOnly"
                    width: membersRow.width + 8
                    height: 40
                    semanticLabel: Tr.lang.t("customers.membersOnly")
                    checkable: true
                    checked: customers.membersOnly
                    onHoveredChanged: if (hovered) customers.warmMembersOnly()
                    onClicked: customers.membersOnly = !customers.membersOnly
                    Row {
                        id: membersRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        // The whole row is the target, the switch's knob included; the
                        // row alone is announced.
                        DashSwitch {
                            objectName: "customersMembersOnlySwitch"
                            anchors.verticalCenter: parent.verticalCenter
                            value: customers.membersOnly
                            activeFocusOnTab: false
                            Accessible.ignored: true
                            onChanged: (on) => customers.membersOnly = on
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Tr.lang.t("customers.membersOnly")
                            font: Theme.body; color: Theme.textPrimary
                        }
                    }
                }
            ]
            actions: [
                DashExportButton {
                    objectName: "customers-export"
                    enabled: customers.rows.count > 0 && !customers.exporting
                    loading: customers.exporting
                    onExcel: customers.exportAll()
                }
            ]

            DashDataTable {
                id: table
                objectName: "customersTable"
                // Only the rows the page shows are made; the rest as it scrolls to them.
                visibleIn: page
                width: list.width
                source: customers.rows
                rowKeyRole: "id"
                activeKey: sheet.opened ? sheet.customerId : ""
                rowsPressable: true
                hideColumnsMenu: true
                loading: customers.firstLoad && customers.canView
                error: customers.status === ViewModel.Error ? customers.errorText : ""
                retrying: customers.loading
                canRetry: true
                emptyTitle: customers.filtered ? Tr.lang.t("customers.emptySearch") : Tr.lang.t("customers.empty")
                emptyMessage: customers.filtered ? Tr.lang.t("customers.emptySearchHint") : Tr.lang.t("customers.emptyHint")
                emptyIcon: "users"
                loadMore: ({ hasMore: customers.hasMore, loading: customers.loadingMore })
                // The row's first cell: its name (the phone is read once, from its own cell).
                rowLabel: (record) => record.name
                columns: {
                    const list = [
                        { id: "name", label: Tr.lang.t("customers.name"), flex: 2, minWidth: 220, phoneRole: "title" },
                        { id: "phone", label: Tr.lang.t("customers.phone"), numeric: true, align: "start", flex: 1, minWidth: 164 }
                    ]
                    // A member's balance while the programme is on.
                    if (customers.balanceShown)
                        list.push({ id: "balance", label: Tr.lang.t("loyalty.balance"), numeric: true, align: "end", flex: 1, minWidth: 110 })
                    list.push({ id: "sourceLabel", label: Tr.lang.t("customers.source.label"), flex: 1, minWidth: 120, phoneRole: "hidden" },
                              { id: "orders", label: Tr.lang.t("customers.orders"), numeric: true, align: "end", flex: 1, minWidth: 90 },
                              { id: "spent", label: Tr.lang.t("customers.totalSpent"), numeric: true, align: "end", flex: 1, minWidth: 130 },
                              { id: "lastVisit", label: Tr.lang.t("customers.lastVisit"), numeric: true, align: "end", flex: 1, minWidth: 120 })
                    return list
                }
                // A member is marked beside the name, not in a column of its own.
                cellViews: ({ name: nameCell })
                // Platform staff: a member's wallet pass from the row's end.
                trailingWidth: customers.canInspectWallet ? 60 : 0
                trailing: customers.canInspectWallet ? walletCell : null
                onRowTapped: (row, record) => page.open(record.id)
                onRowIntent: (row, record) => customers.warmCustomer(record.id, record.member === true)
                onRetry: customers.retry()
                onLoadMoreRequested: customers.loadMore()
                onLoadMoreIntent: customers.warmMore()
            }
        }
    }

    CustomerSheet { id: sheet; shell: page.shell }

    Component {
        id: nameCell
        Item {
            id: nameItem
            readonly property var record: parent && parent.record ? parent.record : ({})
            clip: true
            // At the cell's start edge: on the right in Arabic, whatever the name's letters.
            Row {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Text {
                    objectName: "customer-name-" + (nameItem.record.id || "")
                    width: Math.min(implicitWidth, nameItem.width - (pill.visible ? pill.width + 8 : 0))
                    anchors.verticalCenter: parent.verticalCenter
                    text: nameItem.record.name || ""
                    elide: Text.ElideRight
                    font: Theme.body
                    color: Theme.textPrimary
                    textFormat: Text.PlainText
                }
                MemberPill {
                    id: pill
                    objectName: "customer-member-" + (nameItem.record.id || "")
                    anchors.verticalCenter: parent.verticalCenter
                    visible: nameItem.record.member === true
                }
            }
        }
    }
    Component {
        id: walletCell
        Item {
            readonly property var record: parent ? table.state_.rowAt(parent.row) : ({})
            width: 60
            height: 40
            DashIconButton {
                objectName: "customer-wallet-" + (parent.record.id || "")
                anchors.centerIn: parent
                visible: parent.record.member === true
                icon.name: "wallet"
                variant: Kit.Ghost
                label: Tr.lang.t("loyalty.googleObject")
                semanticLabel: parent.record.spoken ? Tr.lang.t("named.of", "", { label: label, name: parent.record.spoken }) : label
                onClicked: sheet.openWalletPassFor(parent.record.id, parent.record.name || "")
            }
        }
    }
}
