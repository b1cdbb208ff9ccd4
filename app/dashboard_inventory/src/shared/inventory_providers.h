#pragma once
// The stock screens' reads, each keyed by what it reads for and refreshed when
// a write invalidates its path (every stock write invalidates kStockPrefixes).

#include "palvo/api/inventory_api.h"
#include "palvo/api/purchasing_api.h"
#include "palvo/api/reports_api.h"
#include "palvo/api/stocktakes_api.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/state/container.h"

#include <string>
#include <vector>

namespace palvo::app::inventory {

// What every stock write changes: the stock lists, counts, orders and figures.
const std::vector<std::string>& stock_prefixes();

extern FutureProvider<std::vector<api::OrgIngredient>> inventoryCatalogProvider;          // organisation id
extern FutureProvider<std::vector<api::IngredientCategory>> inventoryCategoriesProvider;  // organisation id
extern FutureProvider<api::OrgInventorySettings> inventorySettingsProvider;                // organisation id
extern FutureProvider<std::vector<api::Supplier>> inventorySuppliersProvider;            // organisation id
extern FutureProvider<std::vector<api::BranchStockRow>> branchStockProvider;              // branch id
extern FutureProvider<std::vector<api::Stocktake>> stocktakesProvider;                    // branch id
extern FutureProvider<api::StocktakeFull> stocktakeProvider;                              // stocktake id
extern FutureProvider<api::VarianceReport> varianceReportProvider;                        // stocktake id
extern FutureProvider<std::vector<api::StockMovement>> branchWasteProvider;               // branch id
extern FutureProvider<std::vector<api::PurchaseOrder>> arrivingOrdersProvider;            // "org|expected before, Unix ms"
// Today's figures: the stock's value and the rows below their reorder point,
// of one branch or (the org families) of the whole organisation.
extern FutureProvider<api::InventoryValuationReport> todayOrgValuationProvider;            // organisation id
extern FutureProvider<api::InventoryValuationReport> todayBranchValuationProvider;         // branch id
extern FutureProvider<std::vector<api::LowStockRow>> todayOrgLowStockProvider;             // organisation id
extern FutureProvider<std::vector<api::LowStockRow>> todayBranchLowStockProvider;          // branch id
// Waste totals of a period, keyed by waste_range_key.
extern FutureProvider<std::vector<api::WasteReportRow>> wasteReportProvider;
// "branch|from|to" in Unix ms; no branch stands for the whole organisation (the all-zero id).
std::string waste_range_key(const std::string& branch, int64_t from_ms, int64_t to_ms);

void warm_today(Container& container, const std::string& org_id, const std::string& branch_id);
void warm_ingredients(Container& container, const std::string& org_id, const std::string& branch_id);
void warm_counts(Container& container, const std::string& branch_id);
void warm_waste(Container& container, const std::string& branch_id);
void warm_settings(Container& container, const std::string& org_id);
// The purchasing page's first reads: suppliers, catalogue and the orders of the
// branch (every branch's without one); nothing without an organisation.
void warm_purchasing(Container& container, const std::string& org_id, const std::string& branch_id);
// One purchase order, as its receive dialog reads it.
void warm_purchase_order(Container& container, const std::string& order_id);
// The ingredient dialog's lists (categories and suppliers), read ahead of opening it.
void warm_ingredient_dialog(Container& container, const std::string& org_id);

}  // namespace palvo::app::inventory
