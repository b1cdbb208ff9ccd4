/*
 * Holds the inventory area's data providers and the functions that warm them before a page opens.
 * A provider gets its arguments through a string key, subscribes to the realtime epoch of the path
 * it reads, then calls the API. Several first check a permission and return a failed future when
 * it is refused. The warm functions prefetch with the organisation or branch as key, and a page
 * shares that result only if it asks with an identical key.
 */
#include "shared/inventory_providers.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/display/display_providers.h"

#include <chrono>

namespace palvo::app::inventory {

namespace {
std::shared_ptr<api::DashboardApi> api_of(Ref& ref) { return ref.read(apiProvider); }
// Watching the epoch ties the provider to changes under this path. The path therefore has to
// describe the same data as the API call that follows it.
void follow(Ref& ref, const std::string& path) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, path);
}
}  // namespace

// Built once on the first call and then shared, so the returned reference stays valid.
const std::vector<std::string>& stock_prefixes() {
  static const std::vector<std::string> p = {"/inventory", "/stocktakes", "/purchasing", "/reports"};
  return p;
}

FutureProvider<std::vector<api::OrgIngredient>> inventoryCatalogProvider("inventoryCatalogProvider", [](Ref& ref) {
  // The check comes first, so a refused reader neither subscribes to the path nor sends a request.
  // The refusal travels as the future's error.
  if (auto no = refused_read(ref, "inventory.read")) return Future<std::vector<api::OrgIngredient>>::failed(*no);
  follow(ref, api::inventory_paths::list_catalog_key(ref.key()));
  return api_of(ref)->inventory().list_catalog(ref.key());
});

FutureProvider<std::vector<api::IngredientCategory>> inventoryCategoriesProvider(
    "inventoryCategoriesProvider", [](Ref& ref) {
      if (auto no = refused_read(ref, "inventory.read")) return Future<std::vector<api::IngredientCategory>>::failed(*no);
      follow(ref, api::inventory_paths::list_ingredient_categories_key(ref.key()));
      return api_of(ref)->inventory().list_ingredient_categories(ref.key());
    });

FutureProvider<api::OrgInventorySettings> inventorySettingsProvider("inventorySettingsProvider", [](Ref& ref) {
  follow(ref, api::inventory_paths::get_inventory_settings_key(ref.key()));
  return api_of(ref)->inventory().get_inventory_settings(ref.key());
});

FutureProvider<std::vector<api::Supplier>> inventorySuppliersProvider("inventorySuppliersProvider", [](Ref& ref) {
  if (auto no = refused_read(ref, "purchasing.suppliers.read")) return Future<std::vector<api::Supplier>>::failed(*no);
  follow(ref, api::purchasing_paths::list_suppliers_key(ref.key()));
  return api_of(ref)->purchasing().list_suppliers(ref.key());
});

FutureProvider<std::vector<api::BranchStockRow>> branchStockProvider("branchStockProvider", [](Ref& ref) {
  follow(ref, api::inventory_paths::list_branch_stock_key(ref.key()));
  return api_of(ref)->inventory().list_branch_stock(ref.key());
});

// The key is a branch here, while stocktakeProvider below takes the key of a single count.
FutureProvider<std::vector<api::Stocktake>> stocktakesProvider("stocktakesProvider", [](Ref& ref) {
  if (auto no = refused_read(ref, "inventory.counts.read")) return Future<std::vector<api::Stocktake>>::failed(*no);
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
  if (auto no = refused_read(ref, "inventory.waste.read")) return Future<std::vector<api::StockMovement>>::failed(*no);
  follow(ref, api::inventory_paths::list_waste_key(ref.key()));
  return api_of(ref)->inventory().list_waste(ref.key());
});

FutureProvider<std::vector<api::PurchaseOrder>> arrivingOrdersProvider("arrivingOrdersProvider", [](Ref& ref) {
  if (auto no = refused_read(ref, "purchasing.orders.read")) return Future<std::vector<api::PurchaseOrder>>::failed(*no);
  const std::string& key = ref.key();
  // The key is the organisation, a bar and a time in Unix milliseconds: "o1|5000" gives org "o1"
  // and a limit of 5000 ms. The part after the bar has to be a number, because std::stoll throws
  // otherwise.
  const auto bar = key.find('|');
  const std::string org = key.substr(0, bar);
  // The path leaves out the time, so reads of one organisation with different limits follow the
  // same epoch.
  follow(ref, "/purchasing/orgs/" + org + "/orders");
  const api::DateTime before{std::chrono::milliseconds(std::stoll(key.substr(bar + 1)))};
  return api_of(ref)->purchasing().list_org_purchase_orders(before, org);
});

FutureProvider<api::InventoryValuationReport> todayOrgValuationProvider("todayOrgValuationProvider", [](Ref& ref) {
  follow(ref, api::reports_paths::org_inventory_valuation_key(ref.key()));
  return api_of(ref)->reports().org_inventory_valuation(ref.key());
});

