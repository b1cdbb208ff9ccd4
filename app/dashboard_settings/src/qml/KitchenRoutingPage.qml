import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Settings

// Which kitchen station receives each menu category in the branch in scope,
// and each dish that has a route of its own.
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
    // Flows put their control at the start edge in either writing direction.
    Flow {
        visible: routing.hasBranch && routing.status === ViewModel.Ready && routing.hasActiveStation
        width: parent.width
    DashSegmentedControl {
        objectName: "routingTabs"
        semanticLabel: Tr.lang.t("kitchen.routingTitle")
        options: [{ value: "categories", label: Tr.lang.t("kitchen.byCategory") },
                  { value: "items", label: Tr.lang.t("kitchen.byItem") }]
        value: routing.tab
        onChanged: (v) => routing.tab = v
    }
    }
    Item { width: 1; height: 12 }
    Rectangle {
        visible: routing.hasBranch && routing.status === ViewModel.Ready && routing.hasActiveStation && routing.tab === "categories"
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

    Column {
        objectName: "routingItems"
        visible: routing.hasBranch && routing.status === ViewModel.Ready && routing.hasActiveStation && routing.tab === "items"
        width: parent.width
        spacing: 12
        Text { width: parent.width; text: Tr.lang.t("kitchen.byItemHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        Flow {
            width: parent.width
            DashSearchInput {
                objectName: "routingItemSearch"
                width: Math.min(256, parent.width)
                value: routing.itemSearch
                placeholder: Tr.lang.t("common.search")
                onSearched: (text) => routing.itemSearch = text
            }
        }
        DashEmptyState {
            visible: routing.itemsLoaded && routing.items.length === 0
            width: parent.width
            icon: "search"
            title: Tr.lang.t("kitchen.noItems")
        }
        Rectangle {
            visible: routing.items.length > 0
            width: parent.width
            height: itemRows.implicitHeight + 16
            radius: 12; color: Theme.surface; border.width: 1; border.color: Theme.divider
            Column {
                id: itemRows
                x: 16; y: 8
                width: parent.width - 32
                Repeater {
                    model: routing.items
                    delegate: Item {
                        id: itemRow
                        required property var modelData
                        required property int index
                        width: itemRows.width
                        height: 60
                        Rectangle { visible: itemRow.index > 0; width: parent.width; height: 1; color: Theme.divider }
                        Column {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - page.selectWidth - 16
                            spacing: 2
                            Text { width: parent.width; text: itemRow.modelData.name; elide: Text.ElideRight; font: Theme.body; color: Theme.textPrimary; textFormat: Text.PlainText }
                            Text { width: parent.width; text: itemRow.modelData.meta; elide: Text.ElideRight; font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText }
                        }
                        DashSelect {
                            objectName: "itemRoute-" + itemRow.modelData.id
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: page.selectWidth
                            semanticLabel: itemRow.modelData.name
                            options: routing.itemChoices
                            value: itemRow.modelData.station.length > 0 ? itemRow.modelData.station : undefined
                            onChanged: (v) => routing.setItemRoute(itemRow.modelData.id, v)
                        }
                    }
                }
            }
        }
        DashPagination {
            visible: routing.itemPageCount > 1
            width: parent.width
            page: routing.itemPage
            totalPages: routing.itemPageCount
            onPageRequested: (p) => routing.itemPage = p
        }
    }
}
