/*
 * Builds the record that describes this area to the app: its four pages by route, the warm-ups
 * that fetch data ahead for the combos and discounts routes, its text files and the capability
 * names it lists.
 */
#include "palvo/app/catalog_offers/offers_area.h"

#include "palvo/app/catalog_offers/offers_data.h"

namespace palvo::app::offers {

AreaModule area_module() {
  AreaModule m;
  m.id = "catalog_offers";
  m.pages = {{"/menu/combos", "qrc:/qt/qml/Palvo/Offers/CombosPage.qml"},
             {"/menu/combos/:comboId", "qrc:/qt/qml/Palvo/Offers/ComboEditorPage.qml"},
             {"/menu/deals", "qrc:/qt/qml/Palvo/Offers/DealsPage.qml"},
             {"/discounts", "qrc:/qt/qml/Palvo/Offers/DiscountsPage.qml"}};
  m.warm_ups = {{"/menu/combos",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   // Without an organisation in the scope an empty id is passed on, and the
                   // warm-up then returns without fetching anything.
                   warm_combos_list(warm.container(), scope.org_id.value_or(""));
                 }},
                {"/discounts", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   warm_discounts(warm.container(), scope.org_id.value_or(""));
                 }}};
  m.texts = area_text_files("dashboard_catalog_offers");
  m.capabilities = {"menu.items.read",  "menu.combos.edit", "menu.items.delete", "org.settings.read",
                    "discounts.read",   "discounts.create", "discounts.edit",    "discounts.delete",
                    "menu.categories.read", "menu.deals.edit"};
  return m;
}

}  // namespace palvo::app::offers
