import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The branch's open tills: who holds each, on which device, how it was
// verified, whether it was opened beside another, and for how long. A failed
// read reads as no open till.
Item {
    id: card
    objectName: "homeOpenTills"
    required property var home
    property var shell: null
    readonly property var state: home.tills
    readonly property var rows: state.rows || []
    implicitHeight: state.awaiting ? 96 : list.implicitHeight
    HomeSkeleton { visible: card.state.awaiting; height: 96 }
    DashCard {
        id: list
        visible: !card.state.awaiting
        width: card.width
        Column {
            width: parent.width
            spacing: 8
            Item {
                width: parent.width
                height: 44
                Row {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    // The title read with the count it shows.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Kit.lang.text("common.captioned", { label: Tr.lang.t("dashboard.openTills"), value: Kit.lang.number(card.rows.length) })
                    DashIcon { name: "wallet"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: Tr.lang.t("dashboard.openTills")
                        font: Theme.sectionTitle; color: Theme.textPrimary; elide: Text.ElideRight
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "homeOpenTillsCount"
                        text: Kit.lang.number(card.rows.length)
                        textFormat: Text.PlainText
                        font: Theme.mono; color: Theme.textSecondary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                HomeLink {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    label: Tr.lang.t("common.viewAll")
                    readerLabel: Tr.lang.t("dashboard.viewAllTills")
                    textFont: Theme.small
                    textColor: Theme.primary
                    onTapped: if (card.shell) card.shell.navigate("/tills")
                    onIntent: if (card.shell && card.shell.prefetch) card.shell.prefetch("/tills")
                }
            }
            Text {
                objectName: "homeNoOpenTill"
                visible: card.rows.length === 0
                text: Tr.lang.t("dashboard.noOpenTill")
                font: Theme.body; color: Theme.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Repeater {
                model: card.rows
                delegate: Column {
                    required property var modelData
                    required property int index
                    width: parent.width
                    spacing: 8
                    PalvoHairline { visible: index > 0; width: parent.width }
                    Flow {
                        width: parent.width
                        spacing: 8
                        // One till read as one line: who, where, its marks and for how long.
                        Accessible.role: Accessible.StaticText
                        Accessible.name: [modelData.teller, modelData.device,
                                          modelData.verification === "unverified" ? Tr.lang.t("tills.verification.unverified") : "",
                                          modelData.verification === "lan" ? Tr.lang.t("tills.verification.lan") : "",
                                          modelData.flagged ? Tr.lang.t("tills.flagged") : "", modelData.since]
                                         .filter(part => part.length > 0).join(Kit.lang.text("common.listSeparator"))
                        Row {
                            spacing: 6
                            Text { text: modelData.teller; font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText }
                            Text {
                                visible: modelData.device.length > 0
                                text: modelData.device
                                font: Theme.mono; color: Theme.textSecondary; textFormat: Text.PlainText
                            }
                        }
                        Row {
                            spacing: 6
                            DashStatusPill {
                                visible: modelData.verification === "unverified"
                                compact: true; tone: Theme.Warning; icon: "shield-question"
                                label: Tr.lang.t("tills.verification.unverified")
                            }
                            DashStatusPill {
                                visible: modelData.verification === "lan"
                                compact: true; tone: Theme.Neutral; icon: "wifi"
                                label: Tr.lang.t("tills.verification.lan")
                            }
                            DashStatusPill {
                                visible: modelData.flagged
                                compact: true; tone: Theme.Warning
                                label: Tr.lang.t("tills.flagged")
                            }
                            Text { text: modelData.since; font: Theme.small; color: Theme.textSecondary; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText }
                        }
                    }
                }
            }
        }
    }
}
