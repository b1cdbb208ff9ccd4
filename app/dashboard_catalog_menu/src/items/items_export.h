#pragma once
// The menu workbook: the items matching the tab's filters (every page, fetched
// again in pages of 500 through the export-marked facade), the categories and
// the add-on items, as three sheets.

#include "palvo/api/menu_api.h"
#include "palvo/app/catalog/menu_providers.h"
#include "palvo/app/export/export_builder.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::menu {

using TextFn = std::function<std::string(const std::string& key, const std::string& fallback)>;

// A file name as the user may have typed it, safe to save under: path
// separators and control characters removed.
std::string safe_export_name(std::string_view name);

ExcelConfig menu_workbook(const std::vector<api::MenuItemWithCosts>& items,
                          const std::vector<api::Category>& categories, const std::vector<api::AddonItem>& addons,
                          const TextFn& text, const std::string& language);

// Every item matching the query's filters (its page is ignored), in pages of 500.
Future<std::vector<api::MenuItemWithCosts>> fetch_menu_items(std::shared_ptr<api::DashboardApi> export_api,
                                                             const CatalogQuery& query);

}  // namespace palvo::app::menu
