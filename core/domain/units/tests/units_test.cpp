/*
 * Pins the unit rules with tables of cases, from reading a unit's spelling to converting, crossing
 * between mass and volume by density, and sizing recipe quantities. Most comparisons are exact, so
 * the expected values also fix the rounding to thousandths. An empty optional stands for a refused
 * conversion, while the density path says which fault refused it.
 */
#include "palvo/domain/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace palvo::rules {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Case and outer blanks do not matter, the no-break space (bytes C2 A0) included, but a blank
// inside, as in "k g", makes no unit.
TEST(UnitsTest, UnitSpec) {
  struct Case {
    const char* in;
    const char* dimension;  // "none" when no unit
    double factor;
  } cases[] = {
      {" KG ", "mass", 1000}, {"Kg", "mass", 1000}, {"g", "mass", 1},     {"L", "volume", 1000},
      {"ml", "volume", 1},    {"PCS", "count", 1},  {"kilogram", "none", 0}, {"", "none", 0},
      {"   ", "none", 0},     {"k g", "none", 0},   {"\xC2\xA0l", "volume", 1000},
  };
  for (const auto& c : cases) {
    const auto s = unit_spec(c.in);
    EXPECT_EQ(s ? s->dimension : "none", c.dimension) << c.in;
    if (s) {
      EXPECT_EQ(s->factor, c.factor);
    }
  }
}

TEST(UnitsTest, UnitsOf) {
  struct Case {
    const char* in;
    std::vector<std::string> want;
  } cases[] = {
      {"L", {"ml", "l"}}, {"g", {"g", "kg"}}, {"pcs", {"pcs"}}, {"box", {"box"}}, {" box ", {" box "}},
  };
  // The order counts: a known unit gives its family smallest first, and an unknown one comes back
  // alone, its blanks kept.
  for (const auto& c : cases) EXPECT_EQ(units_of(c.in), c.want) << c.in;
}

TEST(UnitsTest, Convert) {
  struct Case {
    double q;
    const char* from;
    const char* to;
    std::optional<double> want;
  } cases[] = {
      {1500, "g", "kg", 1.5}, {1, "g", "kg", 0.001}, {0.4, "g", "kg", 0.0}, {1, "kg", "ml", std::nullopt},
      {2, "l", "ml", 2000},   {1, "box", "g", std::nullopt}, {1, "g", "box", std::nullopt},
  };
  // 0.4 g is 0.0004 kg, which rounds to 0.0 rather than being refused.
  for (const auto& c : cases) EXPECT_EQ(unit_convert(c.q, c.from, c.to), c.want) << c.q << c.from << c.to;
  // NaN never equals itself, so it cannot be a row of the table.
  EXPECT_TRUE(std::isnan(unit_convert(kNaN, "g", "kg").value()));
  EXPECT_EQ(unit_convert(kInf, "g", "kg"), kInf);
}

TEST(UnitsTest, ConvertWithDensityNamesTheFault) {
  using units::UnitError;
  struct Case {
    const char* from;
    const char* to;
    double q;
    std::optional<double> density;
    std::optional<double> want;
    // A row sets either want or error; the loop dereferences error whenever want is empty.
    std::optional<UnitError::Kind> error;
  } cases[] = {
      {"l", "g", 1, 0.9, 900, {}},
      {"g", "ml", 900, 0.9, 1000, {}},
      {"l", "g", 1, 0.0, {}, UnitError::Kind::NoDensity},
      {"l", "g", 1, std::nullopt, {}, UnitError::Kind::NoDensity},
      {"l", "g", 1, kNaN, {}, UnitError::Kind::NoDensity},
      {"pcs", "g", 2, 1.0, {}, UnitError::Kind::NotCrossable},
      {"cup", "g", 2, 1.0, {}, UnitError::Kind::Unknown},
  };
  for (const auto& c : cases) {
    const auto r = units::convert_with_density(c.from, c.to, c.q, c.density);
    if (c.want) {
      ASSERT_TRUE(std::holds_alternative<double>(r)) << c.from << c.to;
      EXPECT_DOUBLE_EQ(std::get<double>(r), *c.want);
    } else {
      ASSERT_TRUE(std::holds_alternative<UnitError>(r)) << c.from << c.to;
      EXPECT_EQ(std::get<UnitError>(r).kind, *c.error);
    }
  }
}

TEST(UnitsTest, RecipeQuantities) {
  // 250 ml × 1.03 is 257.5 g, rounded to 0.258 kg before the 80 percent yield divides it: 0.3225,
  // then 0.323. Rounding only once would give 0.322.
  EXPECT_EQ(recipe_base_qty(250, "ml", "kg", 1.03, 80), 0.323);
  EXPECT_EQ(recipe_base_qty(250, "ml", "kg", std::nullopt, 80), std::nullopt);
  EXPECT_EQ(recipe_base_qty(500, "g", "kg", std::nullopt, std::nullopt), 0.5);
  EXPECT_EQ(recipe_base_qty(500, "g", "kg", std::nullopt, -5), 0.5);
  EXPECT_EQ(usable_qty(2, 0), 2);
  EXPECT_EQ(usable_qty(2, std::nullopt), 2);
  EXPECT_EQ(usable_qty(2, 85), 1.7);
}

TEST(UnitsTest, MilliAndScale) {
  struct Case {
    double in;
    int64_t want;
  } cases[] = {
      {1.2345, 1235}, {-1.2345, -1235}, {kNaN, 0}, {1e300, INT64_MAX}, {-1e300, INT64_MIN}, {1.0005, 1001}, {-0.0005, -1},
  };
  // Halves go away from zero, NaN gives 0 and what does not fit saturates.
  for (const auto& c : cases) EXPECT_EQ(milli(c.in), c.want) << c.in;
  EXPECT_EQ(scale_qty(0.333, 3), 0.999);
  // In doubles 0.1 × 3 is 0.30000000000000004, so this equality needs the rounding.
  EXPECT_EQ(scale_qty(0.1, 3), 0.3);
  EXPECT_TRUE(std::isnan(scale_qty(kNaN, 3)));
}

}  // namespace
}  // namespace palvo::rules
