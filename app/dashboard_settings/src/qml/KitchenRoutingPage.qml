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
    readonly property bool wideScreen: (Window.window ? Window.window.width : page.width) >= 640
    readonly property real selectWidth: wideScreen ? 208 : 160
    readonly property bool failed: routing.hasBranch && routing.status === ViewModel.Error
    // The stations and the routes are needed before anything can be shown.
    readonly property bool waiting: routing.hasBranch && !failed && routing.status === ViewModel.Loading
                                    && !routing.hasActiveStation
    readonly property bool ready: routing.hasBranch && !failed && !waiting
    readonly property bool routable: ready && routing.hasActiveStation

    // The placeholder rows: a name bar at the start, a select-sized bar at the end.
    component RoutingSkeleton: Rectangle {
        id: skeleton
        width: parent ? parent.width : 0
        height: skeletonRows.implicitHeight + 16
        radius: 12; color: Theme.surface; border.width: 1; border.color: Theme.divider
        Column {
            id: skeletonRows
            x: 16; y: 8
            width: parent.width - 32
            // Made only while shown: the placeholders of a list at hand never are.
            Repeater {
                model: skeleton.visible ? 6 : 0
                Item {
                    width: skeletonRows.width
                    height: 56
                    DashSkeleton { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; width: 160; height: 16 }
                    DashSkeleton { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; width: page.selectWidth; height: 36 }
                }
            }
        }
    }

    DashEmptyState {
        objectName: "routingPickBranch"
        visible: !routing.hasBranch
        width: parent.width
        icon: "store"
        title: Tr.lang.t("kitchen.pickBranch")
    }
    DashErrorState {
        objectName: "routingLoadFailed"
        visible: page.failed
        width: parent.width
        title: Tr.lang.t("kitchen.routingLoadFailed")
        message: routing.errorText
        canRetry: true
        onRetry: routing.retry()
    }
    RoutingSkeleton { visible: page.waiting }
    DashEmptyState {
        objectName: "routingNoStations"
        visible: page.ready && !routing.hasActiveStation
        width: parent.width
        icon: "store"
        title: Tr.lang.t("kitchen.noStationsForRouting")
        message: Tr.lang.t("kitchen.noStationsForRoutingHint")
    }
    // The toolbar: the two ways of routing, the dishes' search, and the workbook.
    Item {
        visible: page.routable
        width: parent.width
        height: Math.max(tools.implicitHeight, exportButton.implicitHeight)
        Flow {
            id: tools
            anchors.left: parent.left
            width: parent.width - exportButton.width - 16
            spacing: 12
            DashSegmentedControl {
                objectName: "routingTabs"
                semanticLabel: Tr.lang.t("kitchen.routingTitle")
                options: [{ value: "categories", label: Tr.lang.t("kitchen.byCategory") },
                          { value: "items", label: Tr.lang.t("kitchen.byItem") }]
                value: routing.tab
                onChanged: (v) => routing.tab = v
                onIntent: (v) => { if (v === "items") routing.warmItems(routing.itemPage) }
            }
            DashSearchInput {
                objectName: "routingItemSearch"
                visible: routing.tab === "items"
                width: page.wideScreen ? Math.min(256, tools.width) : tools.width
                value: routing.itemSearch
                debounce: 300
                placeholder: Tr.lang.t("common.search")
                label: Tr.lang.t("settings.searchRoutedItems")
                onSearched: (text) => routing.itemSearch = text
            }
        }
        DashExportButton {
            id: exportButton
            objectName: "routingExport"
            anchors.right: parent.right
            loading: routing.exporting
            onExcel: routing.exportRouting()
        }
    }
    Item { visible: page.routable; width: 1; height: 4 }

    // By category.
    RoutingSkeleton { visible: page.routable && routing.tab === "categories" && !routing.categoriesLoaded }
    DashEmptyState {
        visible: page.routable && routing.tab === "categories" && routing.categoriesLoaded && routing.categories.length === 0
        width: parent.width
        icon: "layers"
        title: Tr.lang.t("kitchen.noCategories")
    }
    Rectangle {
        visible: page.routable && routing.tab === "categories" && routing.categories.length > 0
        width: parent.width
        height: rows.implicitHeight + 16
        radius: 12; color: Theme.surface; border.width: 1; border.color: Theme.divider
        Column {
            id: rows
            x: 16; y: 8
            width: parent.width - 32
            Repeater {
                model: routing.categories
                delegate: Item {
                    id: row
                    required property var modelData
                    required property int index
                    width: rows.width
                    height: 56
                    Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: Theme.divider }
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
                        // A route to a station no longer in service chooses none of
                        // the options: the select then reads blank, not "choose".
                        placeholder: " "
                        value: row.modelData.station.length > 0 ? row.modelData.station : undefined
                        onChanged: (v) => routing.setRoute(row.modelData.id, v)
                    }
                }
            }
        }
    }

    // By dish, a page of the organisation's menu at a time.
    Column {
        objectName: "routingItems"
        visible: page.routable && routing.tab === "items"
        width: parent.width
        spacing: 12
        Text { width: parent.width; text: Tr.lang.t("kitchen.byItemHint"); font: Theme.small; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText }
        DashErrorState {
            objectName: "routingItemsFailed"
            visible: routing.itemsError.length > 0
            width: parent.width
            title: Tr.lang.t("kitchen.itemsLoadFailed")
            message: routing.itemsError
            canRetry: true
            retrying: routing.itemsRetrying
            onRetry: routing.retryItems()
        }
        RoutingSkeleton { visible: routing.itemsError.length === 0 && !routing.itemsLoaded }
        DashEmptyState {
            visible: routing.itemsError.length === 0 && routing.itemsLoaded && routing.items.length === 0
            width: parent.width
            icon: "search"
            title: Tr.lang.t("kitchen.noItems")
        }
        Rectangle {
            visible: routing.itemsError.length === 0 && routing.items.length > 0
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
                            placeholder: " "
                            value: itemRow.modelData.station.length > 0 ? itemRow.modelData.station : undefined
                            onChanged: (v) => routing.setItemRoute(itemRow.modelData.id, v)
                        }
                    }
                }
            }
        }
        DashPagination {
            objectName: "routingPager"
            visible: routing.itemsError.length === 0 && routing.itemPageCount > 1
            width: parent.width
            page: routing.itemPage
            totalPages: routing.itemPageCount
            onPageRequested: (p) => routing.itemPage = p
            onPageIntent: (p) => routing.warmItems(p)
        }
    }
}
