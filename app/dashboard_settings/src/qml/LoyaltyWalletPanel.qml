import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// For platform staff: how the wallet pass services are set up, checked only
// when the button is pressed.
DashCard {
    id: panel
    objectName: "loyaltyWalletStatus"
    property var program: null
    readonly property var status: program ? program.wallet : ({})
    readonly property bool wide: (Window.window ? Window.window.width : width) >= 640
    insets: 20

    Column {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        width: parent.width
        spacing: 12
        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, check.height)
            Column {
                id: heading
                anchors.left: parent.left
                width: parent.width - check.width - 12
                spacing: 4
                Row {
                    spacing: 8
                    DashIcon { name: "wallet"; size: 18; color: Theme.textPrimary; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: Tr.lang.t("loyalty.walletStatus"); font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText }
                }
                Text { width: parent.width; text: Tr.lang.t("loyalty.walletStatusHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
            }
            DashButton {
                id: check
                objectName: "loyaltyWalletCheck"
                anchors.right: parent.right
                variant: Kit.Outline
                size: Kit.Compact
                text: Tr.lang.t("loyalty.walletCheck")
                loading: panel.program ? panel.program.walletRunning : false
                onClicked: panel.program.checkWallet()
            }
        }
        Text {
            objectName: "loyaltyWalletError"
            visible: text.length > 0
            width: parent.width
            text: panel.program ? panel.program.walletError : ""
            font: Theme.small; color: Theme.danger; wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
        // Two to a row on a wide panel, each row's boxes as tall as its tallest.
        Grid {
            objectName: "loyaltyWalletBoxes"
            visible: panel.status.apple !== undefined
            width: parent.width
            columns: panel.wide ? 2 : 1
            spacing: 8
            ProviderBox { id: appleBox; key: "apple"; label: "loyalty.walletApple"; rowHeight: panel.wide ? Math.max(needed, apnsBox.needed) : needed }
            ProviderBox { id: apnsBox; key: "apns"; label: "loyalty.walletApns"; rowHeight: panel.wide ? Math.max(needed, appleBox.needed) : needed }
            ProviderBox { key: "google"; label: "loyalty.walletGoogle"; rowHeight: needed }
        }
    }

    component ProviderBox: Rectangle {
        id: box
        property string key
        property string label
        property real rowHeight: needed
        readonly property real needed: Math.max(96, boxColumn.implicitHeight + 24)
        readonly property var record: panel.status[key] || ({})
        objectName: "wallet-" + key
        width: panel.wide ? (parent.width - 8) / 2 : parent.width
        height: rowHeight
        radius: 12
        color: Theme.transparent
        border.width: 1; border.color: Theme.divider
        DashIcon {
            id: mark
            x: 12; y: 12
            name: box.record.ok ? "circle-check" : "alert-circle"
            size: 18
            color: box.record.ok ? Theme.success : Theme.warning
        }
        Column {
            id: boxColumn
            anchors.left: mark.right; anchors.leftMargin: 10
            anchors.right: parent.right; anchors.rightMargin: 12
            y: 12
            spacing: 4
            Text { width: parent.width; text: Tr.lang.t(box.label); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
            Text {
                visible: (box.record.missing || []).length > 0
                width: parent.width
                text: Tr.lang.t("loyalty.walletMissing")
                font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
            }
            Repeater {
                model: box.record.missing || []
                delegate: Text {
                    required property var modelData
                    LayoutMirroring.enabled: false
                    text: modelData
                    font.family: Theme.mono.family; font.pixelSize: 11
                    color: Theme.textSecondary; textFormat: Text.PlainText
                }
            }
            Text {
                visible: text.length > 0
                width: parent.width
                text: box.record.detail ? box.record.detail
                     : box.record.configured ? Tr.lang.t("loyalty.walletReady") : ""
                font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
        }
    }
}
