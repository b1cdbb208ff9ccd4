import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Reports

// Every menu item sold with its quantity, then the add-ons sold with their
// quantity and revenue, each table in its own card with its own retry.
Column {
    id: tab
    objectName: "opsItemsTab"
    spacing: 16
    readonly property var model: items
    // The page's scrolling view: the items table makes only the rows in its sight.
    property Flickable visibleIn: null

    OpsItemsModel { id: items; objectName: "opsItemsModel" }

    Repeater {
        model: [
            { key: "items", title: Tr.lang.t("analytics.tabs.items"), source: items.items,
              pageSize: 50, has: items.hasItems, error: items.itemsError, retrying: items.itemsRetrying,
              columns: [
                  { id: "name", label: Tr.lang.t("common.name"), flex: 3, minWidth: 120, phoneRole: "title" },
                  { id: "total", label: Tr.lang.t("analytics.totalSold"), numeric: true, flex: 1, minWidth: 120 }
              ] },
            { key: "addons", title: Tr.lang.t("analytics.addonSales"), source: items.addons,
              pageSize: 10, has: items.hasAddons, error: items.addonsError, retrying: items.addonsRetrying,
              columns: [
                  { id: "name", label: Tr.lang.t("common.name"), flex: 3, minWidth: 120, phoneRole: "title" },
                  { id: "sold", label: Tr.lang.t("analytics.sold"), numeric: true, flex: 1, minWidth: 120 },
                  { id: "revenue", label: Tr.lang.t("dashboard.revenue"), numeric: true, flex: 1, minWidth: 120 }
              ] }
        ]
        delegate: Rectangle {
            id: cardBox
            required property var modelData
            objectName: "ops-" + modelData.key + "-card"
            width: tab.width
            implicitHeight: card.implicitHeight + 40
            radius: 16
            color: Theme.surface; border.color: Theme.border
            Column {
                id: card
                y: 20
                width: parent.width
                spacing: 16
                Text {
                    x: 20; width: parent.width - 40
                    text: cardBox.modelData.title
                    font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                DashDataTable {
                    objectName: "ops-" + cardBox.modelData.key + "-table"
                    width: parent.width
                    source: cardBox.modelData.source
                    rowKeyRole: "id"
                    pageSize: cardBox.modelData.pageSize
                    // The items card leads the tab: at 0 the page has not laid the tab out yet.
                    visibleIn: cardBox.modelData.key === "items" ? tab.visibleIn : null
                    placed: tab.y > 0
                    hideColumnsMenu: true
                    loading: !cardBox.modelData.has && cardBox.modelData.error.length === 0
                    error: cardBox.modelData.has ? "" : cardBox.modelData.error
                    canRetry: true
                    retrying: cardBox.modelData.retrying
                    onRetry: cardBox.modelData.key === "items" ? items.retryItems() : items.retryAddons()
                    emptyTitle: Tr.lang.t("analytics.noData")
                    cellViews: ({ name: nameCell, total: totalCell, revenue: revenueCell })
                    columns: cardBox.modelData.columns
                }
            }
        }
    }

    // The name leads its row; the totals compared stand out as figures.
    Component { id: nameCell; ReportNameCell {} }
    Component { id: totalCell; ReportFigureCell { role: "total" } }
    Component { id: revenueCell; ReportFigureCell { role: "revenue" } }
}
