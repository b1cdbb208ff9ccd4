import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// Which kitchen station receives each menu category in the branch in scope.
SettingsShell {
    id: page
    objectName: "kitchenRoutingPage"
    pageTitle: Tr.lang.t("kitchen.routingTitle")
    pageSubtitle: Tr.lang.t("kitchen.routingSubtitle")

    KitchenRoutingModel { id: routing }
    readonly property real selectWidth: (Window.window ? Window.window.width : page.width) >= 640 ? 208 : 160

    DashEmptyState {
        objectName: "routingPickBranch"
        visible: !routing.hasBranch
        width: parent.width
        icon: "store"
        title: Tr.lang.t("kitchen.pickBranch")
    }
    DashErrorState {
        visible: routing.hasBranch && routing.status === ViewModel.Error
        width: parent.width
        title: Tr.lang.t("kitchen.routingLoadFailed")
        message: routing.errorText
        canRetry: true
        onRetry: routing.retry()
    }
    Column {
        visible: routing.hasBranch && routing.status === ViewModel.Loading
        width: parent.width
        spacing: 8
        Repeater { model: 4; DashSkeleton { width: parent.width; height: 48 } }
    }
    DashEmptyState {
        objectName: "routingNoStations"
        visible: routing.hasBranch && routing.status === ViewModel.Ready && !routing.hasActiveStation
        width: parent.width
        icon: "store"
        title: Tr.lang.t("kitchen.noStationsForRouting")
        message: Tr.lang.t("kitchen.noStationsForRoutingHint")
    }
    Rectangle {
        visible: routing.hasBranch && routing.status === ViewModel.Ready && routing.hasActiveStation
        width: parent.width
        height: rows.implicitHeight + 16
        radius: 12; color: Theme.surface; border.width: 1; border.color: Theme.divider
        Column {
            id: rows
            x: 16; y: 8
            width: parent.width - 32
            Text {
                width: parent.width
                height: 36
                verticalAlignment: Text.AlignVCenter
                text: Tr.lang.t("kitchen.byCategory")
                font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
            }
            Repeater {
                model: routing.categories
                delegate: Item {
                    id: row
                    required property var modelData
                    required property int index
                    width: rows.width
                    height: 52
                    Rectangle { width: parent.width; height: 1; color: Theme.divider }
                    Text {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - page.selectWidth - 16
                        text: row.modelData.name
                        elide: Text.ElideRight
                        font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText
                    }
                    DashSelect {
                        objectName: "route-" + row.modelData.id
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: page.selectWidth
                        semanticLabel: row.modelData.name
                        options: routing.choices
                        value: row.modelData.station.length > 0 ? row.modelData.station : undefined
                        onChanged: (v) => routing.setRoute(row.modelData.id, v)
                    }
                }
            }
        }
    }
}
