import QtQuick
import QtQuick.Templates
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The programme's members: search, pages, and a manual adjustment of a balance.
Column {
    id: pane
    spacing: 16
    LoyaltyMembersModel { id: members }
    // The page's scrolling view: the table makes only the rows it shows.
    property Flickable visibleIn: null

    readonly property bool customers: members.source === "customers"
    // Whether the table has a balance column: a property of its own, so that
    // the columns are worked out again only when it changes, not on every
    // answer the list gets.
    readonly property bool balanceShown: !pane.customers || members.showBalance
    // The programme's unit for a count, with the count: "3 stamps".
    function balanceText(row) {
        if (!row.hasBalance || !row.mode) return "—"
        return Tr.lang.t(row.mode === "visits" ? "loyalty.memberStamps" : "loyalty.memberPoints", "",
                         { n: Kit.lang.number(row.balance) }, row.balance)
    }
    // A customer's figures under the name: phone, orders, money spent, last visit.
    function subtitleOf(row) {
        // A phone reads left to right in either language (its groups kept in order).
        var parts = [row.phone.length > 0 ? "\u2066" + row.phone + "\u2069" : "—"]
        if (pane.customers) {
            parts.push(Tr.lang.t("loyalty.ordersCount", "", { countText: Kit.lang.number(row.orders) }, row.orders))
            parts.push(Kit.lang.money(row.spent))
            if (row.lastVisit.length > 0) parts.push(Tr.lang.t("loyalty.lastVisitOn", "", { date: row.lastVisit }))
        }
        return parts.join(" · ")
    }

    DashEmptyState {
        objectName: "membersRestricted"
        visible: members.source === ""
        width: parent.width
        icon: "lock"
        title: Tr.lang.t("loyalty.membersRestricted")
        message: Tr.lang.t("loyalty.membersRestrictedHint")
    }
    // On a phone the search takes the whole width and the export stands under it.
    Item {
        id: bar
        visible: members.source !== ""
        width: parent.width
        readonly property bool phone: Theme.isPhone(Window.window ? Window.window.width : width)
        height: phone ? searchRow.height + 12 + exportButton.height : Math.max(searchRow.height, exportButton.height)
        Flow {
            id: searchRow
            anchors.left: parent.left
            width: bar.phone ? parent.width : parent.width - exportButton.width - 12
            spacing: 12
            DashSearchInput {
                id: searchBox
                objectName: "membersSearch"
                width: bar.phone ? searchRow.width : Math.min(searchRow.width, 288)
                placeholder: Tr.lang.t("customers.searchPlaceholder")
                value: members.search
                debounce: 300
                onSearched: (t) => members.search = t.trim()
            }
            DashFilterSelect {
                objectName: "membersSourceFilter"
                visible: pane.customers
                width: Window.window && Window.window.width >= 640 ? 176 : searchRow.width
                label: Tr.lang.t("customers.source.label")
                allLabel: Tr.lang.t("customers.source.all")
                filterOptions: members.customerSources.map(k => ({ value: k, label: Tr.lang.t("customers.source." + k) }))
                filterValue: members.sourceFilter.length > 0 ? members.sourceFilter : undefined
                onFilterChanged: (v) => members.sourceFilter = v === undefined ? "" : v
                onFilterIntent: (v) => members.warmSource(v === undefined ? "" : v)
            }
        }
        DashExportButton {
            id: exportButton
            objectName: "membersExport"
            anchors.right: parent.right
            y: bar.phone ? searchRow.height + 12 : 0
            enabled: members.shown > 0 && !members.exporting
            loading: members.exporting
            onExcel: members.exportMembers()
        }
    }
    DashDataTable {
        id: table
        objectName: "membersTable"
        visible: members.source !== ""
        width: parent.width
        source: members.rows
        rowKeyRole: "id"
        visibleIn: pane.visibleIn
        // Under the search bar, in the pane under the page's tabs: at 0 either is not laid out yet.
        placed: table.y > 0 && pane.parent !== null && pane.parent.y > 0
        activeKey: sheetLoader.item && sheetLoader.item.opened ? (members.member.id || "") : ""
        rowsPressable: true
        hideColumnsMenu: true
        loading: members.firstLoad
        error: members.listError
        retrying: members.listLoading
        canRetry: true
        emptyIcon: "users"
        readonly property bool narrowed: members.search.length > 0 || members.sourceFilter.length > 0
        emptyTitle: Tr.lang.t(narrowed ? "loyalty.noMembersMatch" : "loyalty.noMembers")
        emptyMessage: Tr.lang.t(narrowed ? "customers.emptySearchHint" : "loyalty.noMembersHint")
        loadMore: ({ hasMore: members.canLoadMore, loading: members.listLoading })
        rowLabel: (record) => record.spoken
        cellViews: ({ phone: phoneCell, balance: balanceCell, progress: progressCell })
        columns: {
            const list = [
                { id: "name", label: Tr.lang.t("customers.name"), flex: 2, minWidth: 180, phoneRole: "title" },
                { id: "phone", label: Tr.lang.t("customers.phone"), flex: 1, minWidth: 164 }
            ]
            if (pane.balanceShown)
                list.push({ id: "balance", role: "balanceText", label: Tr.lang.t("loyalty.balance"), numeric: true, align: "end", flex: 1, minWidth: 110 })
            if (pane.customers) {
                list.push({ id: "source", role: "sourceText", label: Tr.lang.t("customers.source.label"), flex: 1, minWidth: 120, phoneRole: "hidden" })
                list.push({ id: "orders", role: "ordersText", label: Tr.lang.t("customers.orders"), numeric: true, align: "end", flex: 1, minWidth: 90 })
                list.push({ id: "spent", role: "spentText", label: Tr.lang.t("customers.totalSpent"), numeric: true, align: "end", flex: 1, minWidth: 130 })
                list.push({ id: "lastVisit", role: "lastVisitText", label: Tr.lang.t("customers.lastVisit"), numeric: true, align: "end", flex: 1, minWidth: 120 })
            } else {
                list.push({ id: "progress", role: "progressText", label: Tr.lang.t("loyalty.progress"), flex: 1, minWidth: 150 })
                list.push({ id: "joined", role: "joinedText", label: Tr.lang.t("loyalty.joined"), numeric: true, align: "end", flex: 1, minWidth: 120 })
            }
            return list
        }
        trailingWidth: (members.canInspectWallet ? 48 : 0) + (members.canAdjust ? 48 : 0)
        trailing: members.canInspectWallet || members.canAdjust ? rowActions : null
        onRowTapped: (row, record) => {
            if (members.openRow(record.id)) return
            members.openMember(record.id)
            pane.openSheet(record.name || "")
        }
        onRowIntent: (row, record) => members.warmRow(record.id)
        onRetry: members.refresh()
        onLoadMoreRequested: members.loadMore()
        onLoadMoreIntent: members.warmMore()
    }
    Text {
        objectName: "membersShowing"
        visible: members.source !== "" && !pane.customers && members.shown > 0 && members.shown < members.total
        width: parent.width
        text: Tr.lang.t("loyalty.showingOf", "", { shown: Kit.lang.number(members.shown), total: Kit.lang.number(members.total) })
        font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
    }
    Component {
        id: phoneCell
        Text {
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            readonly property string phone: record ? (record.phone || "") : ""
            // A phone reads left to right in either language (its groups kept in order).
            text: phone.length > 0 ? "\u2066" + phone + "\u2069" : "—"
            font.family: phone.length > 0 ? Theme.mono.family : Theme.body.family
            font.pixelSize: phone.length > 0 ? 14 : Theme.body.pixelSize
            color: phone.length > 0 ? Theme.textPrimary : Theme.textMuted
            elide: Text.ElideRight; textFormat: Text.PlainText
        }
    }
    Component {
        id: balanceCell
        Text {
            objectName: "memberBalance"
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignRight
            readonly property bool known: record ? (record.hasBalance === true && (record.mode || "").length > 0) : false
            // Only the figure is monospaced: the unit's words (whole Arabic
            // phrases for zero, one and two) keep the reading face, as a
            // Latin monospaced face draws Arabic letters apart.
            function styled(t) {
                const safe = t.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                return safe.replace(/[0-9\u0660-\u0669][0-9\u0660-\u0669,.\u066B\u066C]*/g,
                                    (m) => "<font face=\"" + Theme.mono.family + "\">" + m + "</font>")
            }
            text: record ? (known ? styled(Kit.lang.dashFigure(record.balanceText || "")) : "—") : ""
            font.family: Theme.body.family
            font.pixelSize: Theme.body.pixelSize
            color: known ? Theme.textPrimary : Theme.textMuted
            elide: Text.ElideRight; textFormat: known ? Text.StyledText : Text.PlainText
        }
    }
    Component {
        id: progressCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            DashStatusPill {
                visible: parent.record ? parent.record.canRedeem === true : false
                anchors.verticalCenter: parent.verticalCenter
                tone: Theme.Success
                label: Tr.lang.t("loyalty.rewardReady")
            }
            Text {
                visible: parent.record ? parent.record.canRedeem !== true : false
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                text: parent.record ? (parent.record.progressText || "") : ""
                font: Theme.body; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText
            }
        }
    }
    Component {
        id: rowActions
        Row {
            id: cells
            property var record: parent && parent.row !== undefined ? table.state_.rowAt(parent.row) : null
            layoutDirection: Qt.RightToLeft
            spacing: 4
            DashIconButton {
                objectName: "adjust-" + (cells.record ? cells.record.id : "")
                visible: members.canAdjust
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "plus-minus"
                variant: Kit.Ghost
                iconSize: 16
                label: Tr.lang.t("loyalty.adjustOpen")
                // Named with the member it adjusts: every row has one.
                semanticLabel: cells.record ? Tr.lang.t("named.of", "", { label: label, name: cells.record.name || "" }) : label
                onClicked: pane.openAdjust(cells.record.name, cells.record.id, cells.record.balance, cells.record.mode)
            }
            DashIconButton {
                objectName: "walletPass-" + (cells.record ? cells.record.id : "")
                visible: members.canInspectWallet
                anchors.verticalCenter: parent.verticalCenter
                icon.name: "wallet"
                variant: Kit.Ghost
                iconSize: 16
                label: Tr.lang.t("loyalty.googleObject")
                semanticLabel: cells.record ? Tr.lang.t("named.of", "", { label: label, name: cells.record.name || "" }) : label
                onClicked: pane.showWallet(cells.record.id, cells.record.name)
            }
        }
    }

    // The member's own side panel, where the program has no customers sheet to show them in.
    // Made when a member is first opened, so the tab's first frame does not
    // wait for it; once made it stays.
    function openSheet(name) {
        sheetLoader.active = true
        sheetLoader.item.givenName = name
        sheetLoader.item.open()
    }
    function closeSheet() { if (sheetLoader.item) sheetLoader.item.close() }
    Loader { id: sheetLoader; active: false; visible: false; sourceComponent: memberSheet }
    Component {
        id: memberSheet
        DashSidePanel {
            id: sheet
            objectName: "memberSheet"
            panelWidth: 672
            // The name the list gave, shown until the member's answer names them.
            property string givenName
            // The ledger takes its phone blocks by the window's width.
            readonly property bool phone: Theme.isPhone(parent ? parent.width : width)
            // A side panel never fills the screen (at most 90 % of the window), so
            // its frame keeps the panel margins and the close button at the end.
            readonly property bool fullScreen: surfaceScopeMode === "fullScreen"
            readonly property real pad: fullScreen ? 16 : 20
            contentItem: Flickable {
              contentHeight: sheetBody.implicitHeight
              boundsBehavior: Flickable.StopAtBounds
              clip: true
              Column {
                id: sheetBody
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                x: sheet.pad
                width: sheet.width - 2 * sheet.pad
                topPadding: sheet.pad; bottomPadding: sheet.pad
                spacing: 16
                // Full screen the close button stands before the name, else at the row's end.
                Row {
                    width: parent.width
                    layoutDirection: sheet.fullScreen ? Qt.LeftToRight : Qt.RightToLeft
                    spacing: 4
                    Item { width: 32; height: 32 }  // the dialog frame's close mark stands here
                    Column {
                        width: parent.width - 40
                        spacing: 4
                        Text {
                            objectName: "memberName"
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: members.member.name || sheet.givenName
                            font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Text {
                            objectName: "memberPhone"
                            visible: (members.member.phone || "").length > 0
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: "\u2066" + (members.member.phone || "") + "\u2069"
                            font.family: Theme.mono.family; font.pixelSize: 14
                            color: Theme.textMuted; textFormat: Text.PlainText
                        }
                    }
                }
                // The member's standing: balance, all-time total, rewards ready, what the next one needs.
                Grid {
                    objectName: "memberFigures"
                    visible: members.member.id !== undefined
                    width: parent.width
                    columns: (Window.window ? Window.window.width : width) >= 640 ? 4 : 2
                    spacing: 8
                    Repeater {
                        model: members.member.id === undefined ? [] : [
                            { label: "loyalty.balance", text: pane.balanceText({ hasBalance: true, mode: members.member.mode, balance: members.member.balance }) },
                            { label: "loyalty.lifetime", text: String(members.member.lifetime) },
                            { label: "loyalty.rewardsReady", text: String(members.member.rewardsReady) },
                            { label: "loyalty.progress", text: pane.balanceText({ hasBalance: true, mode: members.member.mode, balance: members.member.toNext }) }
                        ]
                        delegate: Rectangle {
                            required property var modelData
                            width: (sheetBody.width - 8 * (parent.columns - 1)) / parent.columns
                            // Every box of a row stands as tall as the others: one line each.
                            height: figureColumn.implicitHeight + 24
                            radius: 10
                            color: "transparent"
                            border.width: 1
                            border.color: Theme.border
                            Column {
                                id: figureColumn
                                x: 12; y: 12
                                width: parent.width - 24
                                spacing: 2
                                Text { width: parent.width; text: Tr.lang.t(modelData.label); font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; maximumLineCount: 1; textFormat: Text.PlainText }
                                Text {
                                    objectName: "memberFigure"
                                    width: parent.width
                                    height: 24
                                    text: modelData.text
                                    font.family: Theme.mono.family
                                    font.pixelSize: 18
                                    font.weight: Font.DemiBold
                                    // A long figure is drawn smaller to fit its box rather than cut.
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: 10
                                    verticalAlignment: Text.AlignVCenter
                                    color: Theme.textPrimary
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
                Text {
                    objectName: "memberJoined"
                    visible: (members.member.joined || "").length > 0
                    width: parent.width
                    text: Tr.lang.t("loyalty.joinedOn", "", { date: members.member.joined || "" })
                          + (members.member.otherBalance ? " · " + Tr.lang.t("loyalty.otherBalance", "",
                                { amount: pane.balanceText({ hasBalance: true, mode: members.member.otherMode, balance: members.member.otherBalance }) }) : "")
                    font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
                // What the user may do for this member.
                Flow {
                    visible: members.member.id !== undefined && (members.canAdjust || members.canInspectWallet || members.canRemove)
                    width: parent.width
                    spacing: 8
                    DashButton {
                        objectName: "memberAdjust"
                        visible: members.canAdjust
                        variant: Kit.Outline; size: Kit.Compact
                        icon.name: "sliders-horizontal"
                        text: Tr.lang.t("loyalty.adjustOpen")
                        onClicked: pane.openAdjust(members.member.name, members.member.id, members.member.balance, members.member.mode)
                    }
                    DashButton {
                        objectName: "memberWalletPass"
                        visible: members.canInspectWallet
                        variant: Kit.Outline; size: Kit.Compact
                        icon.name: "wallet"
                        text: Tr.lang.t("loyalty.googleObject")
                        onClicked: pane.showWallet(members.member.id, members.member.name)
                    }
                    DashButton {
                        objectName: "memberLeave"
                        visible: members.canRemove
                        variant: Kit.Outline; size: Kit.Compact
                        icon.name: "user-minus"
                        text: Tr.lang.t("loyalty.leave.action")
                        onClicked: pane.openLeave()
                    }
                }
                // The member could not be read: the failure, with a retry.
                DashEmptyState {
                    objectName: "memberLoadFailed"
                    visible: members.member.id === undefined && members.memberError.length > 0
                    width: parent.width
                    icon: "alert-triangle"
                    title: Tr.lang.t("loyalty.memberLoadFailed")
                    message: members.memberError
                }
                DashButton {
                    objectName: "memberRetry"
                    visible: members.member.id === undefined && members.memberError.length > 0
                    variant: Kit.Outline
                    text: Tr.lang.t("common.retry")
                    loading: members.memberLoading
                    onClicked: members.retryMember()
                }
                DashSkeleton {
                    visible: members.member.id === undefined && members.memberError.length === 0
                    width: parent.width; height: 256; radius: 8
                }
                DashEmptyState {
                    visible: members.member.id !== undefined && members.ledger.length === 0
                    width: parent.width
                    icon: "history"
                    title: Tr.lang.t("loyalty.noLedger")
                    message: Tr.lang.t("loyalty.noLedgerHint")
                }
                // Every movement: when, what (and who), how much, where; a table on wider
                // windows, a block per movement on phones.
                Rectangle {
                    objectName: "memberLedger"
                    visible: members.member.id !== undefined && members.ledger.length > 0
                    width: parent.width
                    height: ledgerRows.implicitHeight
                    radius: 10; color: "transparent"; border.width: 1; border.color: Theme.divider
                    clip: true
                    readonly property real whatWidth: width - 24 - 128 - 112 - 144 - 36
                    Column {
                        id: ledgerRows
                        width: parent.width
                        Row {
                            objectName: "ledgerHeader"
                            visible: !sheet.phone
                            x: 12
                            topPadding: 10; bottomPadding: 10
                            spacing: 12
                            Repeater {
                                model: [{ key: "loyalty.ledgerWhen", w: 128 }, { key: "loyalty.ledgerWhat", w: -1 },
                                        { key: "loyalty.ledgerAmount", w: 112 }, { key: "loyalty.ledgerWhere", w: 144 }]
                                Text {
                                    required property var modelData
                                    required property int index
                                    width: modelData.w > 0 ? modelData.w : ledgerRows.parent.whatWidth
                                    horizontalAlignment: index === 2 ? Text.AlignRight : Text.AlignLeft
                                    text: Tr.lang.t(modelData.key).toUpperCase()
                                    font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText
                                }
                            }
                        }
                        Repeater {
                            model: members.ledger
                            Column {
                                id: entry
                                required property var modelData
                                required property int index
                                width: ledgerRows.width
                                Rectangle { visible: entry.index > 0 || !sheet.phone; width: parent.width; height: 1; color: Theme.divider }
                                Row {
                                    visible: !sheet.phone
                                    x: 12
                                    topPadding: 12; bottomPadding: 12
                                    spacing: 12
                                    Text { width: 128; text: entry.modelData.when; horizontalAlignment: Text.AlignLeft; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                                    Loader { width: ledgerRows.parent.whatWidth; sourceComponent: ledgerWhat; property var e: entry.modelData }
                                    Loader { width: 112; sourceComponent: ledgerAmount; property var e: entry.modelData }
                                    Loader { width: 144; sourceComponent: ledgerWhere; property var e: entry.modelData }
                                }
                                Column {
                                    objectName: "ledgerBlock"
                                    visible: sheet.phone
                                    x: 12
                                    width: parent.width - 24
                                    topPadding: 12; bottomPadding: 12
                                    spacing: 4
                                    Item {
                                        width: parent.width
                                        height: Math.max(blockWhat.height, blockAmount.height)
                                        Loader { id: blockAmount; anchors.right: parent.right; width: item ? item.implicitWidth : 0; sourceComponent: ledgerAmount; property var e: entry.modelData }
                                        Loader { id: blockWhat; anchors.left: parent.left; width: parent.width - blockAmount.width - 8; sourceComponent: ledgerWhat; property var e: entry.modelData }
                                    }
                                    Text { width: parent.width; text: entry.modelData.when; horizontalAlignment: Text.AlignLeft; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                                    Loader { width: parent.width; sourceComponent: ledgerWhere; property var e: entry.modelData }
                                }
                            }
                        }
                    }
                }
                Text {
                    objectName: "ledgerTruncated"
                    visible: members.ledgerTruncated
                    width: parent.width
                    text: Tr.lang.t("loyalty.ledgerTruncated")
                    font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
              }
            }
        }
    }
    // Leaving the programme: what stops, what stays, and that they may join again.
    // It cannot be dismissed while the removal runs. Made when first asked
    // for, so the tab's first frame does not wait for it; once made it stays.
    function openLeave() {
        leaveLoader.active = true
        leaveLoader.item.open()
    }
    Loader { id: leaveLoader; active: false; visible: false; sourceComponent: leaveDialog }
    Component {
        id: leaveDialog
        DashDialog {
            id: confirmLeave
            objectName: "confirmLeave"
            maxWidth: 440
            barrierDismissible: false
            closePolicy: members.busy ? Popup.NoAutoClose : Popup.CloseOnEscape
            Connections {
                target: members
                function onMemberLeft() { confirmLeave.close(); pane.closeSheet() }
            }
            contentItem: Column {
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                padding: 24
                spacing: 16
                Text {
                    width: (parent.width - 48) - 32
                    text: Tr.lang.t("loyalty.leave.title", "", { name: members.member.name || "" })
                    font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                }
                Column {
                    width: parent.width - 48
                    spacing: 8
                    Repeater {
                        model: ["loyalty.leave.stops", "loyalty.leave.stays", "loyalty.leave.rejoin"]
                        delegate: Text {
                            required property string modelData
                            width: parent.width
                            text: Tr.lang.t(modelData)
                            font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        }
                    }
                }
                Row {
                    spacing: 8
                    anchors.left: parent.left; anchors.leftMargin: 24
                    DashButton {
                        objectName: "leaveConfirm"
                        text: Tr.lang.t("loyalty.leave.confirm")
                        loading: members.busy
                        onClicked: members.removeMember(members.member.id)
                    }
                    DashButton {
                        variant: Kit.Outline
                        enabled: !members.busy
                        text: Tr.lang.t("common.cancel")
                        onClicked: confirmLeave.close()
                    }
                }
            }
        }
    }

    // The parts of a ledger movement, laid out as a table row or as a phone's block.
    Component {
        id: ledgerWhat
        Column {
            readonly property var e: parent ? parent.e : ({})
            width: parent ? parent.width : 0
            spacing: 4
            Row {
                width: parent.width
                spacing: 6
                DashStatusPill {
                    compact: true
                    label: e.label || ""
                    tone: ({ earn: Theme.Success, spend: Theme.Accent, reversal: Theme.Danger, gift: Theme.Warning, manual: Theme.Neutral })[e.tone]
                }
                Text { visible: e.undone === true; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("loyalty.ledgerUndone"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
            }
            Text { width: parent.width; text: e.actor || ""; horizontalAlignment: Text.AlignLeft; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            Text { visible: (e.reward || "").length > 0; width: parent.width; text: e.reward || ""; horizontalAlignment: Text.AlignLeft; font: Theme.small; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            Text { visible: (e.note || "").length > 0; width: parent.width; text: "\u201C" + (e.note || "") + "\u201D"; horizontalAlignment: Text.AlignLeft; font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        }
    }
    Component {
        id: ledgerAmount
        Item {
            readonly property var e: parent ? parent.e : ({})
            width: parent ? parent.width : 0
            implicitWidth: amountRow.implicitWidth
            implicitHeight: amountRow.implicitHeight
            Row {
                id: amountRow
                anchors.right: parent.right
                spacing: 4
                Text {
                    id: amountText
                    text: "\u2066" + (e.amount || "") + "\u2069"
                    font.family: Theme.mono.family; font.pixelSize: 14; font.strikeout: e.undone === true
                    color: e.undone === true ? Theme.textMuted : Theme.textPrimary; textFormat: Text.PlainText
                }
                Text {
                    anchors.verticalCenter: amountText.verticalCenter
                    text: Tr.lang.t(e.currency === "visits" ? "loyalty.stampsWord" : "loyalty.pointsWord", "", {}, e.count || 0)
                    font.family: Theme.small.family; font.pixelSize: Theme.small.pixelSize; font.strikeout: e.undone === true
                    color: Theme.textMuted; textFormat: Text.PlainText
                }
            }
        }
    }
    Component {
        id: ledgerWhere
        Column {
            readonly property var e: parent ? parent.e : ({})
            width: parent ? parent.width : 0
            spacing: 4
            Text { width: parent.width; text: (e.branch || "").length > 0 ? e.branch : "—"; horizontalAlignment: Text.AlignLeft; font: Theme.small; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
            DashPressable {
                objectName: "ledgerOrder"
                visible: (e.orderId || "").length > 0 && e.openable === true
                width: orderLink.implicitWidth
                height: 44
                // Named with the movement's time: every movement of an order has one.
                semanticLabel: Tr.lang.t("named.of", "", { label: Tr.lang.t("loyalty.viewOrder"), name: e.when || "" })
                onIntent: members.warmOrder(e.orderId)
                onActivated: { if (!members.openOrder(e.orderId)) pane.closeSheet() }
                Row {
                    id: orderLink
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    DashIcon { anchors.verticalCenter: parent.verticalCenter; name: "receipt"; size: 14; color: Theme.primary }
                    Text { text: Tr.lang.t("loyalty.viewOrder"); font.family: Theme.small.family; font.pixelSize: Theme.small.pixelSize; font.weight: Font.Medium; font.underline: true; color: Theme.primary; textFormat: Text.PlainText }
                }
            }
        }
    }

    // The wallet pass and the adjustment dialogs are made when first opened,
    // so the tab's first frame does not wait for them; once made they stay.
    function showWallet(id, name) {
        walletLoader.active = true
        walletLoader.item.show(id, name)
    }
    Loader { id: walletLoader; active: false; visible: false; sourceComponent: LoyaltyWalletPassDialog {} }

    AdjustPointsModel {
        id: form
        onSaved: { if (adjustLoader.item) adjustLoader.item.close(); members.refresh() }
        onReasonRefused: if (adjustLoader.item) adjustLoader.item.focusNote()
    }
    function openAdjust(name, id, balance, mode) {
        adjustLoader.active = true
        const adjust = adjustLoader.item
        adjust.memberName = name
        form.memberId = id
        form.balance = balance
        form.mode = mode
        adjust.open()
    }
    Loader { id: adjustLoader; active: false; visible: false; sourceComponent: adjustDialog }
    Component {
        id: adjustDialog
        DashDialog {
            id: adjust
            objectName: "adjustDialog"
            function focusNote() { adjustNote.control.forceActiveFocus() }
            property string memberName
            readonly property var vars: ({ name: adjust.memberName, balance: Kit.lang.number(form.balance),
                                           unit: pane.unit(form.mode, form.balance) })
            function err(key) { return key.length > 0 ? Tr.lang.t(key, "", adjust.vars) : "" }
            maxWidth: 440
            contentItem: Column {
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                padding: 24
                spacing: 16
                Row {
                    width: parent.width - 48
                    Column {
                        width: parent.width - 36
                        spacing: 4
                        Text {
                            width: parent.width
                            text: Tr.lang.t("loyalty.adjustTitle", "", { name: adjust.memberName })
                            font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        }
                        Text {
                            objectName: "adjustBody"
                            width: parent.width
                            text: Tr.lang.t("loyalty.adjustBody", "", adjust.vars)
                            font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                        }
                    }
                    Item { width: 32; height: 32 }  // the dialog frame's close mark stands here
                }
                DashSegmentedControl {
                    objectName: "adjustDirection"
                    anchors.left: parent.left; anchors.leftMargin: 24
                    options: [{ value: false, label: Tr.lang.t("loyalty.adjustAdd"), icon: "plus" },
                              { value: true, label: Tr.lang.t("loyalty.adjustDeduct"), icon: "minus" }]
                    value: form.deduct
                    onChanged: (v) => form.deduct = v
                }
                DashTextField {
                    objectName: "adjustAmount"
                    width: parent.width - 48
                    label: Tr.lang.t("loyalty.adjustAmount") + " (" + pane.unit(form.mode, 3) + ")"  // the plural of a few
                    value: form.amount
                    mono: true
                    textDirection: Kit.LeftToRight
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    // Read as a number, whole: "1e1" is 10, "+5" 5.
                    reader: Kit.WholeNumber
                    errorText: adjust.err(form.amountError)
                    onChanged: (t) => form.amount = t
                }
                DashSelectField {
                    objectName: "adjustBranch"
                    visible: form.showBranch
                    width: parent.width - 48
                    label: Tr.lang.t("loyalty.adjustBranch")
                    placeholder: Tr.lang.t("loyalty.adjustPickBranch")
                    options: form.branchOptions
                    value: form.chosenBranch
                    errorText: adjust.err(form.branchError)
                    onChanged: (v) => form.chosenBranch = v
                }
                DashTextAreaField {
                    id: adjustNote
                    objectName: "adjustNote"
                    width: parent.width - 48
                    label: Tr.lang.t("loyalty.adjustReason")
                    placeholder: Tr.lang.t("loyalty.adjustReasonPlaceholder")
                    minLines: 2; maxLines: 4
                    value: form.note
                    errorText: form.noteRefusal.length > 0 ? form.noteRefusal : adjust.err(form.noteError)
                    onChanged: (t) => form.note = t.length > 500 ? KitLogic.cutText(t, 500) : t
                }
                Row {
                    spacing: 8
                    anchors.left: parent.left; anchors.leftMargin: 24
                    DashButton { objectName: "adjustSave"; text: Tr.lang.t("loyalty.adjustConfirm"); loading: form.busy; onClicked: form.save() }
                    DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: adjust.close() }
                }
            }
        }
    }
    // The programme's unit for a count: points or stamps.
    function unit(mode, count) {
        return Tr.lang.t(mode === "visits" ? "loyalty.stampsWord" : "loyalty.pointsWord", "", {}, count)
    }
}
