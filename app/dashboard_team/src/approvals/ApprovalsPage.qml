import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// Everything that waits for a manager's decision: requests, money and shift
// items in one list, newest first, with approve and reject on each row and a
// batch bar for the simple ones. Leaves and permissions are approved with
// their pay; advances are reviewed in the payroll page's review dialog.
DashPageScaffold {
    id: page
    objectName: "approvalsPage"
    property var shell: null
    title: Tr.lang.t("kelmo.approvals")
    subtitle: Tr.lang.t("kelmo.approvalsSubtitle")

    ApprovalsPageModel {
        id: queue
        // A mission over days the person punched in asks first.
        onMissionChecked: (key, who, days) => {
            if (days.length === 0) queue.approve(key)
            else missionConfirm.ask(key, who, days)
        }
    }

    // A batch with two or more failures: every failure stays readable for ten seconds.
    Connections {
        target: queue
        function onBulkFailed(title, details) { Toasts.show(title, Toasts.Error, details, 10000) }
    }

    Connections {
        target: Qt.application
        function onStateChanged() { if (Qt.application.state === Qt.ApplicationActive) queue.resumed() }
    }

    function toneOf(word) { return word === "success" ? Theme.Success : word === "warning" ? Theme.Warning : Theme.Neutral }

    function approveItem(item) {
        if (item.mode === "withPay") payDialog.openWith(queue.requestOf(item.key), item.key)
        else if (item.mode === "review") review.open(item.id)
        else if (item.mode === "mission") queue.checkMission(item.key)
        else { page.decisionSent = true; queue.approve(item.key) }
    }
    // A batch approved, or one item approved or rejected: the keyboard, left
    // on the list or the batch bar, goes to a control that decides nothing:
    // the batch bar's select-all while the bar stays, else the sections above
    // the list.
    property bool decisionSent: false
    KeyboardAfterDecision {
        id: afterDecision
        strays: [batchBar, list]
        onPlaceKeyboard: {
            if (batchBar.visible && selectAll.visible && selectAll.enabled) selectAll.forceActiveFocus(Qt.TabFocusReason)
            else Kit.focusFirstStop(sections)
        }
    }
    Connections {
        target: queue
        function onQueueChanged() {
            if (!page.decisionSent || queue.busyKey.length > 0) return
            page.decisionSent = false
            afterDecision.decided()
        }
        // Answered after the list was made anew without the item (its question may still be closing).
        function onRejectAnswered(key, ok) { if (ok) afterDecision.decided() }
    }
    function rejectItem(item) {
        if (item.needsReason || item.takesNote) rejectDialog.ask(item)
        else rejectConfirm.ask(item)
    }

    actions: Component {
        TeamRefreshButton {
            objectName: "approvals-refresh"
            visible: gate.open
            busy: queue.fetching
            onRefreshRequested: queue.refetch()
        }
    }

    // Set once the page's column has placed its parts: until then every
    // waiting item stands at the top and would count as in view.
    property bool placed: false
    // Where that column starts in the page (the header above it).
    property real bodyTop: 0

    Column {
        id: body
        width: parent ? parent.width : 0
        spacing: 16
        onPositioningComplete: {
            page.bodyTop = Math.max(0, body.mapToItem(page.contentItem, 0, 0).y)
            page.placed = true
        }

        TeamPageGate {
            id: gate
            width: parent.width
            capabilities: ["hr.leave.edit", "hr.attendance.edit", "hr.advances.decide", "hr.schedule.edit", "hr.shift_cover.confirm", "hr.overtime.approve", "hr.payroll.run"]
            titleKey: "kelmo.approvals"
            bodyKey: "kelmo.approvalsNoAccess"
        }

        DashSegmentedControl {
            id: sections
            objectName: "approvals-sections"
            visible: gate.open
            options: queue.sections
            value: queue.section
            semanticLabel: Tr.lang.t("kelmo.approvals")
            onChanged: (v) => queue.section = v
        }

        Repeater {
            model: gate.open ? queue.loadErrors : []
            delegate: DashErrorState {
                required property var modelData
                width: parent.width
                title: modelData.title
                message: modelData.message
                canRetry: true
                retrying: modelData.retrying
                onRetry: queue.retry(modelData.label)
            }
        }

        DashSkeleton {
            visible: gate.open && queue.loading && queue.items.length === 0
            width: parent.width
            height: 192
            radius: 16
        }

        // The batch bar: select all, then approve the picked ones.
        Rectangle {
            id: batchBar
            objectName: "approvals-batch"
            visible: gate.open && queue.showBatch && queue.items.length > 0
            width: parent.width
            height: batchRow.height + 8
            radius: 12
            color: Theme.transparent
            border.width: 1
            border.color: Theme.divider
            readonly property real inset: (Window.window ? Window.window.width : width) >= 640 ? 20 : 16
            // Select-all at the start, the approve group at the end; stacked when they do not fit side by side.
            Item {
                id: batchRow
                x: parent.inset; y: 4
                width: parent.width - 2 * parent.inset
                readonly property bool stacked: pickGroup.width + approveGroup.width + 12 > width
                height: stacked ? pickGroup.height + 4 + approveGroup.height : Math.max(pickGroup.height, approveGroup.height)
                Row {
                    id: pickGroup
                    anchors.left: parent.left
                    y: batchRow.stacked ? 0 : (batchRow.height - height) / 2
                    spacing: 8
                    DashCheckbox {
                        id: selectAll
                        objectName: "approvals-select-all"
                        value: queue.picked === 0 ? false : (queue.picked === queue.eligible ? true : undefined)
                        label: Tr.lang.t("kelmoOps.selectAll", "", { count: queue.eligible }, queue.eligible)
                        onChanged: queue.pickAll(queue.picked !== queue.eligible)
                    }
                    Text {
                        objectName: "approvals-select-all-label"
                        height: 36
                        verticalAlignment: Text.AlignVCenter
                        text: Tr.lang.t("kelmoOps.selectAll", "", { count: queue.eligible }, queue.eligible)
                        font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                        TapHandler { onTapped: queue.pickAll(queue.picked !== queue.eligible) }
                    }
                }
                Row {
                    id: approveGroup
                    objectName: "approvals-approve-group"
                    anchors.right: parent.right
                    y: batchRow.stacked ? pickGroup.height + 4 : (batchRow.height - height) / 2
                    spacing: 12
                    Text { visible: queue.picked === 0; height: 36; verticalAlignment: Text.AlignVCenter; text: Tr.lang.t("kelmoOps.pickToBatch"); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                    DashButton {
                        objectName: "approvals-approve-picked"
                        anchors.verticalCenter: parent.verticalCenter
                        icon.name: "check"
                        size: Kit.Compact
                        enabled: queue.picked > 0 && queue.busyKey.length === 0
                        loading: queue.busyKey === "bulk"
                        text: queue.picked > 0 ? Tr.lang.t("kelmoOps.approveCount", "", { count: queue.picked }, queue.picked) : Tr.lang.t("kelmoOps.approveSelected")
                        onClicked: bulkConfirm.ask()
                    }
                }
            }
        }

        DashListCard {
            id: list
            objectName: "approvals-list"
            visible: gate.open && queue.items.length > 0
            width: parent.width
            // A waiting item is made as soon as it stands in the page's view
            // (in the pass that lays the page out, before its first frame),
            // the others between the frames after it. An item's place counts
            // once the columns have placed it: the list below the sections,
            // the first item at its top, the others below it.
            Repeater {
                model: queue.items
                delegate: DashLater {
                    id: rowLater
                    required property var modelData
                    required property int index
                    view: page.placed && list.y > 0 && (index === 0 || y > 0) ? page : null
                    viewTop: page.bodyTop + list.y + y
                    restingHeight: 80
                    sourceComponent: PendingRow {
                        objectName: "pending-" + rowLater.modelData.key
                        item: rowLater.modelData
                        busy: queue.busyKey.length > 0
                        onPick: (on) => queue.pick(rowLater.modelData.key, on)
                        onApprove: page.approveItem(rowLater.modelData)
                        onApproveIntent: if (rowLater.modelData.mode === "mission") queue.warmMission(rowLater.modelData.key)
                        onReject: page.rejectItem(rowLater.modelData)
                    }
                }
            }
        }

        DashEmptyState {
            objectName: "approvals-empty"
            // Nothing waiting is known only once every list was read.
            visible: gate.open && !queue.loading && queue.items.length === 0 && queue.loadErrors.length === 0
            width: parent.width
            icon: "inbox"
            title: Tr.lang.t("kelmo.nothingWaiting")
            message: Tr.lang.t("kelmo.nothingWaitingHint")
        }
    }

    // The dialogs are made the first time they open, then kept: these stand
    // in for them until then.
    QtObject {
        id: rejectConfirm
        function ask(item) { rejectConfirmLater.make().dialog.ask(item) }
    }
    QtObject {
        id: missionConfirm
        function ask(k, who, days) { missionConfirmLater.make().dialog.ask(k, who, days) }
    }
    QtObject {
        id: bulkConfirm
        function ask() { bulkConfirmLater.make().dialog.ask() }
    }
    QtObject {
        id: rejectDialog
        function ask(item) { rejectDialogLater.make().dialog.ask(item) }
    }
    QtObject {
        id: payDialog
        function openWith(request, key) { payDialogLater.make().dialog.openWith(request, key) }
    }
    DashLater {
        id: rejectConfirmLater
        ahead: false
        sourceComponent: Item {
            property alias dialog: rejectConfirmDialog
            DashConfirmDialog {
                id: rejectConfirmDialog
                objectName: "approvals-reject-confirm"
                property string key
                destructive: true
                confirmLabel: Tr.lang.t("common.reject")
                cancelLabel: Tr.lang.t("common.cancel")
                function ask(item) {
                    key = item.key
                    title = Tr.lang.t("kelmo.rejectTitle", "", { name: item.who, kind: item.kindLabel })
                    message = Tr.lang.t("kelmo.rejectHint")
                    open()
                }
                onAnswered: (yes) => { if (yes) queue.reject(key, "") }
            }
        }
    }
    DashLater {
        id: missionConfirmLater
        ahead: false
        sourceComponent: Item {
            property alias dialog: missionConfirmDialog
            DashConfirmDialog {
                id: missionConfirmDialog
                objectName: "approvals-mission-confirm"
                property string key
                confirmLabel: Tr.lang.t("common.approve")
                cancelLabel: Tr.lang.t("common.cancel")
                function ask(k, who, days) {
                    key = k
                    title = Tr.lang.t("staff.missionOverPunchesTitle", "", { name: who })
                    message = Tr.lang.t("staff.workedOn", "", { dates: days }) + " " + Tr.lang.t("staff.missionOverPunchesHint")
                    open()
                }
                onAnswered: (yes) => { if (yes) queue.approve(key) }
            }
        }
    }
    DashLater {
        id: bulkConfirmLater
        ahead: false
        sourceComponent: Item {
            property alias dialog: bulkConfirmDialog
            DashConfirmDialog {
                id: bulkConfirmDialog
                objectName: "approvals-bulk-confirm"
                cancelLabel: Tr.lang.t("common.cancel")
                function ask() {
                    title = Tr.lang.t("kelmoOps.bulkTitle", "", { count: queue.picked }, queue.picked)
                    message = queue.bulkSummary()
                    confirmLabel = Tr.lang.t("kelmoOps.approveCount", "", { count: queue.picked }, queue.picked)
                    open()
                }
                onAnswered: (yes) => {
                    if (!yes || queue.busyKey.length > 0) return
                    page.decisionSent = true
                    queue.approvePicked()
                }
            }
        }
    }
    DashLater {
        id: rejectDialogLater
        ahead: false
        sourceComponent: Item {
            property alias dialog: rejectReasonDialog
            ApprovalsRejectDialog { id: rejectReasonDialog; source: queue }
        }
    }
    DashLater {
        id: payDialogLater
        ahead: false
        sourceComponent: Item {
            property alias dialog: payWithDialog
            ApproveWithPayDialog { id: payWithDialog; source: queue }
        }
    }

    // A requested salary advance is reviewed here with the payroll page's
    // review dialog (made on first use: it reads the advances itself).
    Loader {
        id: review
        objectName: "approvalsReview"
        active: false
        property string advanceId
        function open(id) {
            advanceId = id
            if (!active) active = true
            else item.show()
        }
        onLoaded: item.show()
        sourceComponent: Item {
            function show() { reviewDialogs.openReview(review.advanceId) }
            PayrollPageModel { id: reviewPay }
            PayrollDialogs { id: reviewDialogs; objectName: "approvalsReviewDialogs"; model: reviewPay }
        }
    }
}
