/*
 * Checks the text and rounding rules of palvo::numbers, mostly through tables of inputs and wanted
 * answers. The text shape checks come first, then reading text as a double, writing a double with
 * fixed places, and turning doubles into integers. Conversions that can refuse answer an empty
 * optional, written {} in the tables, while whole_number clamps to the type's range instead. The
 * tests share no state, so their order is free.
 */
#include "palvo/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace palvo::numbers {
namespace {

TEST(Numbers, DecimalTextShape) {
  // Digits on one side of the point are enough, and leading zeros pass.
  for (std::string_view yes : {"0", "-1", "+1.5", ".5", "5.", "1e3", "1E-3", "2.5e+10", "007"})
    EXPECT_TRUE(is_decimal_text(yes)) << yes;
  // An exponent needs a digit of its own, and the last entry, an Arabic-Indic three, shows that
  // only ASCII digits count.
  for (std::string_view no : {"", ".", "+", "-.", "1e", "1e+", "e3", "1.2.3", "1,5", " 1", "1 ", "0x10", "inf",
                              "nan", "1..", "--1", "1-", "٣"})
    EXPECT_FALSE(is_decimal_text(no)) << no;
  // Long input stays a plain scan.
  EXPECT_TRUE(is_decimal_text(std::string(100000, '9')));
  // The bad byte stands last, so the whole run of nines is read before the refusal.
  EXPECT_FALSE(is_decimal_text(std::string(100000, '9') + "x"));
}

TEST(Numbers, PlainDecimalShape) {
  for (std::string_view yes : {"0", "-12", "0.5", "123.456"}) EXPECT_TRUE(is_plain_decimal(yes)) << yes;
  // Stricter than is_decimal_text: no plus sign, no exponent, and digits on both sides of a point.
  for (std::string_view no : {"", "-", "+1", ".5", "5.", "1e3", "1.2.3", "1,5", " 1"}) EXPECT_FALSE(is_plain_decimal(no)) << no;
}

TEST(Numbers, ReadRealRefusesWhatIsNoNumberOrDoesNotFit) {
  struct Case {
    std::string_view in;
    std::optional<double> want;
  };
  // Too large is refused, but too small is not: 1e999 gives nothing, 1e-999 reads as 0.
  const Case cases[] = {
      {"1.5", 1.5},     {"-0.5", -0.5}, {"+2", 2},      {".25", 0.25},          {"1e3", 1000},
      {"1e999", {}},    {"-1e999", {}}, {"1e-999", 0},  {"9e18", 9e18},        {"1e300", 1e300},
      {"1,5", {}},      {"", {}},       {"nan", {}},    {"inf", {}},           {"12abc", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_real(c.in), c.want) << c.in;
}

TEST(Numbers, FixedTextWritesAPointAsPrintfDoesInTheCLocale) {
  struct Case {
    double in;
    int places;
    const char* want;
  };
  // These ties are exact in binary and go to the even digit: 2.5 gives 2, 3.5 gives 4, 0.125 gives
  // 0.12.
  const Case cases[] = {{0.5, 2, "0.50"},   {-0.5, 4, "-0.5000"}, {2.5, 0, "2"},     {3.5, 0, "4"},
                        {0.125, 2, "0.12"}, {1e21, 1, "1000000000000000000000.0"}, {-0.0, 1, "-0.0"},
                        {1.0 / 3, 3, "0.333"}};
  for (const auto& c : cases) EXPECT_EQ(fixed_text(c.in, c.places), c.want) << c.in;
  EXPECT_EQ(fixed_text(std::nan(""), 2), "nan");
  EXPECT_EQ(fixed_text(-std::numeric_limits<double>::infinity(), 2), "-inf");
  // 301 digits before the point, then the point and two places: nothing is cut off.
  EXPECT_EQ(fixed_text(1e300, 2).size(), 301u + 3u);
}

TEST(Numbers, RoundSignificantCutsProductNoise) {
  // 0.1 * 3 is 0.30000000000000004; the result must be the very double 0.3, hence no tolerance.
  EXPECT_EQ(round_significant(0.1 * 3, 12), 0.3);
  EXPECT_EQ(round_significant(-1234.5678, 3), -1230);
  EXPECT_TRUE(std::isnan(round_significant(std::nan(""), 12)));
}

TEST(Numbers, ToWholeRoundsOnTheDecimalValueAndRefusesWhatDoesNotFit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    int places;
    std::optional<int64_t> want;
  };
  // 1.005 is stored just below its decimal value, so rounding the stored value would give 100, not
  // 101. Ties go away from zero, unlike fixed_text. At two places 9.23e16 becomes 9.23e18, past
  // INT64_MAX (about 9.22e18), while 9.2e16 still fits.
  const Case cases[] = {
      {19.99, 2, 1999},   {0.29, 2, 29},        {1.005, 2, 101},     {-1.005, 2, -101},   {0.004, 2, 0},
      {0.005, 2, 1},      {-0.005, 2, -1},      {2.5, 0, 3},         {-2.5, 0, -3},       {0.0004, 2, 0},
      {1e-300, 2, 0},     {123456, 0, 123456},  {9e16, 2, 9000000000000000000}, {9.23e16, 2, {}},    {9e18, 0, 9000000000000000000},
      {9e18, 2, {}},      {1e20, 0, {}},        {1e300, 0, {}},      {-1e300, 0, {}},     {nan, 0, {}},
      {inf, 2, {}},       {-inf, 0, {}},        {-0.0, 2, 0},        {9.2e16, 2, 9200000000000000000},
  };
  for (const auto& c : cases) EXPECT_EQ(to_whole(c.in, c.places), c.want) << c.in << " at " << c.places;
  // The limit is inclusive and bounds both signs.
  EXPECT_EQ(to_whole(1e9, 0, 1000000000), 1000000000);
  EXPECT_EQ(to_whole(1e9 + 1, 0, 1000000000), std::nullopt);
  EXPECT_EQ(to_whole(-1e9 - 1, 0, 1000000000), std::nullopt);
  // The largest double below 2^63 fits (as its shortest decimal text); 2^63 itself does not.
  EXPECT_EQ(to_units(9223372036854774784.0), 9223372036854775000);
  EXPECT_EQ(to_units(9223372036854775808.0), std::nullopt);
  EXPECT_EQ(to_piastres(12.345), 1235);
}

// A real made a whole number by hand was undefined beyond the type (x86
// gives INT64_MIN for 1e30): here it saturates, and each rounding is the one named.
TEST(Numbers, WholeNumberRoundsAsAskedAndSaturatesWhatDoesNotFit) {
  struct Case {
    double value;
    Round how;
    int64_t want;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // HalfUp sends a tie towards positive infinity, so -2.5 gives -2 where Nearest gives -3.
  const Case cases[] = {
      {2.5, Round::Nearest, 3},      {-2.5, Round::Nearest, -3},   {-2.5, Round::HalfUp, -2},
      {2.7, Round::Down, 2},         {-2.2, Round::Down, -3},      {2.2, Round::Up, 3},
      {-2.7, Round::TowardZero, -2}, {1e30, Round::Nearest, INT64_MAX}, {-1e30, Round::Down, INT64_MIN},
      {9.3e18, Round::TowardZero, INT64_MAX}, {nan, Round::Nearest, 0},
      {std::numeric_limits<double>::infinity(), Round::Up, INT64_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(whole_number(c.value, c.how), c.want) << c.value;
  EXPECT_EQ(whole_number<int>(3e9), std::numeric_limits<int>::max());
  EXPECT_EQ(whole_number<uint32_t>(-5.0), 0u);
  // The third argument replaces 0 as the answer for NaN.
  EXPECT_EQ(whole_number<int>(nan, Round::Nearest, -1), -1);
  EXPECT_EQ(checked_add(INT64_MAX, 1), std::nullopt);
  // The largest field amount times the largest quantity is 10^18, which still fits in int64_t.
  EXPECT_EQ(checked_mul(kMaxFieldPiastres, kMaxFieldQuantity), int64_t{1'000'000'000'000'000'000});
  EXPECT_EQ(checked_mul(INT64_MAX / 2, 3), std::nullopt);
}

}  // namespace
}  // namespace palvo::numbers
