/*
 * Checks the number layer: the decimal form Dec, the locale-aware decimal, percent and compact
 * texts, and the plain digit texts meant to be read back as numbers. Rounding is pinned on the
 * shortest decimal form of a double rather than on its binary value. Negative numbers carry the
 * ASCII hyphen here, while DashFormat's tests expect U+2212.
 */
#include "palvo/app/format/number.h"

#include <gtest/gtest.h>

#include "marks.h"

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

namespace palvo::app {
namespace {

using marks::kLrm;

TEST(Dec, ReadsTheShortestDecimalForm) {
  // A Dec is its significant digits and the place of the decimal point, read as 0.digits times ten
  // to that power: 1234.5 is 0.12345 * 10^4 and 0.05 is 0.5 * 10^-1. Trailing zeros are not kept,
  // and both zeros equal the default Dec.
  EXPECT_EQ(Dec::of(1234.5), (Dec{"12345", 4}));
  EXPECT_EQ(Dec::of(0.05), (Dec{"5", -1}));
  EXPECT_EQ(Dec::of(7000), (Dec{"7", 4}));
  EXPECT_EQ(Dec::of(-0.0), Dec{});
  EXPECT_EQ(Dec::of(1.5e-7), (Dec{"15", -6}));
}

TEST(Dec, RoundsHalfAwayFromZeroOnTheDecimalForm) {
  // The double nearest 1.005 lies slightly below it, so rounding the binary value would give 1.00.
  EXPECT_EQ(Dec::of(1.005).round(2).render(0), "1.01");
  EXPECT_EQ(Dec::of(2.5).round(0).render(0), "3");
  // The carry runs through all the nines and adds a digit, moving the point and bringing in a
  // group comma.
  EXPECT_EQ(Dec::of(999.9996).round(3).render(0), "1,000");
  EXPECT_EQ(Dec::of(0.0004).round(3), Dec{});
  EXPECT_EQ(Dec::of(0.0005).round(3).render(0), "0.001");
}

struct DecimalCase {
  const char* locale;
  double x;
  NumberOptions options;
  std::string expected;
};

TEST(IcuDecimal, Examples) {
  // The options are, in order, the fewest decimals, the most decimals and the sign rule. With none
  // given, at most three decimals are shown and a value rounded to zero keeps its minus.
  const DecimalCase cases[] = {
      {"en-GB", 1234.5678, {}, "1,234.568"},
      {"en-GB", 0.0005, {}, "0.001"},
      {"en-GB", 999.9996, {}, "1,000"},
      {"en-GB", 12, {2, std::nullopt, SignDisplay::Auto}, "12.00"},
      {"en-GB", 1e21, {}, "1,000,000,000,000,000,000,000"},
      {"en-GB", -0.0001, {}, "-0"},
      {"ar-EG", -1234.5, {}, kLrm + "-1,234.5"},
      {"en-GB", 1.005, {std::nullopt, 2, SignDisplay::Auto}, "1.01"},
      {"en-GB", 2.5, {std::nullopt, 0, SignDisplay::Auto}, "3"},
      {"en-GB", 1234567, {std::nullopt, std::nullopt, SignDisplay::Always}, "+1,234,567"},
      {"en-GB", 0, {std::nullopt, std::nullopt, SignDisplay::ExceptZero}, "0"},
      {"en-GB", -5, {std::nullopt, std::nullopt, SignDisplay::Never}, "5"},
      {"en-GB", 123, {}, "123"},
      {"en-GB", 123456, {}, "123,456"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(icu_decimal(c.locale, c.x, c.options), c.expected) << c.locale << " " << c.x;
  }
}

TEST(IcuPercent, Examples) {
  EXPECT_EQ(icu_percent("en-GB", 0.1234), "12.3%");
  EXPECT_EQ(icu_percent("en-GB", 0.5), "50%");
  EXPECT_EQ(icu_percent("en-GB", 0.99999), "100%");
  // -0.0004 is -0.04%, which rounds to zero at one decimal but keeps its sign.
  EXPECT_EQ(icu_percent("en-GB", -0.0004), "-0%");
  EXPECT_EQ(icu_percent("ar-EG", -0.0456), kLrm + "-4.6" + kLrm + "%" + kLrm);
}

TEST(IcuCompact, Examples) {
  // The suffix depends on the rounded value: 999,950 is 999.95K, which rounds to 1000K and so
  // moves up to 1M.
  const std::pair<double, std::string> cases[] = {
      {999, "999"},   {999.95, "1K"},   {1234, "1.2K"}, {1500, "1.5K"},
      {999950, "1M"}, {1.5e14, "150T"}, {0.04, "0"},    {-2500, "-2.5K"},
  };
  for (const auto& [x, expected] : cases) EXPECT_EQ(icu_compact(x), expected) << x;
}

TEST(SpecialNumbers, NotANumberAndInfinities) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(icu_decimal("en-GB", nan), "NaN");
  EXPECT_EQ(icu_decimal("ar-EG", nan), "ليس رقمًا");
  EXPECT_EQ(icu_decimal("en-GB", -inf), "-∞");
  EXPECT_EQ(icu_decimal("ar-EG", -inf), kLrm + "-∞");
  EXPECT_EQ(icu_percent("en-GB", inf), "∞");
  EXPECT_EQ(icu_compact(nan), "NaN");
}

TEST(JsNumberText, WritesNumbersInPlainDigitsAndNamesTheOddOnes) {
  EXPECT_EQ(js_number_text(3.0), "3");
  // Negative zero loses its sign, so a reader gets plain 0 back.
  EXPECT_EQ(js_number_text(-0.0), "0");
  EXPECT_EQ(js_number_text(2.5), "2.5");
  EXPECT_EQ(js_number_text(12.5), "12.5");
  // Never an exponent: the number readers take plain digits only.
  EXPECT_EQ(js_number_text(1e21), "1000000000000000000000");
  // JavaScript itself would write 1.5e-7 here.
  EXPECT_EQ(js_number_text(1.5e-7), "0.00000015");
  EXPECT_EQ(js_number_text(0.000001), "0.000001");
  EXPECT_EQ(js_number_text(-1234.25), "-1234.25");
  EXPECT_EQ(js_number_text(std::numeric_limits<double>::infinity()), "Infinity");
}

// Numbers written as text read back as the same number: no six-digit
// rounding, no exponent, at every size a field may hold.
TEST(PlainDecimal, WritesTheExactShortestDigits) {
  const std::pair<double, const char*> doubles[] = {
      {0, "0"},
      {-0.0, "0"},
      {0.000001, "0.000001"},
      {1e-7, "0.0000001"},
      {0.1, "0.1"},
      {0.125, "0.125"},
      {12345.67, "12345.67"},
      {1234567.89, "1234567.89"},
      {-1234567.89, "-1234567.89"},
      {99999999999.99, "99999999999.99"},
      {1e15, "1000000000000000"},
      {1e21, "1000000000000000000000"},
  };
  for (const auto& [x, text] : doubles) {
    EXPECT_EQ(plain_decimal(x), text);
    // Reading the text back must give the identical double. Negative zero passes although its text
    // is "0", because the two zeros compare equal.
    EXPECT_EQ(std::stod(plain_decimal(x)), x) << text;
  }
  // Values without digits give empty text here, where js_number_text writes "Infinity".
  EXPECT_EQ(plain_decimal(std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(plain_decimal(std::numeric_limits<double>::infinity()), "");

  // The integer is divided by ten to the given places and trailing zeros are dropped: 1250 with 2
  // places is 12.5. The two 64-bit limits have more digits than a double can hold, and the lowest
  // has no positive counterpart in int64_t, so neither a detour through double nor a plain
  // negation would do.
  const std::tuple<int64_t, int, const char*> scaled[] = {
      {0, 2, "0"},
      {1, 2, "0.01"},
      {10, 2, "0.1"},
      {1250, 2, "12.5"},
      {1500, 2, "15"},
      {1234567, 2, "12345.67"},
      {123456789, 2, "1234567.89"},
      {-5, 2, "-0.05"},
      {9999999999999, 2, "99999999999.99"},
      {std::numeric_limits<int64_t>::max(), 2, "92233720368547758.07"},
      {std::numeric_limits<int64_t>::min(), 2, "-92233720368547758.08"},
      {45, 0, "45"},
      {1005, 3, "1.005"},
  };
  for (const auto& [value, places, text] : scaled) EXPECT_EQ(scaled_decimal(value, places), text) << value;
}

}  // namespace
}  // namespace palvo::app