FutureProvider<api::InventoryValuationReport> todayBranchValuationProvider("todayBranchValuationProvider",
                                                                            [](Ref& ref) {
  follow(ref, api::reports_paths::branch_inventory_valuation_key(ref.key()));
  return api_of(ref)->reports().branch_inventory_valuation(ref.key());
});

FutureProvider<std::vector<api::LowStockRow>> todayOrgLowStockProvider("todayOrgLowStockProvider", [](Ref& ref) {
  follow(ref, api::reports_paths::org_low_stock_key(ref.key()));
  return api_of(ref)->reports().org_low_stock(ref.key());
});

FutureProvider<std::vector<api::LowStockRow>> todayBranchLowStockProvider("todayBranchLowStockProvider",
                                                                          [](Ref& ref) {
  follow(ref, api::reports_paths::branch_low_stock_key(ref.key()));
  return api_of(ref)->reports().branch_low_stock(ref.key());
});

// Writes the key that wasteReportProvider takes apart, so the order and the bars must stay in step
// with it. Building keys here also keeps equal ranges on equal keys.
std::string waste_range_key(const std::string& branch, int64_t from_ms, int64_t to_ms) {
  return branch_or_every(branch) + "|" + std::to_string(from_ms) + "|" + std::to_string(to_ms);
}

FutureProvider<std::vector<api::WasteReportRow>> wasteReportProvider("wasteReportProvider", [](Ref& ref) {
  const std::string& key = ref.key();
  // For "b1|1000|2000" the bars are at 2 and 7: the branch is "b1", the start is the four
  // characters from position 3, and the end is everything from position 8. A branch containing a
  // bar would shift all three.
  const auto a = key.find('|');
  const auto b = key.find('|', a + 1);
  const std::string branch = key.substr(0, a);
  follow(ref, "/reports/branches/" + branch + "/waste-report");
  const api::DateTime from{std::chrono::milliseconds(std::stoll(key.substr(a + 1, b - a - 1)))};
  const api::DateTime to{std::chrono::milliseconds(std::stoll(key.substr(b + 1)))};
  return api_of(ref)->reports().branch_waste_report(branch, from, to);
});

// Suppliers and catalogue depend on the organisation alone. The figures then come from one level:
// the branch's if one is chosen, otherwise the organisation's. With both ids empty nothing is
// fetched.
void warm_today(Container& c, const std::string& org, const std::string& branch) {
  if (!org.empty()) {
    prefetch(c, inventorySuppliersProvider, org);
    prefetch(c, inventoryCatalogProvider, org);
  }
  if (branch.empty()) {
    if (org.empty()) return;
    prefetch(c, todayOrgValuationProvider, org);
    prefetch(c, todayOrgLowStockProvider, org);
    return;
  }
  prefetch(c, todayBranchValuationProvider, branch);
  prefetch(c, todayBranchLowStockProvider, branch);
  prefetch(c, branchStockProvider, branch);
  prefetch(c, branchWasteProvider, branch);
}

void warm_ingredients(Container& c, const std::string& org, const std::string& branch) {
  if (!org.empty()) {
    prefetch(c, inventoryCatalogProvider, org);
    // The branch list takes no key, yet it is skipped too when no organisation is known.
    prefetch(c, branchesProvider);
  }
  if (!branch.empty()) prefetch(c, branchStockProvider, branch);
}

// Without a branch there is no key to read counts by, so nothing is fetched.
void warm_counts(Container& c, const std::string& branch) {
  if (!branch.empty()) prefetch(c, stocktakesProvider, branch);
}

void warm_waste(Container& c, const std::string& branch) {
  // Nothing for the whole organisation: its log is read when the page opens.
  if (branch.empty()) return;
  prefetch(c, branchWasteProvider, branch);
  // Reads the period at the moment of warming. If the user picks another period before opening the
  // page, the key differs and this report is not the one shown.
  const PeriodRange period = c.read(periodRangeProvider);
  prefetch(c, wasteReportProvider,
           waste_range_key(branch, unix_ms(period.from_instant()), unix_ms(period.to_instant())));
}

// Both reads are keyed by the organisation, and an empty key would ask the API for an organisation
// without an id.
void warm_settings(Container& c, const std::string& org) {
  if (org.empty()) return;
  prefetch(c, inventorySettingsProvider, org);
  prefetch(c, inventoryCategoriesProvider, org);
}

// Covers the categories and suppliers. The categories use the same key as in warm_settings, so
// both share one provider entry.
void warm_ingredient_dialog(Container& c, const std::string& org) {
  if (org.empty()) return;
  prefetch(c, inventoryCategoriesProvider, org);
  prefetch(c, inventorySuppliersProvider, org);
}

}  // namespace palvo::app::inventory
