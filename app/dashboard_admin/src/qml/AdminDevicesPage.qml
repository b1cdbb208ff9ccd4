import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// The devices of the branch in scope, the dialog that changes one, and the
// one-time codes that pair a new one, shown in full.
DashPageScaffold {
    id: page
    objectName: "adminDevicesPage"
    property var shell: null
    // Its dialogs and filters follow the address (AdminLocation): the shell
    // keeps the page, with what was typed in it, as the address changes.
    followsAddress: true
    title: Tr.lang.t("devices.title")
    subtitle: Tr.lang.t("devices.subtitle")
    // The view switch, in the header at the start side.
    toolbar: Component {
        Item {
            implicitHeight: viewSwitch.implicitHeight
            DashSegmentedControl {
                id: viewSwitch
                objectName: "devices-view"
                anchors.left: parent.left
                // Each segment opens a page of its own: read as the page's tabs.
                readsAsTabs: true
                semanticLabel: Tr.lang.t("devices.title")
                options: [{ value: "devices", label: Tr.lang.t("devices.tabDevices") },
                          { value: "clients", label: Tr.lang.t("devices.clients.title") }]
                value: model.view
                onChanged: (v) => where.set("view", v === "clients" ? "clients" : "")
                onIntent: (v) => model.warmView(v)
            }
        }
    }
    // What is made ahead of need waits for the page's first frame.
    DashDrawn { id: drawn }

    // The view, the window and the legacy-only filter live in the address.
    AdminLocation { id: where; shell: page.shell }
    DevicesPageModel { id: model; location: where.location }

    Column {
        id: body
        width: parent.width
        spacing: 16

        // The devices view reads the branch chosen in the header.
        DashEmptyState {
            objectName: "devices-pick-branch"
            visible: model.view === "devices" && model.branchId.length === 0
            width: body.width
            icon: "tablet"
            title: Tr.lang.t("tills.pickBranch")
            message: Tr.lang.t("devices.pickBranchHint")
        }

        // The branch's devices and codes, made once a branch is chosen: with
        // none there is nothing to read, and nothing waits.
        Loader {
            id: devicesView
            objectName: "devices-view-body"
            active: model.view === "devices" && model.branchId.length > 0
            visible: active
            width: body.width
            sourceComponent: Column {
                width: devicesView.width
                spacing: 16
                DashDataTable {
                    id: devicesTable
                    objectName: "devices-table"
                    width: devicesView.width
                    source: model.devices
                    rowKeyRole: "id"
                    pageSize: 20
                    loading: model.devicesAwaiting
                    error: model.devicesError
                    canRetry: true
                    retrying: model.devicesRefreshing
                    onRetry: model.retryDevices()
                    // A row and its Edit open the device for those who may change the branch's devices.
                    rowsPressable: model.canEdit
                    rowLabel: (r) => r ? r.spoken : ""
                    onRowTapped: (sourceRow, record) => page.editDevice(record.id)
                    emptyTitle: Tr.lang.t("devices.empty")
                    emptyMessage: Tr.lang.t("devices.emptyHint")
                    emptyIcon: "tablet"
                    trailing: model.canEdit ? deviceActions : null
                    trailingWidth: 48
                    cellViews: ({ code: codeCell, label: wordsCell, kind: wordsCell, app: wordsCell, state: deviceStateCell, last_seen_at: stampCell })
                    columns: [
                        { id: "code", label: Tr.lang.t("devices.code"), flex: 1, minWidth: 150, phoneRole: "title" },
                        { id: "label", label: Tr.lang.t("devices.label"), flex: 2, minWidth: 150 },
                        { id: "kind", label: Tr.lang.t("devices.kind"), flex: 1, minWidth: 120 },
                        { id: "app", label: Tr.lang.t("devices.app"), flex: 1, minWidth: 140 },
                        { id: "state", label: Tr.lang.t("common.status"), flex: 1, minWidth: 110 },
                        { id: "last_seen_at", label: Tr.lang.t("devices.lastSeen"), flex: 1, minWidth: 150, align: "end" }
                    ]
                }

                // The codes that pair a new device, for those who may change the branch.
                Column {
                    objectName: "activation-codes"
                    visible: model.canEdit
                    width: devicesView.width
                    spacing: 12
                    Accessible.role: Accessible.Grouping
                    Accessible.name: Tr.lang.t("devices.activation.title")
                    DashSectionHeader {
                        width: parent.width
                        icon: "key-round"
                        title: Tr.lang.t("devices.activation.title")
                        subtitle: Tr.lang.t("devices.activation.subtitle")
                        DashButton {
                            objectName: "issue-code"
                            size: Kit.Compact
                            icon.name: "plus"
                            text: Tr.lang.t("devices.activation.issue")
                            onClicked: issueLater.make().dialog.open()
                        }
                    }
                    DashDataTable {
                        id: codesTable
                        objectName: "codes-table"
                        width: parent.width
                        source: model.codes
                        rowKeyRole: "id"
                        pageSize: 10
                        loading: model.codesAwaiting
                        error: model.codesError
                        canRetry: true
                        retrying: model.codesRefreshing
                        onRetry: model.retryCodes()
                        emptyTitle: Tr.lang.t("devices.activation.empty")
                        emptyMessage: Tr.lang.t("devices.activation.emptyHint")
                        emptyIcon: "key-round"
                        trailing: codeActions
                        trailingWidth: 96
                        cellViews: ({ code: activationCell, label: wordsCell, kind: wordsCell, state: codeStateCell, when: stampCell })
                        columns: [
                            { id: "code", label: Tr.lang.t("devices.activation.code"), flex: 1, minWidth: 150, phoneRole: "title" },
                            { id: "label", label: Tr.lang.t("devices.label"), flex: 2, minWidth: 150 },
                            { id: "kind", label: Tr.lang.t("devices.kind"), flex: 1, minWidth: 120 },
                            { id: "state", label: Tr.lang.t("common.status"), flex: 1, minWidth: 110 },
                            { id: "when", label: Tr.lang.t("devices.activation.when"), flex: 1, minWidth: 150, align: "end" }
                        ]
                    }
                }

                Component {
                    id: deviceActions
                    Item {
                        readonly property var record: parent && parent.row !== undefined ? devicesTable.state_.rowAt(parent.row) : null
                        width: 48
                        height: 40
                        AdminRowAction {
                            anchors.centerIn: parent
                            objectName: parent.record ? "device-edit-" + parent.record.id : ""
                            icon.name: "pencil"
                            label: Tr.lang.t("common.edit")
                            semanticLabel: parent.record ? Tr.lang.t("named.edit", "", { name: parent.record.spoken }) : label
                            onClicked: if (parent.record) page.editDevice(parent.record.id)
                        }
                    }
                }
                Component {
                    id: codeActions
                    Item {
                        readonly property var record: parent && parent.row !== undefined ? codesTable.state_.rowAt(parent.row) : null
                        width: 96
                        height: 40
                        DashButton {
                            anchors.centerIn: parent
                            objectName: parent.record ? "revoke-" + parent.record.id : ""
                            visible: !!(parent.record && parent.record.free)
                            variant: Kit.Ghost
                            size: Kit.Compact
                            text: Tr.lang.t("devices.activation.revoke")
                            // Named with the code it takes back: a row of its own each.
                            semanticLabel: parent.record ? Tr.lang.t("devices.activation.revokeNamed", "", { name: parent.record.spoken }) : text
                            onClicked: { const confirm = revokeLater.make().confirm; confirm.codeId = parent.record.id; confirm.open() }
                        }
                    }
                }
            }
        }

        // The clients view is made when it is first shown: the devices view
        // is what the page opens on, and its reads are the ones at hand.
        DashLater {
            id: clientsView
            objectName: "clients-view"
            ahead: false
            now: model.view === "clients"
            visible: model.view === "clients"
            width: body.width
            sourceComponent: Column {
                width: clientsView.width
                spacing: 16
                // The client programs seen in the window, to find tills that still call old routes.
                Flow {
                    objectName: "clients-kpis"
                    visible: model.view === "clients"
                    width: clientsView.width
                    spacing: 12
                    readonly property real cardWidth: (clientsView.width - 24) / 3
                    DashStatCard { objectName: "devices-seen"; width: parent.cardWidth; label: Tr.lang.t("devices.clients.seen"); value: model.clientsSeen; loading: model.clientsLoading; failed: model.clientsError.length > 0 }
                    DashStatCard {
                        objectName: "devices-on-legacy"
                        width: parent.cardWidth
                        label: Tr.lang.t("devices.clients.onLegacy")
                        value: model.clientsOnLegacy
                        tone: model.clientsOnLegacy === 0 ? Theme.Success : Theme.Warning
                        loading: model.clientsLoading
                        failed: model.clientsError.length > 0
                    }
                    DashStatCard { objectName: "devices-versions"; width: parent.cardWidth; label: Tr.lang.t("devices.clients.versions"); value: model.clientVersions; loading: model.clientsLoading; failed: model.clientsError.length > 0 }
                }
                // The client programs seen in the window, twenty to a page.
                DashDataTable {
                    id: clientsTable
                    objectName: "clients-table"
                    visible: model.view === "clients"
                    width: clientsView.width
                    source: model.clients
                    rowKeyRole: "key"
                    pageSize: 20
                    loading: model.clientsLoading
                    error: model.clientsError
                    canRetry: true
                    retrying: model.clientsRefreshing
                    onRetry: model.retryClients()
                    emptyTitle: model.legacyOnly ? Tr.lang.t("devices.clients.noLegacy") : Tr.lang.t("devices.clients.none")
                    emptyMessage: Tr.lang.t(model.legacyOnly ? "devices.clients.noLegacyHint" : "devices.clients.noneHint", "", {}, model.days)
                    emptyIcon: model.legacyOnly ? "check-circle-2" : "history"
                    toolbar: clientsToolbar
                    cellViews: ({ device: clientDeviceCell, version: clientVersionCell, lastSeen: stampCell, legacy: clientLegacyCell })
                    columns: model.clientsAllBranches
                             ? [{ id: "device", label: Tr.lang.t("devices.clients.device"), flex: 3, minWidth: 200, phoneRole: "title" },
                                { id: "branch", label: Tr.lang.t("tills.branch"), flex: 2, minWidth: 120 },
                                { id: "version", label: Tr.lang.t("devices.clients.version"), flex: 1, minWidth: 100 },
                                { id: "lastSeen", label: Tr.lang.t("devices.lastSeen"), flex: 2, minWidth: 150, align: "end" },
                                { id: "legacy", label: Tr.lang.t("devices.clients.lastLegacy"), flex: 3, minWidth: 220 }]
                             : [{ id: "device", label: Tr.lang.t("devices.clients.device"), flex: 3, minWidth: 200, phoneRole: "title" },
                                { id: "version", label: Tr.lang.t("devices.clients.version"), flex: 1, minWidth: 100 },
                                { id: "lastSeen", label: Tr.lang.t("devices.lastSeen"), flex: 2, minWidth: 150, align: "end" },
                                { id: "legacy", label: Tr.lang.t("devices.clients.lastLegacy"), flex: 3, minWidth: 220 }]
                }
                // The clients table's window and legacy-only controls.
                Component {
                    id: clientsToolbar
                    Flow {
                        width: clientsTable.width
                        spacing: 16
                        DashFormField {
                            width: 132
                            label: Tr.lang.t("devices.clients.window")
                            DashSelect {
                                objectName: "clients-window"
                                width: parent.width
                                options: [7, 14, 30, 90].map(d => ({ value: d, label: Tr.lang.t("devices.clients.lastDays", "", {}, d) }))
                                value: model.days
                                onChanged: (v) => where.set("days", v === 14 ? "" : String(v))
                                onIntent: (v) => model.warmClients(v, model.legacyOnly)
                            }
                        }
                        // A box that flips the flag when tapped; its switch moves it too.
                        // (A template button takes no size from its content: it is given one.)
                        Item {
                            width: legacyBox.width
                            height: legacyBox.height + 22
                            DashPressable {
                                id: legacyBox
                                objectName: "clients-legacy-only"
                                y: 22
                                width: legacyRow.implicitWidth + 16
                                height: legacyRow.implicitHeight + 8
                                semanticLabel: Tr.lang.t("devices.clients.legacyOnly")
                                announceChecked: true
                                checked: model.legacyOnly
                                onActivated: where.set("all", model.legacyOnly ? "true" : "")
                                onIntent: model.warmClients(model.days, !model.legacyOnly)
                                contentItem: Rectangle {
                                    implicitWidth: legacyRow.implicitWidth + 16
                                    implicitHeight: legacyRow.implicitHeight + 8
                                    radius: 8
                                    color: legacyBox.hovered || legacyBox.activeFocus ? Theme.alpha(Theme.surfaceSunken, 0.6) : Theme.transparent
                                    Row {
                                        id: legacyRow
                                        x: 8; y: 4
                                        spacing: 8
                                        DashSwitch {
                                            // The box around it is the control a reader meets (and Tab
                                            // stops at), once: read twice, it was two check boxes of one name.
                                            Accessible.ignored: true
                                            value: model.legacyOnly
                                            label: Tr.lang.t("devices.clients.legacyOnly")
                                            onChanged: (on) => where.set("all", on ? "" : "true")
                                        }
                                        Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("devices.clients.legacyOnly"); font: Theme.small; color: Theme.textSecondary }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // A client: its device code (or unregistered) over its own identification, left to right.
    Component {
        id: clientDeviceCell
        Column {
            readonly property var record: parent && parent.record ? parent.record : null
            objectName: record ? record.cellKey : ""
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            width: parent ? parent.width : 0
            Text {
                width: parent.width
                text: parent.record && parent.record.device.length > 0 ? parent.record.device : Tr.lang.t("devices.clients.unregistered")
                font: parent.record && parent.record.device.length > 0 ? Theme.monoStrong : Theme.bodyStrong
                color: Theme.textPrimary
                // At the reading start (the page's mirroring turns it right in Arabic).
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Text {
                width: Math.min(implicitWidth, Math.min(parent.width, 320))
                x: Tr.rightToLeft ? parent.width - width : 0
                text: parent.record && parent.record.client.length > 0 ? parent.record.client : "—"
                font: Theme.small; color: Theme.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                LayoutMirroring.enabled: false
            }
        }
    }
    Component {
        id: clientVersionCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: parent.record && parent.record.version.length > 0 ? parent.record.version : "—"
                font: Theme.mono
                color: parent.record && parent.record.version.length > 0 ? Theme.textPrimary : Theme.textMuted
                textFormat: Text.PlainText
            }
        }
    }
    // Up to date, or the last old call: when, its kind (and how many other kinds), its path.
    Component {
        id: clientLegacyCell
        Column {
            readonly property var record: parent && parent.record ? parent.record : null
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            width: parent ? parent.width : 0
            spacing: 2
            Row {
                anchors.left: parent.left
                spacing: 8
                DashBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    label: parent.parent.record && parent.parent.record.legacy ? Tr.lang.t("devices.clients.legacy") : Tr.lang.t("devices.clients.upToDate")
                    tone: parent.parent.record && parent.parent.record.legacy ? Theme.Warning : Theme.Success
                }
                Text {
                    visible: !!(parent.parent.record && parent.parent.record.legacy)
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.parent.record ? Kit.lang.dashFigure(parent.parent.record.legacyAt) : ""
                    font: Theme.mono; color: Theme.textSecondary
                    textFormat: Text.PlainText
                }
            }
            // The last kind in the medium monospace face at the small size; how many other kinds after it.
            Row {
                id: kindLine
                readonly property var record: parent.record
                visible: !!(record && record.legacy && record.legacyKind.length > 0)
                anchors.left: parent.left
                // Two blanks' room between them, on the right side in either direction.
                spacing: 8
                Text {
                    objectName: "client-legacy-kind"
                    text: kindLine.record ? Kit.lang.dashFigure(kindLine.record.legacyKind) : ""
                    font.family: Theme.monoMedium.family; font.weight: Theme.monoMedium.weight; font.pixelSize: Theme.small.pixelSize
                    color: Theme.textPrimary
                    textFormat: Text.PlainText
                }
                Text {
                    visible: !!(kindLine.record && kindLine.record.moreKinds > 0)
                    text: kindLine.record && kindLine.record.moreKinds > 0 ? Kit.lang.dashFigure("+" + kindLine.record.moreKinds) : ""
                    font: Theme.small; color: Theme.textSecondary
                    textFormat: Text.PlainText
                }
            }
            Text {
                visible: !!(parent.record && parent.record.legacy && parent.record.legacyPath.length > 0)
                x: Tr.rightToLeft ? parent.width - width : 0
                width: Math.min(implicitWidth, Math.min(parent.width, 320))
                text: parent.record ? parent.record.legacyPath : ""
                font.family: Theme.mono.family; font.pixelSize: Theme.small.pixelSize; color: Theme.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                LayoutMirroring.enabled: false
            }
        }
    }

    function editDevice(id) {
        const d = model.device(id)
        if (d.id === undefined) return
        const dialog = deviceLater.make().dialog
        dialog.subject = d
        dialog.open()
    }

    // A label, a kind or a device's program: up to two lines, at the reading
    // start; a muted dash when there is none. The program is secondary.
    Component {
        id: wordsCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            readonly property string column: parent && parent.columnId !== undefined ? parent.columnId : ""
            readonly property string words: record && record[column] !== undefined ? String(record[column]) : ""
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            Text {
                objectName: parent.record ? "device-" + parent.column + "-" + parent.record.id : ""
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: parent.words.length > 0 ? parent.words : "—"
                font: Theme.body
                color: parent.words.length === 0 ? Theme.textMuted : parent.column === "app" ? Theme.textSecondary : Theme.textPrimary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                // At the reading start (the page's mirroring turns it right in
                // Arabic); each text keeps its own direction.
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
            }
        }
    }

    // The device's code, with a warning when another device of the branch carries it too.
    Component {
        id: codeCell
        Row {
            readonly property var record: parent && parent.record ? parent.record : null
            spacing: 8
            height: parent ? parent.height : 0
            Text {
                objectName: record ? "device-row-" + record.id : ""
                anchors.verticalCenter: parent.verticalCenter
                text: record ? record.code : ""
                font: Theme.monoStrong; color: Theme.textPrimary
                textFormat: Text.PlainText
                LayoutMirroring.enabled: false
            }
            DashStatusPill {
                objectName: record ? "code-conflict-" + record.id : ""
                anchors.verticalCenter: parent.verticalCenter
                visible: !!(record && record.conflict)
                compact: true
                tone: Theme.Warning
                label: Tr.lang.t("devices.codeConflict")
            }
        }
    }
    Component {
        id: deviceStateCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            DashStatusPill {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                tone: record && record.retired ? Theme.Neutral : Theme.Success
                label: record ? record.state : ""
            }
        }
    }
    // A stamp: the date and the time as two pieces, so the time keeps its order in Arabic.
    Component {
        id: stampCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            readonly property string stamp: !record ? "" : record.last_seen_at !== undefined ? record.last_seen_at
                                                         : record.when !== undefined ? record.when : (record.lastSeen || "")
            readonly property int cut: stamp.lastIndexOf(" · ")
            readonly property string day: cut < 0 ? stamp : stamp.substring(0, cut)
            readonly property string time: cut < 0 ? "" : stamp.substring(cut + 3)
            readonly property bool fits: oneLine.implicitWidth <= width
            // On one line when it fits, else the time under the date (the dot
            // that parts them goes with the line); both at the cell's end.
            Text {
                id: oneLine
                visible: parent.fits
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: Kit.lang.dashFigure(parent.stamp); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
            }
            Column {
                visible: !parent.fits
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Text { anchors.right: parent.right; text: Kit.lang.dashFigure(parent.parent.day); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                Text { anchors.right: parent.right; visible: parent.parent.time.length > 0; text: Kit.lang.dashFigure(parent.parent.time); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
            }
        }
    }
    // A code that may still pair a device stands out; a spent one is struck through.
    Component {
        id: activationCell
        Item {
            id: activation
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            Text {
                objectName: activation.record ? "activation-code-" + activation.record.id : ""
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                LayoutMirroring.enabled: false
                text: activation.record ? activation.record.code : ""
                font.family: Theme.monoStrong.family
                font.weight: activation.record && activation.record.free ? Theme.monoStrong.weight : Theme.mono.weight
                font.pixelSize: activation.record && activation.record.free ? Theme.sectionTitle.pixelSize : Theme.mono.pixelSize
                font.strikeout: !!(activation.record && !activation.record.free)
                color: activation.record && activation.record.free ? Theme.textPrimary : Theme.textSecondary
                textFormat: Text.PlainText
            }
        }
    }
    Component {
        id: codeStateCell
        Item {
            readonly property var record: parent && parent.record ? parent.record : null
            height: parent ? parent.height : 0
            DashStatusPill {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                tone: !record ? Theme.Neutral
                      : record.stateKey === "free" ? Theme.Success
                      : record.stateKey === "expired" ? Theme.Warning
                      : record.stateKey === "revoked" ? Theme.Danger : Theme.Neutral
                label: record ? record.state : ""
            }
        }
    }
    // The dialogs are made between the frames after the page's first, or at
    // once when first opened; then kept.
    DashLater {
        id: deviceLater
        ahead: drawn.done
        sourceComponent: Item { property alias dialog: deviceDialog; AdminDeviceDialog { id: deviceDialog } }
    }
    DashLater {
        id: issueLater
        ahead: drawn.done
        sourceComponent: Item { property alias dialog: issueDialog; AdminIssueCodeDialog { id: issueDialog; branchId: model.branchId } }
    }
    DashLater {
        id: revokeLater
        ahead: drawn.done
        sourceComponent: Item {
            property alias confirm: revokeConfirm
            DashConfirmDialog {
                id: revokeConfirm
                objectName: "revoke-confirm"
                property string codeId
                title: Tr.lang.t("devices.activation.revokeTitle")
                message: Tr.lang.t("devices.activation.revokeBody")
                confirmLabel: Tr.lang.t("devices.activation.revoke")
                destructive: true
                onAnswered: (yes) => { if (yes) model.revokeCode(revokeConfirm.codeId) }
            }
        }
    }
}
