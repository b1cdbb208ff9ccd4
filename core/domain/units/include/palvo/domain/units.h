#pragma once
// The five stock and recipe units (g, kg, ml, l, pcs), conversion within a
// dimension, mass-volume crossings through a density, and the recipe
// quantities that follow an ingredient's yield. Results are rounded to three
// decimals (× 1000, half away from zero, ÷ 1000). Pure functions, any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace palvo::units {

enum class Dimension : uint8_t { Mass, Volume, Count };

// "mass", "volume" or "count".
const char* dimension_name(Dimension d);

struct Spec {
  Dimension dimension;
  double factor;  // to the base unit (g, ml, pcs)
};

struct UnitError {
  enum class Kind : uint8_t {
    Unknown,       // `from` holds the unit text as given
    Incompatible,  // different dimensions, no density involved
    NoDensity,     // mass-volume crossing without a density above 0
    NotCrossable,  // a crossing no density can make (count to mass, ...)
  };
  Kind kind;
  std::string from;
  std::string to;
  std::optional<Dimension> from_dimension;
  std::optional<Dimension> to_dimension;
};

using Converted = std::variant<double, UnitError>;

// Trimmed of Unicode white space, A-Z folded to lower case, then looked up.
std::optional<Spec> unit_spec(std::string_view unit);
// The units of the unit's dimension in display order; an unknown unit gives a
// list holding the text unchanged.
std::vector<std::string> units_of(std::string_view unit);
Converted convert(double quantity, std::string_view from, std::string_view to);
Converted convert_with_density(std::string_view from, std::string_view to, double quantity,
                               std::optional<double> density_g_per_ml);

namespace recipe {
// How much of the ingredient, in its own unit, a recipe line takes before losses.
Converted recipe_base_qty(double quantity, std::string_view line_unit, std::string_view ingredient_unit,
                          std::optional<double> density_g_per_ml, std::optional<double> yield_percent);
// quantity × yield; a yield absent or not above 0 counts as 100 %.
double usable_qty(double quantity, std::optional<double> yield_percent);
}  // namespace recipe

}  // namespace palvo::units

namespace palvo::rules {

struct UnitSpec {
  std::string dimension;  // "mass", "volume" or "count"
  double factor = 0;
};

std::optional<UnitSpec> unit_spec(std::string_view unit);
std::vector<std::string> units_of(std::string_view unit);
std::optional<double> unit_convert(double quantity, std::string_view from_unit, std::string_view to_unit);
std::optional<double> recipe_base_qty(double quantity, std::string_view line_unit, std::string_view ingredient_unit,
                                      std::optional<double> density_g_per_ml, std::optional<double> yield_percent);
double usable_qty(double quantity, std::optional<double> yield_percent);
// quantity × 1000 rounded half away from zero, saturated to int64 (NaN gives 0).
int64_t milli(double quantity);
// quantity × factor rounded to three decimals.
double scale_qty(double quantity, double factor);

}  // namespace palvo::rules
