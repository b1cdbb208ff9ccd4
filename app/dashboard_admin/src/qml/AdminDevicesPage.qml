import QtQuick
import QtQuick.Templates as T
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Admin

// A branch's devices and the one-time codes that pair a new one. Codes show
// masked; a new code shows in full once, right after it is issued.
Flickable {
    id: page
    objectName: "adminDevicesPage"
    property var shell: null
    contentHeight: body.implicitHeight + 48
    clip: true

    // The view, the window and the legacy-only filter live in the address.
    AdminLocation { id: where; shell: page.shell }
    DevicesPageModel { id: model; location: where.location; onIssuedCodeChanged: if (model.issuedCode.length > 0) issued.open() }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16

        Column {
            width: body.width
            spacing: 4
            Text { width: parent.width; text: Tr.lang.t("devices.title"); font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text { width: parent.width; text: Tr.lang.t("devices.subtitle"); font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        }
        DashSegmentedControl {
            objectName: "devices-view"
            visible: model.canEdit
            options: [{ value: "devices", label: Tr.lang.t("devices.tabDevices") },
                      { value: "clients", label: Tr.lang.t("devices.clients.title") }]
            value: model.view
            onChanged: (v) => where.set("view", v === "clients" ? "clients" : "")
            onIntent: (v) => { if (v === "clients") model.warmClients(model.days, model.legacyOnly) }
        }
        DashFormField {
            visible: model.view === "devices"
            width: Math.min(320, body.width)
            label: Tr.lang.t("devices.branch")
            DashSelect { objectName: "devices-branch"; width: parent.width; options: model.branchOptions; value: model.shownBranch; onChanged: (v) => model.shownBranch = v }
        }

        DashCard {
            visible: model.view === "devices"
            width: body.width
            Column {
                width: parent.width
                Text { width: parent.width; bottomPadding: 8; text: Tr.lang.t("devices.devices"); font: Theme.bodyStrong; color: Theme.textPrimary }
                DashEmptyState { visible: model.devices.count === 0 && model.status === ViewModel.Ready; width: parent.width; icon: "monitor-smartphone"; title: Tr.lang.t("devices.empty") }
                Repeater {
                    model: model.devices
                    delegate: Rectangle {
                        id: device
                        required property int index
                        required property string id
                        required property string code
                        required property string label
                        required property string kind
                        required property string version
                        required property string lastSeen
                        required property bool conflict
                        required property bool retired
                        objectName: "device-" + id
                        width: parent.width
                        height: 56
                        color: Theme.transparent
                        opacity: retired ? 0.6 : 1
                        Rectangle { visible: device.index > 0; width: parent.width; height: 1; color: Theme.divider }
                        Row {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            DashBadge { label: device.code; figure: true; anchors.verticalCenter: parent.verticalCenter }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                Text { text: device.label.length > 0 ? device.label : "—"; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                                // The kind, the app and the last sighting as separate pieces, so the
                                // stamp keeps its order beside a left-to-right version in Arabic.
                                Row {
                                    spacing: 6
                                    Text { text: Tr.lang.t("devices.kinds." + device.kind, device.kind); font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                    Text { visible: device.version.length > 0; text: device.version; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText; LayoutMirroring.enabled: false }
                                    Text { text: "·"; font: Theme.small; color: Theme.textMuted }
                                    Text { text: device.lastSeen; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                }
                            }
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            DashBadge { visible: device.conflict; label: Tr.lang.t("devices.codeConflict"); tone: Theme.Warning; anchors.verticalCenter: parent.verticalCenter }
                            DashBadge { visible: device.retired; label: Tr.lang.t("devices.retired"); anchors.verticalCenter: parent.verticalCenter }
                            DashButton {
                                objectName: "device-retire-" + device.id
                                visible: model.canEdit
                                variant: Kit.Ghost
                                size: Kit.Compact
                                text: device.retired ? Tr.lang.t("devices.returnToService") : Tr.lang.t("devices.retire")
                                onClicked: model.setRetired(device.id, !device.retired)
                            }
                        }
                    }
                }
            }
        }

        DashCard {
            visible: model.canEdit && model.view === "devices"
            width: body.width
            Column {
                width: parent.width
                spacing: 8
                Item {
                    width: parent.width
                    height: issue.implicitHeight
                    Text { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("devices.codes"); font: Theme.bodyStrong; color: Theme.textPrimary }
                    Row {
                        id: issue
                        anchors.right: parent.right
                        spacing: 8
                        DashSelect {
                            id: issueKind
                            width: 160
                            value: "pos"
                            options: [{ value: "pos", label: Tr.lang.t("devices.kinds.pos") },
                                      { value: "kds", label: Tr.lang.t("devices.kinds.kds") },
                                      { value: "waiter", label: Tr.lang.t("devices.kinds.waiter") }]
                            onChanged: (v) => issueKind.value = v
                        }
                        DashButton { objectName: "devices-issue"; icon.name: "plus"; text: Tr.lang.t("devices.issueCode"); onClicked: model.issueCode(issueKind.value, "") }
                    }
                }
                Repeater {
                    model: model.codes
                    delegate: Item {
                        id: codeRow
                        required property string id
                        required property string masked
                        required property string label
                        required property string kind
                        required property string state
                        required property string expires
                        objectName: "code-" + id
                        width: parent.width
                        height: 44
                        Row {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            Text { text: codeRow.masked; font: Theme.mono; color: Theme.textPrimary; LayoutMirroring.enabled: false; anchors.verticalCenter: parent.verticalCenter }
                            Text { text: (codeRow.label.length > 0 ? codeRow.label + " · " : "") + Tr.lang.t("devices.kinds." + codeRow.kind, codeRow.kind) + " · " + codeRow.expires; font: Theme.small; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            DashBadge {
                                anchors.verticalCenter: parent.verticalCenter
                                label: Tr.lang.t("devices.states." + codeRow.state, codeRow.state)
                                tone: codeRow.state === "free" ? Theme.Success : Theme.Neutral
                            }
                            DashButton {
                                objectName: "code-revoke-" + codeRow.id
                                visible: codeRow.state === "free" || codeRow.state === "expired"
                                variant: Kit.Ghost
                                size: Kit.Compact
                                text: Tr.lang.t("devices.revoke")
                                onClicked: model.revokeCode(codeRow.id)
                            }
                        }
                    }
                }
            }
        }

        // The client programs seen in the window, to find tills that still call old routes.
        Flow {
            objectName: "clients-kpis"
            visible: model.canEdit && model.view === "clients"
            width: body.width
            spacing: 12
            readonly property real cardWidth: (body.width - 24) / 3
            DashStatCard { width: parent.cardWidth; label: Tr.lang.t("devices.clients.seen"); value: model.clientsSeen; loading: model.clientsLoading }
            DashStatCard {
                width: parent.cardWidth
                label: Tr.lang.t("devices.clients.onLegacy")
                value: model.clientsOnLegacy
                tone: model.clientsOnLegacy === 0 ? Theme.Success : Theme.Warning
                loading: model.clientsLoading
            }
            DashStatCard { width: parent.cardWidth; label: Tr.lang.t("devices.clients.versions"); value: model.clientVersions; loading: model.clientsLoading }
        }
        DashCard {
            objectName: "clients-table"
            visible: model.canEdit && model.view === "clients"
            width: body.width
            Column {
                width: parent.width
                spacing: 6
                Flow {
                    width: parent.width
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
                    Row {
                        objectName: "clients-legacy-only"
                        spacing: 8
                        topPadding: 22
                        DashSwitch {
                            value: model.legacyOnly
                            label: Tr.lang.t("devices.clients.legacyOnly")
                            onChanged: (on) => where.set("all", on ? "" : "true")
                        }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("devices.clients.legacyOnly"); font: Theme.small; color: Theme.textSecondary }
                    }
                }
                DashEmptyState {
                    visible: !model.clientsLoading && model.clients.count === 0
                    width: parent.width
                    icon: model.legacyOnly ? "check-circle-2" : "history"
                    title: model.legacyOnly ? Tr.lang.t("devices.clients.noLegacy") : Tr.lang.t("devices.clients.none")
                    message: Tr.lang.t(model.legacyOnly ? "devices.clients.noLegacyHint" : "devices.clients.noneHint", "", {}, model.days)
                }
                Repeater {
                    model: model.clients
                    delegate: Item {
                        id: client
                        required property int index
                        required property string client
                        required property string branch
                        required property string device
                        required property string version
                        required property string lastSeen
                        required property bool legacy
                        required property string legacyAt
                        required property string legacyKind
                        required property int moreKinds
                        required property string legacyPath
                        objectName: "client-row-" + index
                        width: parent.width
                        height: Math.max(48, facts.implicitHeight + 12)
                        Rectangle { visible: client.index > 0; width: parent.width; height: 1; color: Theme.divider }
                        Row {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 16
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: client.width * 0.30
                                Text {
                                    width: parent.width
                                    text: client.device.length > 0 ? client.device : Tr.lang.t("devices.clients.unregistered")
                                    font: client.device.length > 0 ? Theme.mono : Theme.bodyStrong
                                    color: Theme.textPrimary
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    LayoutMirroring.enabled: false
                                    horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft
                                }
                                // The client's own identification reads left to right in both languages.
                                Text {
                                    width: parent.width
                                    text: client.client.length > 0 ? client.client : "—"
                                    font: Theme.small; color: Theme.textSecondary
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    LayoutMirroring.enabled: false
                                    horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft
                                }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: client.width * 0.16
                                visible: model.clientsAllBranches
                                text: client.branch.length > 0 ? client.branch : "—"
                                font: Theme.body; color: Theme.textPrimary
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: client.width * 0.12
                                text: client.version.length > 0 ? client.version : "—"
                                font: Theme.mono; color: client.version.length > 0 ? Theme.textPrimary : Theme.textMuted
                                textFormat: Text.PlainText
                                LayoutMirroring.enabled: false
                                horizontalAlignment: Tr.rightToLeft ? Text.AlignRight : Text.AlignLeft
                            }
                        }
                        Column {
                            id: facts
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width * 0.36
                            spacing: 2
                            Row {
                                anchors.right: parent.right
                                spacing: 8
                                Text { anchors.verticalCenter: parent.verticalCenter; text: client.lastSeen; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                                DashBadge {
                                    anchors.verticalCenter: parent.verticalCenter
                                    label: client.legacy ? Tr.lang.t("devices.clients.legacy") : Tr.lang.t("devices.clients.upToDate")
                                    tone: client.legacy ? Theme.Warning : Theme.Success
                                }
                            }
                            Text {
                                visible: client.legacy
                                anchors.right: parent.right
                                text: client.legacyAt + (client.legacyKind.length > 0 ? " · " + client.legacyKind : "")
                                      + (client.moreKinds > 0 ? "  +" + Kit.lang.number(client.moreKinds) : "")
                                font: Theme.small; color: Theme.textSecondary
                                textFormat: Text.PlainText
                            }
                            Text {
                                visible: client.legacyPath.length > 0
                                anchors.right: parent.right
                                width: Math.min(implicitWidth, parent.width)
                                text: client.legacyPath
                                font: Theme.mono; color: Theme.textSecondary
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                LayoutMirroring.enabled: false
                            }
                        }
                    }
                }
            }
        }
    }

    // The new code, shown once in full.
    T.Popup {
        id: issued
        objectName: "devicesIssuedCode"
        parent: T.Overlay.overlay
        modal: true
        dim: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        anchors.centerIn: parent
        width: Math.min(400, (parent ? parent.width : 400) - 32)
        implicitHeight: contentItem ? contentItem.implicitHeight : 0
        padding: 0
        T.Overlay.modal: Rectangle { color: Theme.scrim }
        background: Rectangle { radius: 12; color: Theme.background; border.width: 1; border.color: Theme.divider }
        onClosed: model.forgetIssued()
        contentItem: Column {
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            padding: 24
            spacing: 12
            Text { width: parent.width - 48; text: Tr.lang.t("devices.newCodeTitle"); font: Theme.paneTitle; color: Theme.textPrimary }
            Text { objectName: "devices-issued-text"; text: model.issuedCode; font: Theme.display; color: Theme.textPrimary; LayoutMirroring.enabled: false }
            Text { width: parent.width - 48; text: Tr.lang.t("devices.newCodeHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap }
            DashButton { text: Tr.lang.t("common.done"); onClicked: issued.close() }
        }
    }
}
