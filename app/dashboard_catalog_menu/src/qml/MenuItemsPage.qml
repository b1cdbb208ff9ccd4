import QtQuick
import Palvo.Design
import Palvo.Kit
import Palvo.Scaffold
import Palvo.Menu

// The menu items screen: items, add-ons and categories tabs. Every write
// control shows only with its capability; the view-models send and report.
Flickable {
    id: page
    objectName: "menuItemsPage"
    property var shell: null
    property string tab: "items"
    contentHeight: body.implicitHeight + 48
    clip: true

    function report(kind, text) {
        if (kind === MenuScreenModel.Success) Toasts.success(text)
        else Toasts.error(text)
    }

    ItemsTabModel { id: items; language: Tr.lang.language; onToast: (kind, text) => page.report(kind, text) }
    CategoriesTabModel { id: categories; language: Tr.lang.language; onToast: (kind, text) => page.report(kind, text) }

    Column {
        id: body
        x: 24; y: 24
        width: page.width - 48
        spacing: 16

        Text {
            width: body.width
            text: Tr.lang.t("nav.menu", "Menu")
            font: Theme.pageTitle; color: Theme.textPrimary; textFormat: Text.PlainText
        }
        DashTabStrip {
            objectName: "menuTabs"
            width: body.width
            selected: page.tab
            tabs: [
                { value: "items", label: Tr.lang.t("menu.tabs.items", "Items") },
                { value: "addons", label: Tr.lang.t("menu.tabs.addons", "Add-ons") },
                { value: "categories", label: Tr.lang.t("menu.categories", "Categories") }
            ]
            onSelect: (value) => page.tab = value
        }

        MenuItemsTab { visible: page.tab === "items"; width: body.width; model: items }
        Text {
            visible: page.tab === "addons"
            objectName: "addonsTab"
            text: Tr.lang.t("menu.addonsHint", "Add-ons are the options of your choice groups.")
            font: Theme.body; color: Theme.textSecondary; textFormat: Text.PlainText
        }
        MenuCategoriesTab { visible: page.tab === "categories"; width: body.width; model: categories }
    }
}
