#pragma once
// The menu's recipe costing and scaling rules, shared with the onboarding's
// recipe builder so that both cost a recipe the same way.
//
// The rows of a recipe as its editor holds them (ingredient lines per size),
// and the pure functions over them: which rows are recipe lines, the seed key
// of a stored recipe, the cost of a line and of a size, the margin tone,
// comparing and scaling rows. Unit conversion, money rounding and banding are
// the native core's rules.

#include "palvo/api/inventory_api.h"
#include "palvo/app/bridge/rules.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace palvo::app::menu {

// One editable line: the quantity is the text as typed (cleaned). A quantity
// or a size's factor is read as the number its text starts with (typed_leading:
// "1e3" is 1000, "+5" is 5, "18 g" is 18), everywhere the builder reads one.
struct RecipeDraftRow {
  int id = 0;
  std::string size_label;
  std::optional<std::string> ingredient_id;
  std::string ingredient_name;
  std::string ingredient_unit = "g";
  std::string quantity;
  bool same_content(const RecipeDraftRow& o) const {
    return size_label == o.size_label && ingredient_id == o.ingredient_id && ingredient_name == o.ingredient_name &&
           ingredient_unit == o.ingredient_unit && quantity == o.quantity;
  }
};

// A stored line handed to the editor, or a kept line handed back.
struct RecipeLine {
  std::string size_label;
  std::optional<std::string> ingredient_id;
  std::string ingredient_name;
  std::string ingredient_unit;
  double quantity_used = 0;
  friend bool operator==(const RecipeLine&, const RecipeLine&) = default;
};

// A line that a save removes: its ingredient name and size.
struct RemovedLine {
  std::string ingredient_name;
  std::string size_label;
  friend bool operator==(const RemovedLine&, const RemovedLine&) = default;
};

using IngredientIndex = std::map<std::string, api::OrgIngredient>;

// The rows with a name and a quantity above 0, as lines.
std::vector<RecipeLine> clean_recipe_rows(const std::vector<RecipeDraftRow>& rows);
// The ingredient of the first row whose quantity is typed but reads as no
// number: clean_recipe_rows leaves its line out, so a save of the rows holds
// instead, naming it. None when every typed quantity reads.
std::optional<std::string> unread_recipe_row(const std::vector<RecipeDraftRow>& rows);
// Independent of line order, ids and units: size, name and quantity of each line.
std::string recipe_seed_key(const std::vector<RecipeLine>& lines);
port::CostLine recipe_cost_line(const api::OrgIngredient* ingredient, const std::string& unit, double quantity);
std::optional<int64_t> recipe_line_cost(const api::OrgIngredient* ingredient, std::string_view quantity,
                                        const std::string& unit);
std::optional<port::RecipeCost> recipe_cost_of(const std::vector<port::CostLine>& lines);
// The cost of one size's rows; every row counts, so an unfinished row makes it incomplete.
std::optional<port::RecipeCost> recipe_size_estimate(const std::vector<RecipeDraftRow>& rows,
                                                     const IngredientIndex& ingredients);
// The margin of a price over a complete cost; none without a cost, a complete one or a price.
std::optional<double> recipe_margin(const std::optional<port::RecipeCost>& cost, std::optional<int64_t> price);
// "good", "fair" or "poor"; none without a price above 0.
std::optional<std::string> recipe_margin_tone(int64_t cost, int64_t price);
bool recipe_rows_differ(const std::vector<RecipeDraftRow>& a, const std::vector<RecipeDraftRow>& b);
std::vector<RemovedLine> removed_recipe_rows(const std::vector<RemovedLine>& previous,
                                             const std::vector<RecipeLine>& kept);
// Copies the base size's rows (the first label) onto each further size with its factor.
std::vector<RecipeDraftRow> scale_recipe_rows(const std::vector<RecipeDraftRow>& rows,
                                              const std::vector<std::string>& sizes,
                                              const std::map<std::string, std::string>& factors,
                                              const std::function<int()>& next_id);
// Stored quantities as usable ones, through each ingredient's yield.
std::vector<RecipeLine> usable_recipe_rows(const std::vector<RecipeLine>& lines,
                                           const std::vector<api::OrgIngredient>& ingredients);
// A recipe quantity as its row keeps it: clean_decimal of what was typed
// (digits in Latin forms, nothing dropped).
std::string recipe_decimal(std::string_view text);

}  // namespace palvo::app::menu
