/*
 * Converts quantities among g, kg, ml, l and pcs and applies recipe yields. unit_spec turns unit
 * text into a dimension and a factor, look_up does so for a pair, and both convert functions go
 * through the base unit before rounding with round3. The recipe functions add the yield on top.
 * The palvo::rules functions at the end wrap these and reduce a UnitError to an empty optional, so
 * the reason for a failure is available only from palvo::units.
 */
#include "palvo/domain/units.h"

#include "palvo/domain/rules_common.h"

namespace palvo::units {

using rules::round3;

const char* dimension_name(Dimension d) {
  switch (d) {
    case Dimension::Mass: return "mass";
    case Dimension::Volume: return "volume";
    case Dimension::Count: return "count";
  }
  return "count";
}

std::optional<Spec> unit_spec(std::string_view unit) {
  const std::string_view t = rules::trim_unicode(unit);
  // Checked after trimming. The longest known unit has three bytes, so longer text cannot match
  // and is not copied.
  if (t.empty() || t.size() > 3) return std::nullopt;
  std::string folded(t);
  for (auto& c : folded) {
    // Folds ASCII letters by arithmetic, independent of the locale; other bytes stay as they are
    // and then match nothing.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (folded == "g") return Spec{Dimension::Mass, 1};
  if (folded == "kg") return Spec{Dimension::Mass, 1000};
  if (folded == "ml") return Spec{Dimension::Volume, 1};
  if (folded == "l") return Spec{Dimension::Volume, 1000};
  if (folded == "pcs") return Spec{Dimension::Count, 1};
  return std::nullopt;
}

std::vector<std::string> units_of(std::string_view unit) {
  const auto spec = unit_spec(unit);
  if (!spec) return {std::string(unit)};
  switch (spec->dimension) {
    case Dimension::Mass: return {"g", "kg"};
    case Dimension::Volume: return {"ml", "l"};
    case Dimension::Count: return {"pcs"};
  }
  return {std::string(unit)};
}

namespace {
struct Pair {
  Spec from, to;
};

// from is checked first, so it is the one reported when both are unknown. An unknown to is also
// stored in the error's from field, untrimmed.
std::variant<Pair, UnitError> look_up(std::string_view from, std::string_view to) {
  const auto f = unit_spec(from);
  if (!f) return UnitError{UnitError::Kind::Unknown, std::string(from), {}, {}, {}};
  const auto t = unit_spec(to);
  if (!t) return UnitError{UnitError::Kind::Unknown, std::string(to), {}, {}, {}};
  return Pair{*f, *t};
}
}  // namespace

Converted convert(double quantity, std::string_view from, std::string_view to) {
  auto p = look_up(from, to);
  if (auto* e = std::get_if<UnitError>(&p)) return *e;
  // f and t refer into p, so p has to stay alive while they are used.
  const auto& [f, t] = std::get<Pair>(p);
  if (f.dimension != t.dimension) {
    return UnitError{UnitError::Kind::Incompatible, std::string(from), std::string(to), f.dimension, t.dimension};
  }
  // 1500 g to kg is 1500 × 1 / 1000 = 1.5, while 0.4 g to kg rounds to 0.
  return round3((quantity * f.factor) / t.factor);
}

// The quantity comes third here, but first in convert.
Converted convert_with_density(std::string_view from, std::string_view to, double quantity,
                               std::optional<double> density) {
  auto p = look_up(from, to);
  if (auto* e = std::get_if<UnitError>(&p)) return *e;
  const auto& [f, t] = std::get<Pair>(p);
  // Within one dimension the density is not consulted, so a missing or zero one does not block g
  // to kg.
  if (f.dimension == t.dimension) return round3((quantity * f.factor) / t.factor);
  if (density && *density > 0) {
    const double base = quantity * f.factor;
    // Density is in g per ml, so it applies to the base quantity: 2 l at 0.5 is 2000 ml, then 1000
    // g, or 1 in kg. The mass case divides instead: 1 kg at 0.8 gives 1250 ml.
    if (f.dimension == Dimension::Volume && t.dimension == Dimension::Mass) return round3((base * *density) / t.factor);
    if (f.dimension == Dimension::Mass && t.dimension == Dimension::Volume) return round3((base / *density) / t.factor);
    return UnitError{UnitError::Kind::NotCrossable, std::string(from), std::string(to), f.dimension, t.dimension};
  }
  return UnitError{UnitError::Kind::NoDensity, std::string(from), std::string(to), f.dimension, t.dimension};
}

namespace recipe {

namespace {
// Turns 80 into 0.8. An absent, zero, negative or NaN yield gives 1.0, so the result stays above 0
// and recipe_base_qty can divide by it.
double yield_factor(std::optional<double> yield_percent) {
  if (yield_percent) {
    const double y = *yield_percent / 100.0;
    if (y > 0) return y;
  }
  return 1.0;
}
}  // namespace

Converted recipe_base_qty(double quantity, std::string_view line_unit, std::string_view ingredient_unit,
                          std::optional<double> density, std::optional<double> yield_percent) {
  Converted c = convert_with_density(line_unit, ingredient_unit, quantity, density);
  // Dividing raises the amount to cover losses: 400 g at 80 % needs 500 g. The converted value has
  // already been rounded once when it gets here.
  if (const double* v = std::get_if<double>(&c)) return round3(*v / yield_factor(yield_percent));
  return c;
}

double usable_qty(double quantity, std::optional<double> yield_percent) {
  // The reverse of the step above: 500 at 80 % leaves 400.
  return round3(quantity * yield_factor(yield_percent));
}

}  // namespace recipe
}  // namespace palvo::units

namespace palvo::rules {

std::optional<UnitSpec> unit_spec(std::string_view unit) {
  // The units:: prefix is needed, as the bare name would find this function itself.
  const auto s = units::unit_spec(unit);
  if (!s) return std::nullopt;
  return UnitSpec{units::dimension_name(s->dimension), s->factor};
}

std::vector<std::string> units_of(std::string_view unit) { return units::units_of(unit); }

std::optional<double> unit_convert(double quantity, std::string_view from_unit, std::string_view to_unit) {
  const auto c = units::convert(quantity, from_unit, to_unit);
  if (const double* v = std::get_if<double>(&c)) return *v;
  return std::nullopt;
}

std::optional<double> recipe_base_qty(double quantity, std::string_view line_unit, std::string_view ingredient_unit,
                                      std::optional<double> density_g_per_ml, std::optional<double> yield_percent) {
  const auto c = units::recipe::recipe_base_qty(quantity, line_unit, ingredient_unit, density_g_per_ml, yield_percent);
  if (const double* v = std::get_if<double>(&c)) return *v;
  return std::nullopt;
}

double usable_qty(double quantity, std::optional<double> yield_percent) {
  return units::recipe::usable_qty(quantity, yield_percent);
}

int64_t milli(double quantity) { return saturate_i64(quantity * 1000.0); }

double scale_qty(double quantity, double factor) { return round3(quantity * factor); }

}  // namespace palvo::rules
