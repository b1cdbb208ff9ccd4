import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// The service's messaging gateway, for platform staff: its state, pairing a
// phone by scanning a code, pausing it and unlinking the phone.
SettingsShell {
    id: page
    objectName: "whatsappPage"
    pageTitle: Tr.lang.t("whatsapp.title")
    pageSubtitle: gateway.platform ? Tr.lang.t("whatsapp.subtitle") : ""

    WhatsappPageModel { id: gateway }
    // Hidden or suspended stops the reads; a window merely without focus keeps them.
    Connections {
        target: Qt.application
        function onStateChanged() {
            gateway.setForeground(Qt.application.state !== Qt.ApplicationHidden
                                  && Qt.application.state !== Qt.ApplicationSuspended)
        }
    }

    // The whole page is platform staff's: anyone else meets the kit's refusal.
    DashRefusedState {
        objectName: "whatsapp-forbidden"
        visible: !gateway.platform
        width: parent.width
        title: Tr.lang.t("whatsapp.forbidden")
    }

    Column {
        visible: gateway.platform
        width: parent.width
        spacing: 16

        Item {
            width: parent.width
            height: refresh.implicitHeight
            DashButton {
                id: refresh
                objectName: "whatsapp-refresh"
                anchors.right: parent.right
                variant: Kit.Outline
                icon.name: "refresh-cw"
                text: Tr.lang.t("common.refresh")
                loading: gateway.loading
                onClicked: gateway.refresh()
            }
        }

        Rectangle {
            objectName: "whatsapp-connection"
            width: parent.width
            height: connection.implicitHeight + 32
            radius: 12; color: Theme.surface; border.width: 1; border.color: Theme.divider
            Column {
                id: connection
                x: 16; y: 16
                width: parent.width - 32
                spacing: 16
                Item {
                    width: parent.width
                    height: Math.max(head.implicitHeight, badge.implicitHeight)
                    Row {
                        id: head
                        // Anchored, so the head sits at the start edge in Arabic too, clear of the badge.
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        DashIcon { name: "message-circle"; size: 20; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter }
                        Column {
                            Text { text: Tr.lang.t("whatsapp.connection"); font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                            Text { text: Tr.lang.t("whatsapp.session") + ": " + gateway.session; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                        }
                    }
                    DashStatusPill {
                        id: badge
                        objectName: "whatsapp-status"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        label: !gateway.hasStatus ? Tr.lang.t("whatsapp.checking")
                               : !gateway.configured || !gateway.reachable ? Tr.lang.t("whatsapp.offline")
                               : !gateway.loggedIn ? Tr.lang.t("whatsapp.awaitingScan") : Tr.lang.t("whatsapp.connected")
                        tone: !gateway.hasStatus ? Theme.Neutral
                              : !gateway.configured || !gateway.reachable ? Theme.Warning
                              : !gateway.loggedIn ? Theme.Accent : Theme.Success
                        icon: gateway.hasStatus && gateway.configured && gateway.reachable && !gateway.loggedIn ? "qr-code" : ""
                    }
                }
                Column {
                    objectName: "whatsapp-skeleton"
                    visible: !gateway.hasStatus && gateway.status === ViewModel.Loading
                    width: parent.width
                    spacing: 8
                    DashSkeleton { width: parent.width * 0.6; height: 16 }
                    DashSkeleton { width: parent.width * 0.4; height: 16 }
                }
                DashErrorState {
                    objectName: "whatsapp-error"
                    visible: !gateway.hasStatus && gateway.status === ViewModel.Error
                    width: parent.width
                    message: gateway.errorText
                    canRetry: true
                    onRetry: gateway.refresh()
                }
                Row {
                    objectName: "whatsapp-notice"
                    visible: gateway.hasStatus && (!gateway.configured || !gateway.reachable)
                    width: parent.width
                    spacing: 10
                    DashIcon { name: "alert-triangle"; size: 18; color: Theme.colors.toneForeground(Theme.Warning) }
                    Column {
                        width: parent.width - 28
                        Text { width: parent.width; text: !gateway.configured ? Tr.lang.t("whatsapp.notConfigured") : Tr.lang.t("whatsapp.unreachable"); font: Theme.bodyMedium; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                        Text { width: parent.width; text: !gateway.configured ? Tr.lang.t("whatsapp.notConfiguredHint") : Tr.lang.t("whatsapp.unreachableHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    }
                }
                Column {
                    objectName: "whatsapp-not-linked"
                    visible: gateway.hasStatus && gateway.configured && gateway.reachable && !gateway.loggedIn
                             && gateway.qrImage.length === 0
                    width: parent.width
                    spacing: 12
                    DashIcon { name: "qr-code"; size: 32; color: Theme.textMuted; anchors.horizontalCenter: parent.horizontalCenter }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: Tr.lang.t("whatsapp.notLinked")
                        font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                    DashButton {
                        objectName: "whatsapp-pair"
                        anchors.horizontalCenter: parent.horizontalCenter
                        icon.name: "smartphone"
                        text: Tr.lang.t("whatsapp.startPairing")
                        loading: gateway.pairing
                        enabled: !gateway.pairing && !gateway.unlinking
                        onClicked: gateway.pair()
                    }
                }
                Column {
                    objectName: "whatsapp-pairing"
                    visible: gateway.hasStatus && gateway.configured && gateway.reachable && !gateway.loggedIn
                             && gateway.qrImage.length > 0
                    width: parent.width
                    spacing: 12
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 240; height: 240; radius: 8
                        // A code reads on white whatever the theme.
                        color: Theme.plainWhite
                        QrImage {
                            objectName: "whatsapp-qr"
                            anchors.centerIn: parent
                            width: 224
                            source: gateway.qrImage
                            label: Tr.lang.t("whatsapp.qrAlt")
                        }
                    }
                    Column {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 6
                        Repeater {
                            model: ["whatsapp.step1", "whatsapp.step2", "whatsapp.step3"]
                            delegate: Row {
                                required property string modelData
                                required property int index
                                objectName: "whatsapp-step" + (index + 1)
                                spacing: 8
                                Text { text: (index + 1) + "."; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                                Text { text: Tr.lang.t(modelData); font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText }
                            }
                        }
                    }
                }
                Column {
                    visible: gateway.hasStatus && gateway.configured && gateway.reachable && gateway.loggedIn
                    width: parent.width
                    spacing: 12
                    // Anchored, so the banner and its button start at the start edge in Arabic too.
                    Row {
                        anchors.left: parent.left
                        spacing: 8
                        DashIcon { name: "check-circle-2"; size: 18; color: Theme.colors.toneForeground(Theme.Success) }
                        Text { text: Tr.lang.t("whatsapp.linked"); font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                    }
                    DashButton {
                        objectName: "whatsapp-unlink"
                        anchors.left: parent.left
                        variant: Kit.OutlineDanger
                        icon.name: "power"
                        text: Tr.lang.t("whatsapp.unlink")
                        loading: gateway.unlinking
                        enabled: !gateway.pairing && !gateway.unlinking
                        onClicked: unlinkConfirm.open()
                    }
                }
            }
        }

        Rectangle {
            objectName: "whatsapp-pause"
            visible: gateway.hasStatus && gateway.configured
            width: parent.width
            height: pauseRow.implicitHeight + 32
            radius: 12; color: Theme.surface; border.width: 1; border.color: Theme.divider
            Row {
                id: pauseRow
                x: 16; y: 16
                width: parent.width - 32
                spacing: 12
                DashIcon { name: "pause-circle"; size: 16; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 28 - pauseSwitch.width - 12 - (pausedPill.visible ? pausedPill.width + 12 : 0)
                    spacing: 2
                    Text { width: parent.width; text: Tr.lang.t("whatsapp.pauseTitle"); font: Theme.bodyStrong; color: Theme.textPrimary; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                    Text { width: parent.width; text: Tr.lang.t("whatsapp.pauseHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
                }
                DashStatusPill {
                    id: pausedPill
                    anchors.verticalCenter: parent.verticalCenter
                    visible: gateway.paused
                    compact: true
                    tone: Theme.Warning
                    label: Tr.lang.t("whatsapp.paused")
                }
                DashSwitch {
                    id: pauseSwitch
                    objectName: "whatsapp-pause-switch"
                    anchors.verticalCenter: parent.verticalCenter
                    label: Tr.lang.t("whatsapp.pauseTitle")
                    value: gateway.paused
                    enabled: !gateway.pausing
                    onChanged: (on) => gateway.setPaused(on)
                }
            }
        }
    }

    // Unlinking ends the gateway's session with the phone: asked first.
    DashConfirmDialog {
        id: unlinkConfirm
        objectName: "whatsapp-unlink-confirm"
        destructive: true
        title: Tr.lang.t("whatsapp.unlinkTitle")
        message: Tr.lang.t("whatsapp.unlinkHint")
        confirmLabel: Tr.lang.t("whatsapp.unlink")
        onAnswered: (yes) => { if (yes) gateway.unlink() }
    }
}
