/*
 * Describes the menu area to the application in one value: its routes and their QML pages, the
 * reads worth starting early, its text files, its capabilities and the dialog it lends to other
 * areas. area_module() reads no data itself. The lambdas it stores run later, with the prefetcher
 * or container they are then given.
 */
#include "palvo/app/catalog_menu/menu_area.h"

#include "palvo/app/catalog/menu_providers.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/prefetch.h"

namespace palvo::app::menu {

AreaModule area_module() {
  AreaModule m;
  m.id = "catalog_menu";
  m.pages = {{"/menu/items", "qrc:/qt/qml/Palvo/Menu/MenuItemsPage.qml"},
             {"/menu/items/:itemId", "qrc:/qt/qml/Palvo/Menu/MenuStudioPage.qml"},
             {"/menu/groups", "qrc:/qt/qml/Palvo/Menu/MenuGroupsPage.qml"},
             {"/menu/bases", "qrc:/qt/qml/Palvo/Menu/MenuBasesPage.qml"},
             {"/menu/packaging", "qrc:/qt/qml/Palvo/Menu/MenuPackagingPage.qml"},
             {"/menu/pricing", "qrc:/qt/qml/Palvo/Menu/MenuPricingPage.qml"}};
  // Each key repeats a route from the page list above. The scope's organisation goes on unchecked
  // because prefetch_menu_items returns at once when there is none.
  m.warm_ups = {{"/menu/items", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   prefetch_menu_items(warm.container(), scope.org_id);
                 }},
                {"/menu/pricing", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   prefetch_pricing(warm.container(), scope.org_id, scope.branch_id);
                 }}};
  m.texts = area_text_files("dashboard_catalog_menu");
  // These strings and the constants in menu_caps.h are separate texts that no compile step
  // compares, so a renamed capability must change in both places.
  m.capabilities = {"menu.items.read",        "menu.items.create",      "menu.items.edit",
                    "menu.items.delete",      "menu.categories.read",   "menu.categories.create",
                    "menu.categories.edit",   "menu.categories.delete", "menu.addons.edit",
                    "recipes.read",           "recipes.edit",           "inventory.items.create", "menu.packaging_rules.apply",
                    "menu.combos.edit"};
  // Other areas open the item dialog in place (the onboarding's item steps);
  // its recipe editor picks from the ingredient catalogue.
  m.install = [](Container& c) {
    add_area_openers(c, [](AreaOpeners& o) {
      o.item_dialog = SetupDialogOpener{"qrc:/qt/qml/Palvo/Menu/MenuItemDialog.qml",
                                        [](Container& at, const std::string& org_id) {
                                          // The key is the bare organisation id, because
                                          // ingredientCatalogProvider puts its key straight into
                                          // both the watched path and the request.
                                          dash_warm(at, ingredientCatalogProvider, org_id);
                                        }};
    });
  };
  return m;
}

}  // namespace palvo::app::menu
