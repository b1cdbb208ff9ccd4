import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The menu items screen: items, add-ons and categories tabs. Every write
// control shows only with its capability; the view-models send and report.
DashPageScaffold {
    id: menuPage
    objectName: "menuItemsPage"
    property var shell: null
    // The open tab; the screen remembers it.
    property alias tab: screen.tab
    title: Tr.lang.t("nav.menu")
    subtitleItem: items.orgId.length > 0 ? subtitleView : null
    tabs: items.orgId.length > 0 ? tabsView : null

    TabState { id: screen; memoryKey: "menu.items"; tabs: ["items", "addons", "categories"] }
    property bool complete: false
    Component.onCompleted: complete = true
    ItemsTabModel { id: items }
    AddonsTabModel { id: addons }
    // The categories share the add-ons' search and page.
    CategoriesTabModel { id: categories; gridShare: addons }

    Component {
        id: subtitleView
        Column {
            spacing: 4
            Text {
                width: parent.width
                text: Tr.lang.t("menu.subtitle")
                font: Theme.body; color: Theme.textMuted; wrapMode: Text.Wrap; textFormat: Text.PlainText
            }
            PriceTaxHint { width: parent.width }
        }
    }
    // The tabs bar: a filled strip of the three tabs, each with the number
    // of its records (the items matching the filters, every add-on, every
    // category), at the reading start, scrolling sideways when it does not
    // fit. `tabs` and `select` are the strip's, as the other pages' strips.
    Component {
        id: tabsView
        Item {
            id: strip
            objectName: "menuTabs"
            height: segments.implicitHeight
            // Read once the page is complete, when answers at hand have given
            // every number: each new list makes the strip's segments again.
            readonly property var tabs: !menuPage.complete ? [] : [
                { value: "items", key: "menu-tab-items", label: Tr.lang.t("nav.items"), figure: Kit.lang.dashFigure(Kit.lang.number(items.total)) },
                { value: "addons", key: "menu-tab-addons", label: Tr.lang.t("menu.addons"), figure: Kit.lang.dashFigure(Kit.lang.number(addons.total)) },
                { value: "categories", key: "menu-tab-categories", label: Tr.lang.t("menu.categories"), figure: Kit.lang.dashFigure(Kit.lang.number(categories.total)) }
            ]
            signal select(var value)
            onSelect: (value) => screen.tab = value
            DashSegmentedControl {
                id: segments
                objectName: "menuTabsBar"
                anchors.left: parent.left
                width: Math.min(implicitWidth, parent.width)
                options: strip.tabs
                value: menuPage.tab
                semanticLabel: Tr.lang.t("nav.menu")
                readsAsTabs: true
                onChanged: (value) => strip.select(value)
                // Intent on a tab starts its reads, so opening it usually finds them answered.
                onIntent: (value) => (value === "items" ? items : value === "addons" ? addons : categories).warm()
            }
        }
    }

    Column {
        id: body
        width: parent.width
        spacing: 16

        Loader { active: items.orgId.length === 0; visible: active; width: body.width; sourceComponent: MenuNoOrgState {} }
        Row {
            objectName: "branchToggleHint"
            // The branch switches of the items and the add-ons show only with a branch in scope.
            visible: items.orgId.length > 0 && items.branchId.length === 0 && menuPage.tab !== "categories"
            spacing: 8
            DashIcon { name: "store"; size: 16; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: Tr.lang.t("menu.branchToggleHint")
                font: Theme.small; color: Theme.textMuted; textFormat: Text.PlainText
            }
        }

        MenuItemsTab { visible: items.orgId.length > 0 && menuPage.tab === "items"; width: body.width; model: items; visibleIn: menuPage }
        // The other tabs are made when first opened, so that the screen's first
        // frame waits for the shown tab alone; once made they stay.
        Loader {
            visible: items.orgId.length > 0 && menuPage.tab === "addons"
            active: false
            onVisibleChanged: if (visible) active = true
            Component.onCompleted: if (visible) active = true
            width: body.width
            sourceComponent: MenuAddonsTab { width: body.width; model: addons; visibleIn: menuPage }
        }
        Loader {
            visible: items.orgId.length > 0 && menuPage.tab === "categories"
            active: false
            onVisibleChanged: if (visible) active = true
            Component.onCompleted: if (visible) active = true
            width: body.width
            sourceComponent: MenuCategoriesTab { width: body.width; model: categories; visibleIn: menuPage }
        }
    }
}
