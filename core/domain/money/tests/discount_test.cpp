/*
 * Checks ask_from against a table of requests and decimal_of against doubles with and without a
 * usable decimal value. Each table row gives the request, an optional preset and the expected
 * mode, figures and capability id, and one loop runs them all.
 */
#include "palvo/domain/discount.h"

#include <gtest/gtest.h>

#include <cmath>

namespace palvo::money::discount {
namespace {

using decimal::Decimal;

// Throws on text that does not parse, so a mistyped literal fails the test rather than becoming
// zero.
Decimal dec(const char* s) { return Decimal::parse(s).value(); }

TEST(DiscountAskTest, AskFrom) {
  struct Case {
    // Row order is amount_given, amount, percent_bp, type, mode, value, preset flag.
    AskInput in;
    std::optional<PresetDiscount> preset;
    const char* mode;  // nullptr: asks for nothing
    std::optional<int64_t> amount, percent;
    // Compared only for rows that expect an Ask, so the 0 in the nullptr rows is a filler.
    uint16_t cap;
  } cases[] = {
      {{false, 0, {}, "percentage", {}, dec("12.5"), false}, {}, "manual_percent", {}, 1250, 206},
      {{false, 0, {}, "percentage", {}, dec("0.125"), false}, {}, "manual_percent", {}, 1250, 206},
      {{false, 0, {}, "percentage", {}, dec("150"), false}, {}, "manual_percent", {}, 10000, 206},
      {{false, 0, {}, "percentage", {}, dec("1"), false}, {}, "manual_percent", {}, 10000, 206},
      {{false, 0, {}, "percentage", {}, dec("-5"), false}, {}, nullptr, {}, {}, 0},
      {{false, 0, {}, "fixed", {}, dec("0"), false}, {}, nullptr, {}, {}, 0},
      {{false, 0, {}, "Fixed", {}, dec("10"), false}, {}, nullptr, {}, {}, 0},
      {{false, 0, {}, "fixed", {}, dec("12.5"), true}, {}, "preset", 12, {}, 204},
      {{false, 0, {}, "fixed", {}, dec("13.5"), true}, {}, "preset", 14, {}, 204},
      {{false, 0, {}, "fixed", {}, dec("0.4"), true}, {}, "preset", {}, {}, 204},
      {{false, 0, {}, "fixed", "manual_amount", dec("10"), true}, {}, "manual_amount", 10, {}, 205},
      {{true, 500, {}, "fixed", {}, {}, false}, {}, "manual_amount", 500, {}, 205},
      {{true, 500, 1500, "percentage", {}, {}, false}, {}, "manual_percent", {}, 1500, 206},
      {{false, 0, {}, "fixed", {}, {}, true}, PresetDiscount{"percentage", dec("10")}, "preset", {}, 1000, 204},
      {{true, 300, {}, "fixed", {}, {}, true}, PresetDiscount{"percentage", dec("10")}, "preset", 300, 1000, 204},
      // An amount for a type that is neither: the amount as given, never a value.
      {{true, 700, {}, "other", "preset", dec("99"), false}, {}, "preset", 700, {}, 204},
      {{true, 700, {}, std::nullopt, {}, {}, false}, {}, "manual_amount", 700, {}, 205},
      {{true, -5, {}, "percentage", {}, dec("0"), false}, {}, nullptr, {}, {}, 0},
      {{false, 0, {}, "percentage", "manual_amount", dec("50"), false}, {}, "manual_amount", 0, {}, 205},
  };
  // The rows cover both readings of a percentage, clamping of 150 to 10000, half-even rounding
  // (12.5 to 12, 13.5 to 14) and the case-sensitive type match. The last one shows that a
  // percentage forced into manual_amount without an amount asks for 0 rather than for nothing.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const auto a = ask_from(c.in, c.preset);
    // The assertion ends the test on a mismatch, so below it a missing Ask means the row expected
    // none.
    ASSERT_EQ(a.has_value(), c.mode != nullptr) << "case " << i;
    if (!a) continue;
    EXPECT_EQ(a->mode, c.mode) << "case " << i;
    EXPECT_EQ(a->amount, c.amount) << "case " << i;
    EXPECT_EQ(a->percent, c.percent) << "case " << i;
    EXPECT_EQ(a->capability.id(), c.cap) << "case " << i;
  }
}

TEST(DiscountAskTest, DecimalOf) {
  EXPECT_EQ(decimal_of(0.1).to_string(), "0.1");
  // NaN, infinity and 1e40 have no usable Decimal, so the fallback to zero applies.
  EXPECT_TRUE(decimal_of(std::nan("")).is_zero());
  EXPECT_TRUE(decimal_of(INFINITY).is_zero());
  EXPECT_TRUE(decimal_of(1e40).is_zero());
}

}  // namespace
}  // namespace palvo::money::discount
