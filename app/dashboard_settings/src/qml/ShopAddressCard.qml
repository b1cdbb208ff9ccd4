import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The shop's public addresses, each with copy and open.
DashCard {
    id: card
    property var model
    insets: 20
    Column {
        width: parent.width
        spacing: 8
        Row {
            spacing: 8
            DashIcon { name: "globe"; size: 16; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: Tr.lang.t("settings.address.title")
                font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Text {
            width: parent.width
            text: Tr.lang.t("settings.address.hint")
            font: Theme.body; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
        }
        Repeater {
            model: card.model ? card.model.addresses : []
            delegate: Rectangle {
                id: row
                required property var modelData
                objectName: "address-" + modelData.key
                width: parent ? parent.width : 0
                height: texts.implicitHeight + 24
                radius: 12
                color: Theme.alpha(Theme.surfaceSunken, 0.4)
                border.width: 1; border.color: Theme.divider
                Column {
                    id: texts
                    anchors.left: parent.left; anchors.leftMargin: 12
                    y: 12
                    width: row.width - 24 - 84
                    Text { width: parent.width; text: Tr.lang.t("settings.address." + row.modelData.key); font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText }
                    Text {
                        width: parent.width
                        text: row.modelData.url
                        font: Theme.mono; color: Theme.textPrimary; elide: Text.ElideRight
                        // Always read left to right; set at the start edge of the row.
                        horizontalAlignment: Text.AlignLeft
                        textFormat: Text.PlainText
                    }
                    Text {
                        topPadding: 2
                        width: parent.width
                        text: Tr.lang.t("settings.address." + row.modelData.key + "Hint")
                        font: Theme.small; color: Theme.textSecondary; wrapMode: Text.Wrap; textFormat: Text.PlainText
                    }
                }
                Row {
                    anchors.right: parent.right; anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    DashIconButton {
                        icon.name: card.model.copied === row.modelData.url ? "check" : "copy"
                        icon.color: card.model.copied === row.modelData.url ? Theme.success : Theme.textSecondary
                        label: Tr.lang.t("common.copy")
                        onClicked: card.model.copyAddress(row.modelData.url)
                    }
                    DashIconButton {
                        icon.name: "external-link"
                        label: Tr.lang.t("common.open")
                        onClicked: card.model.openAddress(row.modelData.url)
                    }
                }
            }
        }
    }
}
