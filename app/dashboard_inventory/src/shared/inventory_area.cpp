/*
 * Describes the inventory area to the dashboard as one AreaModule value: its pages, a warm-up for
 * each page, its text files and its capability names. A warm-up takes the organisation and branch
 * from the prefetch scope and passes them to a warm function that starts the page's reads early.
 * An id missing from the scope becomes an empty string. Nothing is fetched while the module is
 * being built, since the lambdas run later.
 */
#include "palvo/app/inventory/inventory_area.h"

#include "shared/inventory_providers.h"
#include "stock/purchasing_models.h"
#include "transfers/transfer_models.h"

namespace palvo::app::inventory {

AreaModule area_module() {
  AreaModule m;
  m.id = "inventory";
  // The warm-ups below repeat these paths, so renaming a page means changing its path in both
  // lists.
  m.pages = {{"/inventory/today", "qrc:/qt/qml/Palvo/Inventory/InventoryTodayPage.qml"},
             {"/inventory/ingredients", "qrc:/qt/qml/Palvo/Inventory/InventoryIngredientsPage.qml"},
             {"/inventory/counts", "qrc:/qt/qml/Palvo/Inventory/InventoryCountsPage.qml"},
             {"/inventory/waste", "qrc:/qt/qml/Palvo/Inventory/InventoryWastePage.qml"},
             {"/inventory/settings", "qrc:/qt/qml/Palvo/Inventory/InventorySettingsPage.qml"},
             {"/inventory/purchasing", "qrc:/qt/qml/Palvo/Inventory/InventoryPurchasingPage.qml"},
             {"/inventory/transfers", "qrc:/qt/qml/Palvo/Inventory/InventoryTransfersPage.qml"}};
  m.warm_ups = {{"/inventory/today",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   // Empty ids stand for "none chosen": with no branch, warm_today falls back to
                   // the organisation's figures, and with neither id it does nothing.
                   warm_today(warm.container(), scope.org_id.value_or(""), scope.branch_id.value_or(""));
                 }},
                {"/inventory/ingredients",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   warm_ingredients(warm.container(), scope.org_id.value_or(""), scope.branch_id.value_or(""));
                 }},
                {"/inventory/counts",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   // Counts and waste are read per branch, so the organisation is not passed on.
                   warm_counts(warm.container(), scope.branch_id.value_or(""));
                 }},
                {"/inventory/waste",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   warm_waste(warm.container(), scope.branch_id.value_or(""));
                 }},
                {"/inventory/purchasing",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   warm_purchasing(warm.container(), scope.org_id.value_or(""), scope.branch_id.value_or(""));
                 }},
                {"/inventory/transfers",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   warm_transfers(warm.container(), scope.org_id.value_or(""), scope.branch_id.value_or(""));
                 }},
                {"/inventory/settings", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   // Settings belong to the organisation, so the branch in the scope plays no
                   // part.
                   warm_settings(warm.container(), scope.org_id.value_or(""));
                 }}};
  m.texts = area_text_files("dashboard_inventory");
  // These names have to match the strings used in permission checks, such as
  // "inventory.counts.read" in the stock providers.
  m.capabilities = {"inventory.read",          "inventory.items.create", "inventory.counts.read",
                    "inventory.counts.create", "inventory.counts.edit",  "inventory.waste.read",    "inventory.waste.record", "inventory.adjust", "inventory.items.delete", "purchasing.orders.read", "purchasing.orders.create", "purchasing.orders.edit", "inventory.transfers.read", "inventory.transfers.create", "inventory.transfers.edit", "inventory.transfers.delete", "purchasing.suppliers.read", "purchasing.suppliers.create", "purchasing.suppliers.edit", "purchasing.suppliers.delete"};
  return m;
}

}  // namespace palvo::app::inventory
