#pragma once
// The demo's quantities: stored numbers read as the service reads them, the
// shortest text of a number, usable and gross amounts of a recipe line, and
// the units a quantity converts between. Every demo area that counts
// ingredients uses these.

#include "palvo/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace palvo::app::mock {

// The number a stored quantity stands for: its text form trimmed; "" is 0, text
// that is not a number is NaN.
double js_number(const Json* value);
// The shortest text of a number ("18", "0.25").
std::string js_number_text(double x);
// Rounded to three decimals.
double round3(double x);
// quantity × yield / 100 to three decimals; a missing or non-positive yield counts as 100.
double usable_qty(double quantity, std::optional<double> yield_pct);
// Three decimals, as the studio writes recipe quantities ("18.000"); "0.000" when not finite.
std::string fmt_qty(double x);
// The catalogue key of a stock seed ingredient: one the menu's catalogue also
// has goes by the menu's key, so the two seeds (and every report reading
// either) share one catalogue row, one id and one name.
std::string_view shared_ingredient_key(std::string_view stock_key);
// The gross amount in the ingredient's unit for a quantity in the line's unit:
// converted (mass and volume meet only through a positive density in g/ml),
// divided by yield / 100 and rounded to three decimals; none when the units do
// not convert.
std::optional<double> recipe_base_qty(double quantity, std::string_view line_unit, std::string_view ingredient_unit,
                                      std::optional<double> density, std::optional<double> yield_pct);
// The unit's family ("mass", "volume", "count") and its factor to the family's
// smallest unit; none for a unit outside g, kg, ml, l, pcs.
struct UnitFamily {
  std::string_view family;
  double factor;
};
std::optional<UnitFamily> unit_family(std::string_view unit);

}  // namespace palvo::app::mock
