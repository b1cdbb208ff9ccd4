#pragma once
// The stock screens' reads, each keyed by what it reads for and refreshed when
// a write invalidates its path (every stock write invalidates kStockPrefixes).

#include "palvo/api/inventory_api.h"
#include "palvo/api/purchasing_api.h"
#include "palvo/api/stocktakes_api.h"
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

void warm_today(Container& container, const std::string& org_id, const std::string& branch_id);
void warm_ingredients(Container& container, const std::string& org_id, const std::string& branch_id);
void warm_counts(Container& container, const std::string& branch_id);
void warm_waste(Container& container, const std::string& branch_id);
// The ingredient dialog's lists (categories and suppliers), read ahead of opening it.
void warm_ingredient_dialog(Container& container, const std::string& org_id);

}  // namespace palvo::app::inventory
