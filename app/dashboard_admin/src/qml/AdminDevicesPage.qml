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

    DevicesPageModel { id: model; onIssuedCodeChanged: if (model.issuedCode.length > 0) issued.open() }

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
        DashFormField {
            width: Math.min(320, body.width)
            label: Tr.lang.t("devices.branch")
            DashSelect { objectName: "devices-branch"; width: parent.width; options: model.branchOptions; value: model.shownBranch; onChanged: (v) => model.shownBranch = v }
        }

        DashCard {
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
                                Text { text: Tr.lang.t("devices.kinds." + device.kind, device.kind) + " · " + device.version + " · " + device.lastSeen; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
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
            visible: model.canEdit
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

        // The app versions the devices report, to find tills that still use old routes.
        DashCard {
            visible: model.canEdit
            width: body.width
            Column {
                width: parent.width
                spacing: 6
                Item {
                    width: parent.width
                    height: 32
                    Text { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("devices.clients"); font: Theme.bodyStrong; color: Theme.textPrimary }
                    Row {
                        anchors.right: parent.right
                        spacing: 8
                        DashSwitch { objectName: "devices-legacy-only"; value: model.legacyOnly; label: Tr.lang.t("devices.legacyOnly"); onChanged: (on) => model.legacyOnly = on }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: Tr.lang.t("devices.legacyOnly"); font: Theme.small; color: Theme.textSecondary }
                    }
                }
                Text { visible: model.clients.count === 0; text: Tr.lang.t("devices.noClients"); font: Theme.small; color: Theme.textMuted }
                Repeater {
                    model: model.clients
                    delegate: Item {
                        id: client
                        required property string client
                        required property string branch
                        required property string device
                        required property string lastSeen
                        required property bool legacy
                        width: parent.width
                        height: 32
                        Text { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; text: client.client; font: Theme.mono; color: Theme.textPrimary }
                        Row {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            Text { text: client.branch + " · " + client.device + " · " + client.lastSeen; font: Theme.small; color: Theme.textMuted }
                            DashBadge { visible: client.legacy; label: Tr.lang.t("devices.oldRoutes"); tone: Theme.Warning }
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
