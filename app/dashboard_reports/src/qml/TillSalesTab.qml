import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// The sales of the period's till sessions: four figures, then the sessions
// ranked by sales (the top 20 until the user asks for all).
Column {
    id: tab
    objectName: "tillSalesTab"
    property var model: null
    property bool showAll: false
    readonly property var shown: showAll ? model.ranking : model.ranking.slice(0, 20)
    spacing: 16

    DashLedgerStrip { objectName: "tillSalesFigures"; width: tab.width; items: tab.model.salesItems }

    Rectangle {
        width: tab.width
        implicitHeight: list.implicitHeight + 32
        radius: 16
        color: Theme.surface; border.color: Theme.border
        Column {
            id: list
            x: 16; y: 16
            width: parent.width - 32
            Text {
                width: list.width
                text: Tr.lang.t("reports.tills.bySession")
                font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { width: 1; height: 8 }
            Repeater {
                objectName: "tillRanking"
                model: tab.shown
                delegate: Column {
                    id: line
                    required property var modelData
                    required property int index
                    objectName: modelData.key
                    width: list.width
                    Rectangle { width: line.width; height: line.index > 0 ? 1 : 0; color: Theme.divider }
                    Item { width: 1; height: 10 }
                    Item {
                        width: line.width
                        height: Math.max(who.implicitHeight, amount.implicitHeight)
                        Item {
                            id: who
                            anchors.left: parent.left
                            anchors.right: amount.left; anchors.rightMargin: 12
                            implicitHeight: teller.implicitHeight
                            clip: true
                            Text {
                                id: teller
                                width: Math.min(implicitWidth, who.width)
                                elide: Text.ElideRight
                                text: line.modelData.teller
                                font: Theme.bodyMedium; color: Theme.textPrimary; textFormat: Text.PlainText
                            }
                            Text {
                                anchors.left: teller.right
                                anchors.right: parent.right
                                anchors.baseline: teller.baseline
                                elide: Text.ElideRight
                                text: line.modelData.detail
                                font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
                            }
                        }
                        Text {
                            id: amount
                            anchors.right: parent.right
                            text: line.modelData.sales
                            font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                        }
                    }
                    Item { width: 1; height: 6 }
                    Item {
                        width: line.width
                        height: Math.max(6, note.implicitHeight)
                        DashProgressBar {
                            anchors.left: parent.left
                            anchors.right: note.left; anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            height: 6
                            value: line.modelData.fill
                            max: 1
                            label: line.modelData.barLabel
                        }
                        Text {
                            id: note
                            anchors.right: parent.right
                            text: line.modelData.note
                            font: Theme.small; color: Theme.textSecondary; textFormat: Text.PlainText
                        }
                    }
                    Item { width: 1; height: 10 }
                }
            }
            DashButton {
                objectName: "tillShowAll"
                visible: tab.model.ranking.length > 20
                variant: Kit.Ghost
                size: Kit.Compact
                text: tab.showAll ? Tr.lang.t("reports.tills.showTop", "", { count: 20 })
                                  : Tr.lang.t("reports.tills.showAll", "", { count: tab.model.ranking.length })
                // It shows or hides the tills beyond the top twenty.
                expandable: true
                expanded: tab.showAll
                onClicked: tab.showAll = !tab.showAll
            }
        }
    }
}
