import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// The staff requests with what became of them, by status and kind: pending
// ones are approved (leaves and permissions with their pay) or rejected by
// whoever may decide them, and one that may still be cancelled is cancelled
// with a note.
DashPageScaffold {
    id: page
    objectName: "requestsPage"
    property var shell: null
    title: Tr.lang.t("staff.requests")
    subtitle: Tr.lang.t("staff.requestsSubtitle")

    RequestsPageModel { id: inbox }

    Connections {
        target: Qt.application
        function onStateChanged() { if (Qt.application.state === Qt.ApplicationActive) inbox.resumed() }
    }

    // A request decided from its row: the keyboard, left on the list, goes to
    // the status filter, which decides nothing.
    property bool decisionSent: false
    KeyboardAfterDecision {
        id: afterDecision
        strays: [requestList]
        onPlaceKeyboard: Kit.focusFirstStop(statusFilter)
    }
    Connections {
        target: inbox
        function onListChanged() {
            if (!page.decisionSent || inbox.approving.length > 0) return
            page.decisionSent = false
            afterDecision.decided()
        }
        // Answered while its question is still closing.
        function onRejectAnswered(key, ok) { if (ok) afterDecision.decided() }
    }

    function approveRequest(id) { page.decisionSent = true; inbox.approve(id) }

    function toneOf(word) {
        return word === "success" ? Theme.Success : word === "warning" ? Theme.Warning : word === "danger" ? Theme.Danger : Theme.Neutral
    }

    actions: Component {
        Row {
            spacing: 8
            visible: gate.open
            TeamRefreshButton {
                objectName: "requests-refresh"
                busy: inbox.loading
                onRefreshRequested: inbox.refetch()
            }
            DashButton {
                objectName: "requests-new"
                visible: inbox.canFile
                icon.name: "plus"
                text: Tr.lang.t("staff.newRequest")
                onClicked: newRequest.start()
                onIntent: inbox.warmNewRequest()
            }
        }
    }
    NewRequestDialog { id: newRequest }

    Column {
        width: parent ? parent.width : 0
        spacing: 16

        TeamPageGate {
            id: gate
            width: parent.width
            capabilities: ["hr.leave.read"]
            titleKey: "staff.requests"
            bodyKey: "staff.requestsNoAccess"
        }

        Flow {
            visible: gate.open
            width: parent.width
            spacing: 8
            DashSegmentedControl {
                id: statusFilter
                objectName: "requests-status"
                options: inbox.statusOptions
                value: inbox.status
                semanticLabel: Tr.lang.t("common.status")
                onChanged: (v) => inbox.status = v
                onIntent: (v) => inbox.warmList(v, inbox.kind)
            }
            DashFilterSelect {
                objectName: "requests-kind"
                minimumWidth: 200
                label: Tr.lang.t("staff.kind")
                allLabel: Tr.lang.t("staff.allKinds")
                filterOptions: inbox.kindOptions
                filterValue: inbox.kind.length > 0 ? inbox.kind : undefined
                onFilterChanged: (v) => inbox.kind = (v === undefined || v === null ? "" : v)
                onFilterIntent: (v) => inbox.warmList(inbox.status, v === undefined || v === null ? "" : v)
            }
        }

        DashErrorState {
            objectName: "requests-error"
            visible: gate.open && inbox.state === "error"
            width: parent.width
            title: Tr.lang.t("staff.requestsLoadError")
            message: inbox.loadError
            canRetry: true
            retrying: inbox.loading
            onRetry: inbox.retry()
        }
        DashListCard {
            visible: gate.open && inbox.state === "loading"
            width: parent.width
            DashListSkeletonRow {}
            DashListSkeletonRow {}
            DashListSkeletonRow {}
            DashListSkeletonRow {}
        }
        DashEmptyState {
            objectName: "requests-no-pending"
            visible: gate.open && inbox.state === "noPending"
            width: parent.width
            icon: "check"
            title: Tr.lang.t("kelmoOps.noPendingTitle")
            message: Tr.lang.t("kelmoOps.noPendingHint")
        }
        DashEmptyState {
            objectName: "requests-empty"
            visible: gate.open && inbox.state === "empty"
            width: parent.width
            icon: "calendar-off"
            title: Tr.lang.t("staff.noRequestsTitle")
            message: Tr.lang.t("staff.noRequestsHint")
            DashButton { variant: Kit.Outline; size: Kit.Compact; text: Tr.lang.t("kelmoOps.showPending"); onClicked: inbox.showPending(); onIntent: inbox.warmList("pending", "") }
        }

        DashListCard {
            id: requestList
            objectName: "requests-list"
            visible: gate.open && inbox.state === "list"
            width: parent.width
            Repeater {
                model: inbox.rows
                delegate: Item {
                    id: row
                    required property var modelData
                    objectName: "request-" + modelData.id
                    readonly property real windowWidth: Window.window ? Window.window.width : width
                    // A narrow window puts the controls on a line of their own under the text.
                    readonly property bool narrow: windowWidth < 760
                    readonly property real inset: windowWidth >= 640 ? 20 : 16
                    width: parent ? parent.width : 0
                    implicitHeight: Math.max(56, body.height + 20)
                    Item {
                        id: body
                        x: row.inset; y: 10
                        width: row.width - 2 * row.inset
                        height: row.narrow ? Math.max(36, texts.implicitHeight) + 8 + controls.height
                                           : Math.max(36, texts.implicitHeight, controls.height)
                        Rectangle {
                            id: tile
                            anchors.left: parent.left
                            anchors.top: parent.top
                            width: 36; height: 36; radius: 10
                            color: Theme.surfaceSunken
                            DashIcon { anchors.centerIn: parent; name: row.modelData.icon; size: 16; color: Theme.textMuted }
                        }
                        Column {
                            id: texts
                            anchors.left: tile.right
                            anchors.leftMargin: 12
                            anchors.right: row.narrow ? parent.right : controls.left
                            anchors.rightMargin: row.narrow ? 0 : 12
                            anchors.top: parent.top
                            spacing: 2
                            Flow {
                                width: parent.width
                                spacing: 8
                                Text { objectName: "request-name"; width: Math.min(implicitWidth, parent.width); elide: Text.ElideRight; maximumLineCount: 1; text: row.modelData.who; font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                                DashBadge { label: row.modelData.kindLabel }
                                Repeater {
                                    model: row.modelData.marks
                                    delegate: DashBadge { required property var modelData; label: modelData; outlined: true }
                                }
                            }
                            Text { visible: row.modelData.detail.length > 0; width: parent.width; wrapMode: Text.Wrap; text: row.modelData.detail; font: Theme.meta; color: Theme.textMuted; textFormat: Text.PlainText }
                            Text { visible: row.modelData.means.length > 0; width: parent.width; wrapMode: Text.Wrap; text: row.modelData.means; font: Theme.small; color: Theme.textPrimary; opacity: 0.8; textFormat: Text.PlainText }
                        }
                        Row {
                            id: controls
                            objectName: "request-controls-" + row.modelData.id
                            anchors.right: parent.right
                            y: row.narrow ? Math.max(36, texts.implicitHeight) + 8 : (body.height - height) / 2
                            spacing: 4
                            DashStatusPill { anchors.verticalCenter: parent.verticalCenter; label: row.modelData.statusText; tone: page.toneOf(row.modelData.statusTone); compact: true }
                            DashButton {
                                objectName: "request-approve-" + row.modelData.id
                                visible: row.modelData.canApprove
                                variant: Kit.Outline
                                size: Kit.Compact
                                icon.name: "check"
                                enabled: inbox.approving.length === 0
                                text: Tr.lang.t("common.approve")
                                semanticLabel: Tr.lang.t("kelmoOps.approveItem", "", { what: row.modelData.spoken })
                                onClicked: row.modelData.withPay ? payDialog.openWith(inbox.requestOf(row.modelData.id), row.modelData.id)
                                           : row.modelData.mission ? inbox.checkMission(row.modelData.id) : page.approveRequest(row.modelData.id)
                                // A mission's punches are read while the pointer rests here.
                                onIntent: if (row.modelData.mission) inbox.warmMission(row.modelData.id)
                            }
                            DashIconButton {
                                objectName: "request-reject-" + row.modelData.id
                                visible: row.modelData.canReject
                                variant: Kit.Ghost
                                icon.name: "x"
                                color: Theme.danger
                                // Not while an approval of this page runs.
                                enabled: inbox.approving.length === 0
                                label: Tr.lang.t("common.reject")
                                semanticLabel: Tr.lang.t("kelmoOps.rejectItem", "", { what: row.modelData.spoken })
                                onClicked: {
                                    rejectDialog.titleText = Tr.lang.t("staff.rejectRequestTitle", "", { name: row.modelData.who || "" })
                                    rejectDialog.ask({ key: row.modelData.id, who: row.modelData.who, type: "request", needsReason: false })
                                }
                            }
                            DashIconButton {
                                objectName: "request-cancel-" + row.modelData.id
                                visible: row.modelData.canCancel
                                variant: Kit.Ghost
                                icon.name: "ban"
                                label: Tr.lang.t("staff.cancelRequest")
                                semanticLabel: Tr.lang.t("named.of", "", { label: label, name: row.modelData.spoken })
                                onClicked: cancelDialog.ask(row.modelData)
                            }
                        }
                    }
                }
            }
        }
    }

    // A rejection, with a note the person sees (it may stay empty).
    ApprovalsRejectDialog { id: rejectDialog; source: inbox }
    // Withdrawing a request: a note says why (it may stay empty only for one's
    // own request not yet approved); the dialog waits for the answer and stays
    // open with the note when it is refused.
    TeamDialogFrame {
        id: cancelDialog
        objectName: "cancelRequestDialog"
        maxWidth: 448
        property string requestId
        property string note
        property bool tried: false
        readonly property string problem: tried ? inbox.cancelProblem(requestId, note) : ""
        function ask(r) { requestId = r.id; note = ""; tried = false; open() }
        function save() {
            tried = true
            if (inbox.cancelBusy) return
            inbox.cancel(requestId, note)
        }
        Connections { target: inbox; function onCancelled() { cancelDialog.close() } }
        // Made the first time the dialog opens, and kept.
        onAboutToShow: cancelBody.active = true
        contentItem: Loader {
            id: cancelBody
            active: false
            focus: true
            sourceComponent: Column {
                LayoutMirroring.enabled: Tr.rightToLeft
                LayoutMirroring.childrenInherit: true
                padding: 24
                spacing: 12
                readonly property real inner: width - 48
                Text { width: parent.inner - 32; wrapMode: Text.Wrap; font: Theme.paneTitle; color: Theme.textPrimary; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: Tr.lang.t("staff.cancelRequestTitle") }
                Text { objectName: "cancelRequestSubtitle"; width: parent.inner; wrapMode: Text.Wrap; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; horizontalAlignment: Text.AlignLeft; text: inbox.cancelSubtitle(cancelDialog.requestId) }
                DashTextField {
                    objectName: "cancel-note"
                    width: parent.inner
                    label: Tr.lang.t("staff.cancelNote")
                    value: cancelDialog.note
                    errorText: cancelDialog.problem
                    onChanged: (t) => cancelDialog.note = t
                    onSubmitted: cancelDialog.save()
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    spacing: 8
                    DashButton { variant: Kit.Ghost; text: Tr.lang.t("common.back"); onClicked: cancelDialog.close() }
                    DashButton {
                        objectName: "cancel-request-submit"
                        variant: Kit.Destructive
                        text: Tr.lang.t("staff.cancelRequest")
                        loading: inbox.cancelBusy
                        enabled: !inbox.cancelBusy
                        onClicked: cancelDialog.save()
                    }
                }
            }
        }
    }
    ApproveWithPayDialog { id: payDialog; source: inbox }

    // A mission over days the person punched in asks first.
    Connections {
        target: inbox
        function onMissionChecked(id, who, days) {
            if (days.length === 0) inbox.approve(id)
            else missionConfirm.ask(id, who, days)
        }
    }
    DashConfirmDialog {
        id: missionConfirm
        objectName: "requests-mission-confirm"
        property string requestId
        confirmLabel: Tr.lang.t("common.approve")
        cancelLabel: Tr.lang.t("common.cancel")
        function ask(id, who, days) {
            requestId = id
            title = Tr.lang.t("staff.missionOverPunchesTitle", "", { name: who })
            message = Tr.lang.t("staff.workedOn", "", { dates: days }) + " " + Tr.lang.t("staff.missionOverPunchesHint")
            open()
        }
        onAnswered: (yes) => { if (yes) inbox.approve(requestId) }
    }
}
