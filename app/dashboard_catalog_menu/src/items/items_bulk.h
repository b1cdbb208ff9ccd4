#pragma once
// Menu items from pasted rows: each row checked against the categories, then
// created at most four at a time; the rows that failed can be sent again.

#include "palvo/api/dashboard_api.h"
#include "palvo/api/menu_api.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::menu {

// Cell texts by paste column: "name", "base_price", "category", "description".
using PasteRow = std::map<std::string, std::string>;

inline constexpr int kBulkWorkers = 4;

// A translation key naming the row's problem, or none for a valid row.
std::optional<std::string> paste_row_error(const PasteRow& row, const std::vector<api::Category>& categories);
// The price in piastres from the decimal text; none when unreadable, negative or too large.
std::optional<int64_t> paste_price_piastres(const PasteRow& row);
std::optional<std::string> paste_category_id(const PasteRow& row, const std::vector<api::Category>& categories);

struct BulkOutcome {
  std::vector<PasteRow> failed;
  std::vector<PasteRow> ok;
};
// Runs `task` over the rows, at most four at once, in pasted order; no failure stops the run.
Future<BulkOutcome> run_bulk(std::vector<PasteRow> rows, std::function<Future<Done>(const PasteRow&)> task);

// Creates one row's item.
Future<Done> create_pasted_item(api::DashboardApi& api, const std::string& org_id,
                                const std::vector<api::Category>& categories, const PasteRow& row);

}  // namespace palvo::app::menu
