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

    readonly property bool customers: members.source === "customers"
    // The programme's unit for a count, with the count: "3 stamps".
    function balanceText(row) {
        if (!row.hasBalance || !row.mode) return "—"
        return Tr.lang.t(row.mode === "visits" ? "loyalty.members.stamps" : "loyalty.members.points", "",
                         { n: Kit.lang.number(row.balance) }, row.balance)
    }
    // A customer's figures under the name: phone, orders, money spent, last visit.
    function subtitleOf(row) {
        var parts = [row.phone.length > 0 ? row.phone : "—"]
        if (pane.customers) {
            parts.push(Tr.lang.t("loyalty.members.ordersCount", "", { count: Kit.lang.number(row.orders) }, row.orders))
            parts.push(Kit.lang.money(row.spent))
            if (row.lastVisit.length > 0) parts.push(Tr.lang.t("loyalty.members.lastVisitOn", "", { date: row.lastVisit }))
        }
        return parts.join(" · ")
    }

    DashEmptyState {
        objectName: "membersRestricted"
        visible: members.source === ""
        width: parent.width
        icon: "lock"
        title: Tr.lang.t("loyalty.members.restricted")
        message: Tr.lang.t("loyalty.members.restrictedHint")
    }
    Item {
        visible: members.source !== ""
        width: parent.width
        height: Math.max(searchRow.height, exportButton.height)
        Flow {
            id: searchRow
            anchors.left: parent.left
            width: parent.width - exportButton.width - 12
            spacing: 12
            DashSearchInput {
                id: searchBox
                objectName: "membersSearch"
                width: Math.min(searchRow.width, 288)
                placeholder: Tr.lang.t("loyalty.members.search")
                debounce: 300
                onSearched: (t) => members.search = t.trim()
            }
            DashFilterSelect {
                objectName: "membersSourceFilter"
                visible: pane.customers
                width: Window.window && Window.window.width >= 640 ? 176 : searchRow.width
                label: Tr.lang.t("loyalty.members.sourceLabel")
                allLabel: Tr.lang.t("loyalty.members.sourceAll")
                filterOptions: members.customerSources.map(k => ({ value: k, label: Tr.lang.t("loyalty.members.source." + k) }))
                filterValue: members.sourceFilter.length > 0 ? members.sourceFilter : undefined
                onFilterChanged: (v) => members.sourceFilter = v === undefined ? "" : v
            }
        }
        DashExportButton {
            id: exportButton
            objectName: "membersExport"
            anchors.right: parent.right
            enabled: members.shown > 0 && !members.exporting
            loading: members.exporting
            onExcel: members.exportMembers()
        }
    }
    Text {
        visible: members.source !== "" && members.shown === 0
        width: parent.width
        text: Tr.lang.t(members.search.length > 0 || members.sourceFilter.length > 0 ? "loyalty.members.noneMatch" : "loyalty.members.none")
        font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText
    }
    DashListCard {
        visible: members.source !== "" && members.shown > 0
        width: parent.width
        Repeater {
            model: members.members
            delegate: DashListRow {
                id: row
                required property var modelData
                objectName: "member-" + modelData.id
                width: parent ? parent.width : 0
                title: modelData.name
                subtitle: pane.subtitleOf(modelData)
                pressable: true
                onClicked: { members.openMember(modelData.id); sheet.open() }
                value: pane.customers && !members.showBalance ? "" : pane.balanceText(modelData)
                trailing: Component {
                    Row {
                        spacing: 4
                        DashIconButton {
                            objectName: "walletPass-" + row.modelData.id
                            visible: members.canInspectWallet
                            anchors.verticalCenter: parent.verticalCenter
                            icon.name: "wallet"
                            iconSize: 16
                            label: Tr.lang.t("loyalty.googleObject")
                            onClicked: walletPass.show(row.modelData.id, row.modelData.name)
                        }
                        DashButton {
                            objectName: "adjust-" + row.modelData.id
                            visible: members.canAdjust
                            anchors.verticalCenter: parent.verticalCenter
                            variant: Kit.Outline; size: Kit.Compact
                            icon.name: "plus-minus"
                            text: Tr.lang.t("loyalty.adjust.open")
                            onClicked: {
                                adjust.memberName = row.modelData.name
                                form.memberId = row.modelData.id
                                form.balance = row.modelData.balance
                                form.mode = row.modelData.mode
                                adjust.open()
                            }
                        }
                    }
                }
            }
        }
    }
    DashPagination {
        visible: !pane.customers && members.pages > 1
        anchors.left: parent.left
        page: members.page
        totalPages: members.pages
        onPageRequested: (p) => members.goToPage(p)
    }
    DashButton {
        objectName: "membersLoadMore"
        visible: members.canLoadMore
        anchors.horizontalCenter: parent.horizontalCenter
        variant: Kit.Outline
        text: Tr.lang.t("loyalty.members.loadMore")
        onClicked: members.loadMore()
    }

    DashDialog {
        id: sheet
        objectName: "memberSheet"
        maxWidth: 672
        contentItem: Flickable {
          implicitHeight: sheetBody.implicitHeight
          contentHeight: sheetBody.implicitHeight
          boundsBehavior: Flickable.StopAtBounds
          clip: true
          Column {
            id: sheetBody
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            width: sheet.width
            padding: 24
            spacing: 12
            Row {
                width: parent.width - 48
                Text {
                    width: parent.width - 36
                    horizontalAlignment: Text.AlignLeft
                    text: members.member.name || ""
                    font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                }
                DashIconButton { icon.name: "x"; label: Tr.lang.t("common.close"); onClicked: sheet.close() }
            }
            Text {
                objectName: "memberPhone"
                visible: (members.member.phone || "").length > 0
                width: parent.width - 48
                horizontalAlignment: Text.AlignLeft
                text: members.member.phone || ""
                font.family: Theme.mono.family; font.pixelSize: 14
                color: Theme.textMuted; textFormat: Text.PlainText
            }
            // The member's standing: balance, all-time total, rewards ready, what the next one needs.
            Grid {
                objectName: "memberFigures"
                visible: members.member.id !== undefined
                width: parent.width - 48
                columns: (Window.window ? Window.window.width : width) >= 640 ? 4 : 2
                spacing: 8
                Repeater {
                    model: members.member.id === undefined ? [] : [
                        { label: "loyalty.members.balance", text: pane.balanceText({ hasBalance: true, mode: members.member.mode, balance: members.member.balance }) },
                        { label: "loyalty.members.lifetime", text: String(members.member.lifetime) },
                        { label: "loyalty.members.rewardsReady", text: String(members.member.rewardsReady) },
                        { label: "loyalty.members.progress", text: pane.balanceText({ hasBalance: true, mode: members.member.mode, balance: members.member.toNext }) }
                    ]
                    delegate: Rectangle {
                        required property var modelData
                        width: (sheet.width - 48 - 8 * (parent.columns - 1)) / parent.columns
                        height: 64
                        radius: 10
                        color: Theme.surfaceSunken
                        Column {
                            x: 12; y: 10
                            width: parent.width - 24
                            spacing: 4
                            Text { width: parent.width; text: Tr.lang.t(modelData.label); font: Theme.small; color: Theme.textMuted; elide: Text.ElideRight; textFormat: Text.PlainText }
                            Text { width: parent.width; text: modelData.text; font: Theme.bodyStrong; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                        }
                    }
                }
            }
            Text {
                objectName: "memberJoined"
                visible: (members.member.joined || "").length > 0
                width: parent.width - 48
                text: Tr.lang.t("loyalty.members.joinedOn", "", { date: members.member.joined || "" })
                      + (members.member.otherBalance ? " · " + Tr.lang.t("loyalty.members.otherBalance", "",
                            { amount: pane.balanceText({ hasBalance: true, mode: members.member.otherMode, balance: members.member.otherBalance }) }) : "")
                font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            // What the user may do for this member.
            Flow {
                visible: members.member.id !== undefined && (members.canAdjust || members.canInspectWallet || members.canRemove)
                width: parent.width - 48
                spacing: 8
                DashButton {
                    objectName: "memberAdjust"
                    visible: members.canAdjust
                    variant: Kit.Outline; size: Kit.Compact
                    icon.name: "sliders-horizontal"
                    text: Tr.lang.t("loyalty.adjust.open")
                    onClicked: {
                        adjust.memberName = members.member.name
                        form.memberId = members.member.id
                        form.balance = members.member.balance
                        form.mode = members.member.mode
                        adjust.open()
                    }
                }
                DashButton {
                    objectName: "memberWalletPass"
                    visible: members.canInspectWallet
                    variant: Kit.Outline; size: Kit.Compact
                    icon.name: "wallet"
                    text: Tr.lang.t("loyalty.googleObject")
                    onClicked: walletPass.show(members.member.id, members.member.name)
                }
                DashButton {
                    objectName: "memberLeave"
                    visible: members.canRemove
                    variant: Kit.Outline; size: Kit.Compact
                    icon.name: "user-minus"
                    text: Tr.lang.t("loyalty.members.remove")
                    onClicked: confirmLeave.open()
                }
            }
            Text {
                visible: members.ledger.length === 0
                width: parent.width - 48
                text: Tr.lang.t("loyalty.members.noMovements")
                font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
            }
            Repeater {
                model: members.ledger
                delegate: Row {
                    required property var modelData
                    width: sheet.width - 48
                    spacing: 8
                    Text { width: 84; text: modelData.when; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    Text { width: parent.width - 84 - 60 - 16; text: modelData.note; font: Theme.small; color: Theme.textPrimary; elide: Text.ElideRight; textFormat: Text.PlainText }
                    Text { width: 60; text: (modelData.points > 0 ? "+" : "") + Kit.lang.number(modelData.points); font: Theme.smallStrong; color: modelData.points < 0 ? Theme.danger : Theme.success; horizontalAlignment: Text.AlignRight }
                }
            }
          }
        }
    }
    // Leaving the programme: what stops, what stays, and that they may join again.
    // It cannot be dismissed while the removal runs.
    DashDialog {
        id: confirmLeave
        objectName: "confirmLeave"
        maxWidth: 440
        barrierDismissible: false
        closePolicy: members.busy ? Popup.NoAutoClose : Popup.CloseOnEscape
        Connections {
            target: members
            function onMemberLeft() { confirmLeave.close(); sheet.close() }
        }
        contentItem: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 16
            Text {
                width: parent.width - 48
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

    LoyaltyWalletPassDialog { id: walletPass }

    AdjustPointsModel {
        id: form
        onSaved: { adjust.close(); members.refresh() }
        onReasonRefused: adjustNote.control.forceActiveFocus()
    }
    DashDialog {
        id: adjust
        objectName: "adjustDialog"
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
                        text: Tr.lang.t("loyalty.adjust.title", "", { name: adjust.memberName })
                        font: Theme.sectionTitle; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "adjustBody"
                        width: parent.width
                        text: Tr.lang.t("loyalty.adjust.body", "", adjust.vars)
                        font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }
                DashIconButton { icon.name: "x"; label: Tr.lang.t("common.close"); onClicked: adjust.close() }
            }
            DashSegmentedControl {
                objectName: "adjustDirection"
                anchors.left: parent.left; anchors.leftMargin: 24
                options: [{ value: false, label: Tr.lang.t("loyalty.adjust.add"), icon: "plus" },
                          { value: true, label: Tr.lang.t("loyalty.adjust.deduct"), icon: "minus" }]
                value: form.deduct
                onChanged: (v) => form.deduct = v
            }
            DashTextField {
                objectName: "adjustAmount"
                width: parent.width - 48
                label: Tr.lang.t("loyalty.adjust.amount") + " (" + pane.unit(form.mode, 3) + ")"  // the plural of a few
                value: form.amount
                textDirection: Kit.LeftToRight
                errorText: adjust.err(form.amountError)
                onChanged: (t) => form.amount = t
            }
            DashSelectField {
                objectName: "adjustBranch"
                visible: form.showBranch
                width: parent.width - 48
                label: Tr.lang.t("loyalty.adjust.branch")
                placeholder: Tr.lang.t("loyalty.adjust.pickBranch")
                options: form.branchOptions
                value: form.chosenBranch
                errorText: adjust.err(form.branchError)
                onChanged: (v) => form.chosenBranch = v
            }
            DashTextAreaField {
                id: adjustNote
                objectName: "adjustNote"
                width: parent.width - 48
                label: Tr.lang.t("loyalty.adjust.note")
                placeholder: Tr.lang.t("loyalty.adjust.reasonPlaceholder")
                minLines: 2; maxLines: 4
                value: form.note
                errorText: form.noteRefusal.length > 0 ? form.noteRefusal : adjust.err(form.noteError)
                onChanged: (t) => form.note = t.length > 500 ? t.slice(0, 500) : t
            }
            Row {
                spacing: 8
                anchors.left: parent.left; anchors.leftMargin: 24
                DashButton { objectName: "adjustSave"; text: Tr.lang.t("loyalty.adjust.confirm"); loading: form.busy; onClicked: form.save() }
                DashButton { variant: Kit.Outline; text: Tr.lang.t("common.cancel"); onClicked: adjust.close() }
            }
        }
    }
    // The programme's unit for a count: points or stamps.
    function unit(mode, count) {
        return Tr.lang.t(mode === "visits" ? "loyalty.members.stampsWord" : "loyalty.members.pointsWord", "", {}, count)
    }
}
