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
    // Laid out in its page (the page tells when its body stands under its header).
    property bool placed: y > 0

    OpsItemsModel { id: items; objectName: "opsItemsModel" }

    // By key: each card's figures, state and columns are bound on their own. A
    // model of the cards' whole descriptions was made anew whenever the items
    // model told anything (it does as the tab is made), and the two cards,
    // their tables and rows with it.
    Repeater {
        model: ["items", "addons"]
        delegate: Rectangle {
            id: cardBox
            required property string modelData
            readonly property bool isItems: modelData === "items"
            readonly property string title: isItems ? Tr.lang.t("analytics.tabs.items") : Tr.lang.t("analytics.addonSales")
            readonly property var source: isItems ? items.items : items.addons
            readonly property int pageSize: isItems ? 50 : 10
            readonly property bool has: isItems ? items.hasItems : items.hasAddons
            readonly property string error: isItems ? items.itemsError : items.addonsError
            readonly property bool retrying: isItems ? items.itemsRetrying : items.addonsRetrying
            readonly property var columns: isItems
                ? [{ id: "name", label: Tr.lang.t("common.name"), flex: 3, minWidth: 120, phoneRole: "title" },
                   { id: "total", label: Tr.lang.t("analytics.totalSold"), numeric: true, flex: 1, minWidth: 120 }]
                : [{ id: "name", label: Tr.lang.t("common.name"), flex: 3, minWidth: 120, phoneRole: "title" },
                   { id: "sold", label: Tr.lang.t("analytics.sold"), numeric: true, flex: 1, minWidth: 120 },
                   { id: "revenue", label: Tr.lang.t("dashboard.revenue"), numeric: true, flex: 1, minWidth: 120 }]
            objectName: "ops-" + modelData + "-card"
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
                    text: cardBox.title
                    font: Theme.sectionTitle; color: Theme.textPrimary; textFormat: Text.PlainText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                DashDataTable {
                    objectName: "ops-" + cardBox.modelData + "-table"
                    width: parent.width
                    source: cardBox.source
                    rowKeyRole: "id"
                    pageSize: cardBox.pageSize
                    // The items card leads the tab.
                    visibleIn: cardBox.isItems ? tab.visibleIn : null
                    placed: tab.placed
                    hideColumnsMenu: true
                    loading: !cardBox.has && cardBox.error.length === 0
                    error: cardBox.has ? "" : cardBox.error
                    canRetry: true
                    retrying: cardBox.retrying
                    onRetry: cardBox.isItems ? items.retryItems() : items.retryAddons()
                    emptyTitle: Tr.lang.t("analytics.noData")
                    cellViews: ({ name: nameCell, total: totalCell, revenue: revenueCell })
                    columns: cardBox.columns
                }
            }
        }
    }

    // The name leads its row; the totals compared stand out as figures.
    Component { id: nameCell; ReportNameCell {} }
    Component { id: totalCell; ReportFigureCell { role: "total" } }
    Component { id: revenueCell; ReportFigureCell { role: "revenue" } }
}
