#include "shared/inventory_providers.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <chrono>

namespace palvo::app::inventory {

namespace {
std::shared_ptr<api::DashboardApi> api_of(Ref& ref) { return ref.read(apiProvider); }
void follow(Ref& ref, const std::string& path) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, path);
}
}  // namespace

const std::vector<std::string>& stock_prefixes() {
  static const std::vector<std::string> p = {"/inventory", "/stocktakes", "/purchasing", "/reports"};
  return p;
}

FutureProvider<std::vector<api::OrgIngredient>> inventoryCatalogProvider("inventoryCatalogProvider", [](Ref& ref) {
  follow(ref, api::inventory_paths::list_catalog_key(ref.key()));
  return api_of(ref)->inventory().list_catalog(ref.key());
});

FutureProvider<std::vector<api::IngredientCategory>> inventoryCategoriesProvider(
    "inventoryCategoriesProvider", [](Ref& ref) {
      follow(ref, api::inventory_paths::list_ingredient_categories_key(ref.key()));
      return api_of(ref)->inventory().list_ingredient_categories(ref.key());
    });

FutureProvider<api::OrgInventorySettings> inventorySettingsProvider("inventorySettingsProvider", [](Ref& ref) {
  follow(ref, api::inventory_paths::get_inventory_settings_key(ref.key()));
  return api_of(ref)->inventory().get_inventory_settings(ref.key());
});

FutureProvider<std::vector<api::Supplier>> inventorySuppliersProvider("inventorySuppliersProvider", [](Ref& ref) {
  follow(ref, api::purchasing_paths::list_suppliers_key(ref.key()));
  return api_of(ref)->purchasing().list_suppliers(ref.key());
});

FutureProvider<std::vector<api::BranchStockRow>> branchStockProvider("branchStockProvider", [](Ref& ref) {
  follow(ref, api::inventory_paths::list_branch_stock_key(ref.key()));
  return api_of(ref)->inventory().list_branch_stock(ref.key());
});

FutureProvider<std::vector<api::Stocktake>> stocktakesProvider("stocktakesProvider", [](Ref& ref) {
  follow(ref, api::stocktakes_paths::list_stocktakes_key(ref.key()));
  return api_of(ref)->stocktakes().list_stocktakes(ref.key());
});

FutureProvider<api::StocktakeFull> stocktakeProvider("stocktakeProvider", [](Ref& ref) {
  follow(ref, api::stocktakes_paths::get_stocktake_key(ref.key()));
  return api_of(ref)->stocktakes().get_stocktake(ref.key());
});

FutureProvider<api::VarianceReport> varianceReportProvider("varianceReportProvider", [](Ref& ref) {
  follow(ref, api::stocktakes_paths::variance_report_key(ref.key()));
  return api_of(ref)->stocktakes().variance_report(ref.key());
});

FutureProvider<std::vector<api::StockMovement>> branchWasteProvider("branchWasteProvider", [](Ref& ref) {
  follow(ref, api::inventory_paths::list_waste_key(ref.key()));
  return api_of(ref)->inventory().list_waste(ref.key(), int64_t{200}, int64_t{0});
});

FutureProvider<std::vector<api::PurchaseOrder>> arrivingOrdersProvider("arrivingOrdersProvider", [](Ref& ref) {
  const std::string& key = ref.key();
  const auto bar = key.find('|');
  const std::string org = key.substr(0, bar);
  follow(ref, "/purchasing/orgs/" + org + "/orders");
  const api::DateTime before{std::chrono::milliseconds(std::stoll(key.substr(bar + 1)))};
  return api_of(ref)->purchasing().list_org_purchase_orders(before, org);
});

void warm_today(Container& c, const std::string& org, const std::string& branch) {
  if (branch.empty()) return;
  prefetch(c, branchStockProvider, branch);
  prefetch(c, stocktakesProvider, branch);
  prefetch(c, branchWasteProvider, branch);
  (void)org;
}

void warm_ingredients(Container& c, const std::string& org, const std::string& branch) {
  if (!org.empty()) prefetch(c, inventoryCatalogProvider, org);
  if (!branch.empty()) prefetch(c, branchStockProvider, branch);
}

void warm_counts(Container& c, const std::string& branch) {
  if (!branch.empty()) prefetch(c, stocktakesProvider, branch);
}

void warm_waste(Container& c, const std::string& branch) {
  prefetch(c, branchWasteProvider, branch.empty() ? std::string("00000000-0000-0000-0000-000000000000") : branch);
}

void warm_ingredient_dialog(Container& c, const std::string& org) {
  if (org.empty()) return;
  prefetch(c, inventoryCategoriesProvider, org);
  prefetch(c, inventorySuppliersProvider, org);
}

}  // namespace palvo::app::inventory
