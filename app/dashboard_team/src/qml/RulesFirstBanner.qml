import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Team

// At the top of the team pages that pay and roster by the attendance rules:
// while the rules were never saved it asks for them (or first for the setup).
Rectangle {
    id: banner
    objectName: "rulesFirstBanner"
    // The page lets it show (its gate is open); it shows while the rules were never saved.
    property bool allowed: true
    visible: allowed && model.shown
    implicitHeight: visible && content.item ? content.item.implicitHeight + 32 : 0
    radius: 16
    color: Theme.transparent
    border.width: 1
    border.color: Theme.alpha(Theme.warning, 0.4)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: Tr.lang.t("kelmo.rulesFirstTitle")
    DashLiveRegion { text: parent.Accessible.name }

    RulesFirstModel { id: model }

    // Made while it shows: on most visits the rules are saved and it holds nothing.
    Loader {
        id: content
        x: 16; y: 16
        width: banner.width - 32
        active: banner.visible
        sourceComponent: Row {
            id: row
            spacing: 12
            DashIcon { name: "scale"; size: 20; color: Theme.warning; anchors.verticalCenter: parent.verticalCenter }
            Column {
                width: row.width - 32 - action.width - 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.rulesFirstTitle"); font: Theme.bodyStrong; color: Theme.textPrimary; textFormat: Text.PlainText }
                Text { width: parent.width; wrapMode: Text.Wrap; text: Tr.lang.t("kelmo.rulesFirstHint"); font: Theme.body; color: Theme.textMuted; textFormat: Text.PlainText }
            }
            DashButton {
                id: action
                objectName: "rulesFirstAction"
                anchors.verticalCenter: parent.verticalCenter
                text: model.target === "/staff/setup" ? Tr.lang.t("kelmo.setupFinish") : Tr.lang.t("kelmo.rulesFirstAction")
                onClicked: model.go()
                onIntent: model.warm()
            }
        }
    }
}
