/*
 * Holds the number handling and the id building behind the menu's and recipes' quantities. JSON
 * values are read into doubles and written back in a script engine's manner, with NaN carrying the
 * failures, and quantities are kept to three decimals through round3. Unit conversion goes through
 * a base unit per family, and the MenuSeedIds functions derive ids from keys.
 */
#include "palvo/app/mock/quantities.h"
#include "palvo/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace palvo::app::mock {

namespace {
std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}
}  // namespace

// Missing, null and blank values read as 0, but text that is not wholly a number gives NaN: " 12 "
// is 12 and "12kg" is NaN. Callers have to check for NaN.
double js_number(const Json* value) {
  if (value == nullptr || value->is_null()) return 0;
  if (value->is_number()) return value->as_double().value_or(std::numeric_limits<double>::quiet_NaN());
  const std::string text = text_form(*value);
  std::string_view s = trim(text);
  if (s.empty()) return 0;
  // std::from_chars does not accept a leading plus, so it is removed first.
  if (s.front() == '+') s.remove_prefix(1);
  double out = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || end != s.data() + s.size()) return std::numeric_limits<double>::quiet_NaN();
  return out;
}

// Infinities are written as "NaN" too, so the text never tells them apart.
std::string js_number_text(double x) {
  if (!std::isfinite(x)) return "NaN";
  // Whole values below 1e15 are written as integers, so 1500.0 gives "1500" and negative zero
  // gives "0".
  if (x == std::trunc(x) && std::fabs(x) < 1e15) return std::to_string(palvo::numbers::whole_number<int64_t>(x, palvo::numbers::Round::TowardZero));
  char buf[400];
  const double a = std::fabs(x);
  // Plain decimals between 1e-6 and 1e21, as a script engine writes numbers; an exponent outside.
  const auto format = (a >= 1e-6 && a < 1e21) ? std::chars_format::fixed : std::chars_format::scientific;
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, format);
  if (ec != std::errc()) return "NaN";
  std::string out(buf, end);
  // std::to_chars writes at least two exponent digits; the padding is stripped so that 1e-07
  // becomes "1e-7".
  if (const auto e = out.find('e'); e != std::string::npos) {
    std::string exponent = out.substr(e + 1);
    const bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.erase(0, 1);
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    out = out.substr(0, e) + "e" + (negative ? "-" : "+") + exponent;
  }
  return out;
}

// Halves go away from zero: 0.0625 becomes 62.5, then 63, then 0.063.
double round3(double x) {
  return std::round(x * 1000.0) / 1000.0;
}

// A yield that is missing, not finite or not above zero counts as 100 percent. 200 at a yield of
// 85 leaves 170; yields above 100 are not capped.
double usable_qty(double quantity, std::optional<double> yield_pct) {
  const double y = (!yield_pct || !std::isfinite(*yield_pct) || *yield_pct <= 0) ? 100.0 : *yield_pct;
  return round3(quantity * y / 100.0);
}

// Always three decimals, so 1.5 gives "1.500". A value that is not finite, or too long for the
// buffer, comes out as "0.000".
std::string fmt_qty(double x) {
  if (!std::isfinite(x)) return "0.000";
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, round3(x), std::chars_format::fixed, 3);
  return ec == std::errc() ? std::string(buf, end) : std::string("0.000");
}

// A key without an entry is returned as the caller's own view, so the text behind it must outlive
// the result.
std::string_view shared_ingredient_key(std::string_view stock_key) {
  static const std::map<std::string_view, std::string_view> kMenuKeys = {
      {"house-blend", "house_blend"},       {"turkish", "turkish_coffee"},        {"full-cream", "full_milk"},
      {"skimmed", "skimmed_milk"},          {"oat", "oat_milk"},                  {"almond", "almond_milk"},
      {"whipped-cream", "whipped_cream"},   {"vanilla-syrup", "vanilla_syrup"},   {"caramel-syrup", "caramel_syrup"},
      {"hazelnut-syrup", "hazelnut_syrup"}, {"chocolate-sauce", "chocolate_sauce"}, {"croissant", "croissant_dough"},
      {"paper-cup-12", "cup_12oz"},         {"cup-lid", "hot_lid"}};
  const auto it = kMenuKeys.find(stock_key);
  return it == kMenuKeys.end() ? stock_key : it->second;
}

