import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold

// The settings rail: each group's label, then its entries; the entry of the
// open page is marked.
Column {
    id: rail
    property var groups: []
    property string activePath
    signal chosen(string path)
    signal warmed(string path)
    spacing: 20
    Accessible.role: Accessible.Grouping
    Accessible.name: Tr.lang.t("nav.settings")


    Repeater {
        model: rail.groups
        delegate: Column {
            required property var modelData
            width: rail.width
            spacing: 2
            Text {
                width: parent.width
                leftPadding: 12; rightPadding: 12; bottomPadding: 4
                text: Tr.lang.t(modelData.labelKey).toUpperCase()
                font: Theme.tableHeader; color: Theme.textMuted; elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Repeater {
                model: modelData.entries
                delegate: DashPressable {
                    id: entry
                    required property var modelData
                    readonly property bool active: modelData.path === rail.activePath
                    objectName: "rail-" + modelData.path
                    width: rail.width
                    height: 44
                    selected: active
                    semanticLabel: Tr.lang.t(modelData.titleKey)
                    onClicked: rail.chosen(modelData.path)
                    onIntent: rail.warmed(modelData.path)
                    background: Rectangle {
                        radius: 8
                        color: entry.active ? Theme.primaryShade2
                             : entry.hot ? Theme.alpha(Theme.primaryShade2, 0.5) : Theme.transparent
                        border.width: entry.focusShown ? 2 : 0
                        border.color: Theme.alpha(Theme.primary, 0.35)
                        Rectangle {
                            visible: entry.active
                            width: 3; radius: 1.5
                            anchors.left: parent.left
                            anchors.top: parent.top; anchors.bottom: parent.bottom
                            anchors.topMargin: 8; anchors.bottomMargin: 8
                            color: Theme.primary
                        }
                    }
                    contentItem: Row {
                        leftPadding: 12; rightPadding: 12
                        spacing: 10
                        DashIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: entry.modelData.icon
                            size: 16
                            color: entry.active ? Theme.textPrimary : Theme.textSecondary
                        }
                        // A label too long for the rail offers itself whole in a hint.
                        PalvoClippedText {
                            objectName: "railLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            width: entry.width - 24 - 26
                            text: entry.semanticLabel
                            font.family: Theme.body.family
                            font.pixelSize: Theme.body.pixelSize
                            font.weight: entry.active ? Font.DemiBold : Font.Normal
                            color: entry.active ? Theme.textPrimary : Theme.textSecondary
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }
}
