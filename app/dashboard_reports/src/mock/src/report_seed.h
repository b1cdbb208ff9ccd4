#pragma once
// The report seed that the stock pages of the financial report and the stock
// reports share: eighteen ingredients with their purchase price histories, the
// eight suppliers they come from, each seed branch's size against the average
// one and what each branch holds now. Fixed data: nothing here changes while
// the demo runs.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::app::mock {

struct ReportSupplier {
  const char* key;
  const char* name;
  double lead_days;
};

struct ReportOffer {
  const char* supplier;
  int64_t price;  // piastres per unit
};

struct ReportIngredient {
  const char* key;
  const char* name;
  const char* name_ar;
  const char* category;
  const char* unit;
  const char* supplier;
  std::vector<int64_t> prices;  // piastres per unit, oldest first; the last is today's
  double par;                   // per average branch
  double daily;                 // units used a day by an average branch
  std::optional<ReportOffer> cheaper;
  // The inventory catalogue's key for the same ingredient, so that the stock
  // value groups under the catalogue's categories; none: the report's own id.
  const char* catalogue_key;
};

const std::vector<ReportIngredient>& report_ingredients();
const std::vector<ReportSupplier>& report_suppliers();
// Callers pass only the keys above; an unknown key gives the first entry.
const ReportIngredient& report_ingredient(std::string_view key);
const ReportSupplier& report_supplier(std::string_view key);
// A seed branch's daily order base over the average of the four; 1 for any other branch.
double report_branch_scale(const std::string& branch_id);
// What a branch holds of an ingredient, in its unit, to one decimal.
double report_on_hand(const std::string& branch_id, const ReportIngredient& ingredient);

}  // namespace palvo::app::mock
