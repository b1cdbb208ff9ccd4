/*
 * Works on recipe rows as edited and on the lines saved from them: it cleans and compares them,
 * estimates cost and margin, and derives further sizes from the first one. Costing runs from
 * recipe_cost_line for one row to recipe_cost_of for a list, with an absent unit cost marking a
 * row that could not be priced. The functions keep no state and return new lists, leaving their
 * input unchanged.
 */
#include "palvo/app/catalog/recipe_rules.h"

#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/catalog/menu_trim.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace palvo::app::menu {

namespace {
bool finite(double x) {
  return std::isfinite(x);
}
}  // namespace

std::vector<RecipeLine> clean_recipe_rows(const std::vector<RecipeDraftRow>& rows) {
  std::vector<RecipeLine> out;
  for (const auto& r : rows) {
    if (r.ingredient_name.empty()) continue;
    const double q = js_parse_float(r.quantity);
    // Rows with a zero, negative or unreadable quantity are dropped without notice;
    // unread_recipe_row is what tells the caller about the unreadable ones.
    if (!finite(q) || q <= 0) continue;
    out.push_back({r.size_label, r.ingredient_id, r.ingredient_name, r.ingredient_unit, q});
  }
  return out;
}

std::optional<std::string> unread_recipe_row(const std::vector<RecipeDraftRow>& rows) {
  for (const auto& r : rows) {
    // Blank quantities are not reported, as they are unfinished rather than wrong. For "abc" the
    // name of the first such ingredient is returned.
    if (r.ingredient_name.empty() || menu_trimmed(r.quantity).empty()) continue;
    if (!finite(js_parse_float(r.quantity))) return r.ingredient_name;
  }
  return std::nullopt;
}

std::string recipe_seed_key(const std::vector<RecipeLine>& lines) {
  std::vector<std::string> parts;
  parts.reserve(lines.size());
  for (const auto& l : lines) {
    parts.push_back(l.size_label + "::" + l.ingredient_name + "=" + js_number_text(l.quantity_used));
  }
  // Sorting makes the key independent of line order: Sugar 10 then Milk 200 in size S gives
  // "S::Milk=200|S::Sugar=10", and so does the reverse.
  std::sort(parts.begin(), parts.end());
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "|" : "") + parts[i];
  return out;
}

port::CostLine recipe_cost_line(const api::OrgIngredient* ingredient, const std::string& unit, double quantity) {
  port::CostLine line;
  std::optional<double> base;
  if (ingredient && finite(quantity)) {
    // Converts the quantity to the ingredient's own unit, which is the unit cost_per_unit applies
    // to; density and yield take part in that.
    base = rules::recipe_base_qty(quantity, unit, ingredient->unit, ingredient->density_g_per_ml,
                                  ingredient->yield_pct);
  }
  line.quantity = base.value_or(0);
  // base is set only when ingredient is not null, so this test also guards the pointer. Otherwise
  // the line keeps quantity 0 and no unit cost, which reads as "not priced" and not as free.
  if (base) line.unit_cost = ingredient->cost_per_unit;
  return line;
}

std::optional<int64_t> recipe_line_cost(const api::OrgIngredient* ingredient, std::string_view quantity,
                                        const std::string& unit) {
  const port::CostLine line = recipe_cost_line(ingredient, unit, js_parse_float(quantity));
  if (!line.unit_cost) return std::nullopt;
  return rules::line_cost(line.quantity, *line.unit_cost);
}

std::optional<port::RecipeCost> recipe_cost_of(const std::vector<port::CostLine>& lines) {
  const bool any = std::any_of(lines.begin(), lines.end(), [](const port::CostLine& l) { return l.unit_cost; });
  // If no line has a cost there is no estimate at all, instead of a total of zero. One priced line
  // is enough to go on, and an empty list goes on too.
  if (!lines.empty() && !any) return std::nullopt;
  return rules::recipe_cost(lines);
}

std::optional<port::RecipeCost> recipe_size_estimate(const std::vector<RecipeDraftRow>& rows,
                                                     const IngredientIndex& ingredients) {
  if (rows.empty()) return std::nullopt;
  std::vector<port::CostLine> lines;
  for (const auto& r : rows) {
    const api::OrgIngredient* ingredient = nullptr;
    if (r.ingredient_id) {
      const auto it = ingredients.find(*r.ingredient_id);
      if (it != ingredients.end()) ingredient = &it->second;
    }
    // A row with an unknown ingredient still adds a line, without a cost, so the calculation can
    // see that something is missing.
    lines.push_back(recipe_cost_line(ingredient, r.ingredient_unit, js_parse_float(r.quantity)));
  }
  return recipe_cost_of(lines);
}