namespace MenuSeedIds {
// The prefix names the kind of record, so an item and a category with the same key still start
// from different texts. Changing a prefix or a key changes the text the id is made from, and
// whatever refers to that id must follow.
std::string category(std::string_view key) {
  return mock_uuid("category:" + std::string(key));
}
std::string item(std::string_view key) {
  return mock_uuid("menu-item:" + std::string(key));
}
std::string size(std::string_view item_key, std::string_view label) {
  return mock_uuid("size:" + std::string(item_key) + ":" + std::string(label));
}
std::string group(std::string_view key) {
  return mock_uuid("group:" + std::string(key));
}
std::string option(std::string_view g, std::string_view o) {
  return mock_uuid("option:" + std::string(g) + ":" + std::string(o));
}
std::string ingredient(std::string_view key) {
  return mock_uuid("ingredient:" + std::string(key));
}
std::string ingredient_category(std::string_view slug) {
  return mock_uuid("ingredient-category:" + std::string(slug));
}
std::string base(std::string_view key) {
  return mock_uuid("recipe-base:" + std::string(key));
}
std::string rule(std::string_view key) {
  return mock_uuid("packaging-rule:" + std::string(key));
}
// The id depends on the line's position, so reordering a base's lines moves the ids to other
// lines.
std::string base_line(std::string_view b, size_t index) {
  return mock_uuid("recipe-base-line:" + std::string(b) + ":" + std::to_string(index));
}
std::string group_link(std::string_view item_key, std::string_view g) {
  return mock_uuid("item-group-link:" + std::string(item_key) + ":" + std::string(g));
}
}  // namespace MenuSeedIds

}  // namespace palvo::app::mock

namespace palvo::app::mock {

// The factor converts to the family's base unit: g, ml or a piece. Names must match exactly, so
// "KG" is unknown and gives nothing.
std::optional<UnitFamily> unit_family(std::string_view unit) {
  if (unit == "g") return UnitFamily{"mass", 1};
  if (unit == "kg") return UnitFamily{"mass", 1000};
  if (unit == "ml") return UnitFamily{"volume", 1};
  if (unit == "l") return UnitFamily{"volume", 1000};
  if (unit == "pcs") return UnitFamily{"count", 1};
  return std::nullopt;
}

// Converts a recipe line into the ingredient's unit, then divides by the yield to get the amount
// to take from stock, the reverse of usable_qty. 500 g of an ingredient kept in kg is 0.5, and at
// a yield of 80 it becomes 0.625. Unknown units give nothing.
std::optional<double> recipe_base_qty(double quantity, std::string_view line_unit, std::string_view ingredient_unit,
                                      std::optional<double> density, std::optional<double> yield_pct) {
  const auto from = unit_family(line_unit);
  const auto to = unit_family(ingredient_unit);
  if (!from || !to) return std::nullopt;
  double converted = 0;
  const double base = quantity * from->factor;
  if (from->family == to->family) {
    converted = round3(base / to->factor);
  } else if (density && std::isfinite(*density) && *density > 0 && from->family != "count" && to->family != "count") {
    // Density works as grams per millilitre: 200 ml at 1.03 is 206 g, or 0.206 for an ingredient
    // in kg. Mass to volume divides instead, which is why the density must be above zero. Counted
    // pieces never convert to another family.
    converted = round3((from->family == "volume" ? base * *density : base / *density) / to->factor);
  } else {
    return std::nullopt;
  }
  const double y = (yield_pct && std::isfinite(*yield_pct) && *yield_pct > 0) ? *yield_pct / 100.0 : 1.0;
  return round3(converted / y);
}

}  // namespace palvo::app::mock
