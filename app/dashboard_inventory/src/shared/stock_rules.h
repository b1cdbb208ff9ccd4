#pragma once
// The stock screens' number rules: counts and costs read from decimal text,
// numbers written back into inputs, the filters and statuses of stock rows.

#include "palvo/api/inventory_api.h"
#include "palvo/api/stocktakes_api.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::inventory {

// The largest quantity or cost a screen accepts (a typo guard, far above any real stock).
inline constexpr double kMaxQuantity = 1e9;

// A plain decimal ("12", "7.50", ".5", "5.") in Latin or Arabic-Indic digits,
// "." or the Arabic decimal separator, blanks around it; a leading minus only
// when `signed_ok`. Anything else, or a value beyond kMaxQuantity, is none.
std::optional<double> parse_decimal(std::string_view text, bool signed_ok = false);
// A count as typed: empty text is "no count"; unreadable text is invalid (none + invalid).
struct CountText {
  std::optional<double> value;
  bool blank = true;
  bool invalid = false;
};
CountText read_count(std::string_view text);
// A cost typed in pounds as piastres kept to hundredths (12.5 -> 1250, 3.14159 -> 314.16).
std::optional<double> pounds_to_piastres(std::string_view text);
// The shortest text that reads back as the number (12 not 12.0, 0.25).
std::string number_text(double v);
std::string cost_text(const std::optional<double>& piastres);

// Whole thousandths first; a zero book quantity flags any non-zero count.
bool variance_flagged(double book, double counted, double threshold_pct);

enum class IngredientFilter { all, low, uncounted };
enum class StockStatus { never_counted, low, ok };
std::map<std::string, api::BranchStockRow> stock_by_ingredient(const std::vector<api::BranchStockRow>& rows);
StockStatus stock_status(const api::BranchStockRow* row);
std::vector<api::OrgIngredient> filter_ingredients(const std::vector<api::OrgIngredient>& rows,
                                                   const std::map<std::string, api::BranchStockRow>& stock,
                                                   IngredientFilter filter, bool has_branch);

bool is_open_stocktake(const std::string& status);

}  // namespace palvo::app::inventory