std::optional<double> recipe_margin(const std::optional<port::RecipeCost>& cost, std::optional<int64_t> price) {
  // An incomplete cost leaves out some ingredients, so a margin from it would look better than it
  // is.
  if (!cost || cost->incomplete || !price) return std::nullopt;
  return rules::margin(*price, cost->total_piastres);
}

std::optional<std::string> recipe_margin_tone(int64_t cost, int64_t price) {
  const auto band = rules::food_cost_band(cost, price);
  // Passes on just these three bands; for another band, or none, the caller gets no tone.
  if (band && (*band == "good" || *band == "fair" || *band == "poor")) return band;
  return std::nullopt;
}

bool recipe_rows_differ(const std::vector<RecipeDraftRow>& a, const std::vector<RecipeDraftRow>& b) {
  if (a.size() != b.size()) return true;
  for (size_t i = 0; i < a.size(); ++i) {
    // Rows are compared by position, so swapping two different rows counts as a change.
    if (!a[i].same_content(b[i])) return true;
  }
  return false;
}

std::vector<RemovedLine> removed_recipe_rows(const std::vector<RemovedLine>& previous,
                                             const std::vector<RecipeLine>& kept) {
  std::set<std::string> keys;
  // Lines match on size and ingredient name, so a changed quantity is not a removal, while the
  // same ingredient under another size is.
  for (const auto& l : kept) keys.insert(l.size_label + "::" + l.ingredient_name);
  std::vector<RemovedLine> out;
  for (const auto& p : previous) {
    if (!keys.count(p.size_label + "::" + p.ingredient_name)) out.push_back(p);
  }
  return out;
}

std::vector<RecipeDraftRow> scale_recipe_rows(const std::vector<RecipeDraftRow>& rows,
                                              const std::vector<std::string>& sizes,
                                              const std::map<std::string, std::string>& factors,
                                              const std::function<int()>& next_id) {
  if (sizes.size() < 2) return rows;
  const std::string& base = sizes.front();
  std::vector<RecipeDraftRow> base_rows;
  for (const auto& r : rows) {
    if (r.size_label == base) base_rows.push_back(r);
  }
  std::vector<std::pair<std::string, double>> scaled;
  for (size_t i = 1; i < sizes.size(); ++i) {
    const auto it = factors.find(sizes[i]);
    const double f = js_parse_float(it == factors.end() ? std::string("1") : it->second);
    // A size without a factor uses 1 and becomes a plain copy of the base. A factor that is zero,
    // negative or unreadable leaves the size out of scaling, so its rows stay as they were.
    if (finite(f) && f > 0) scaled.emplace_back(sizes[i], f);
  }
  const auto has_factor = [&](const std::string& label) {
    return std::any_of(scaled.begin(), scaled.end(), [&](const auto& s) { return s.first == label; });
  };
  std::vector<RecipeDraftRow> out;
  for (const auto& r : rows) {
    // Rows of a scaled size are replaced, not merged. With sizes S, M, L and factors 1.5 for M and
    // 0 for L, the S and L rows are kept, the old M rows go, and 200 in S becomes 300 in M.
    if (!has_factor(r.size_label)) out.push_back(r);
  }
  for (const auto& [label, factor] : scaled) {
    for (const auto& b : base_rows) {
      RecipeDraftRow copy = b;
      // Each copy needs its own id, as it stands beside the base row in the same list.
      copy.id = next_id();
      copy.size_label = label;
      const double q = js_parse_float(b.quantity);
      // An unreadable base quantity becomes a blank cell, so the ingredient still appears in the
      // new size.
      copy.quantity = finite(q) ? js_number_text(rules::scale_qty(q, factor)) : "";
      out.push_back(std::move(copy));
    }
  }
  return out;
}

std::vector<RecipeLine> usable_recipe_rows(const std::vector<RecipeLine>& lines,
                                           const std::vector<api::OrgIngredient>& ingredients) {
  std::map<std::string, const api::OrgIngredient*> by_id;
  // Stores pointers into the caller's vector, which is sound because the map does not outlive this
  // call.
  for (const auto& i : ingredients) by_id[i.id] = &i;
  std::vector<RecipeLine> out;
  for (auto l : lines) {
    std::optional<double> yield;
    if (l.ingredient_id) {
      const auto it = by_id.find(*l.ingredient_id);
      if (it != by_id.end()) yield = it->second->yield_pct;
    }
    // A line without an id, or with one not in the list, is passed on with no yield and is still
    // returned.
    l.quantity_used = rules::usable_qty(l.quantity_used, yield);
    out.push_back(std::move(l));
  }
  return out;
}

std::string recipe_decimal(std::string_view text) { return clean_decimal(text); }

}  // namespace palvo::app::menu
