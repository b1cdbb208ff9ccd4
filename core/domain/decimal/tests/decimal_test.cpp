/*
 * Checks the decimal type through its public interface, mostly with tables that pair an input with
 * the exact text expected back. Comparing text rather than values also pins the scale, since 25.0
 * and 25 compare equal but print differently. Refused results appear in the tables as "none".
 */
#include "palvo/domain/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace palvo::decimal {
namespace {

std::string text_of(const std::optional<Decimal>& d) { return d ? d->to_string() : "none"; }

// For inputs that must parse. A failure is reported with its text, and zero stands in so the
// remaining cases still run.
Decimal dec(std::string_view s) {
  auto d = Decimal::parse(s);
  EXPECT_TRUE(d.has_value()) << s;
  return d.value_or(Decimal{});
}

// Negative zero loses its sign, 1e-30 becomes a zero that keeps all 28 places, and values whose
// digits would need more than 96 bits are refused.
TEST(DecimalTest, FromDoubleTextKeepsTheShortestText) {
  // One above the largest coefficient. The next double below it still passes, because its shortest
  // text has 16 digits and the rest are filled with zeros.
  const double two96 = std::ldexp(1.0, 96);
  struct Case {
    double in;
    const char* want;
  } cases[] = {
      {0.1, "0.1"},
      {2.675, "2.675"},
      {100.0, "100"},
      {1e21, "1000000000000000000000"},
      {1.5e-7, "0.00000015"},
      {-0.0, "0"},
      {1e-30, "0.0000000000000000000000000000"},
      {7.9e28, "79000000000000000000000000000"},
      {std::nextafter(two96, 0.0), "79228162514264330000000000000"},
      {1e29, "none"},
      {two96, "none"},
      {std::nan(""), "none"},
      {std::numeric_limits<double>::infinity(), "none"},
      {-12.5, "-12.5"},
      // 29 places: the first dropped digit (5) raises the last kept one.
      {1.5e-28, "0.0000000000000000000000000002"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(Decimal::from_double_text(c.in)), c.want) << c.in;
}

// 1e16 is a whole number beyond 2^53 and takes the path that keeps all digits. The other finite
// inputs go through digit dropping, except 1e-40, which is too small and returns zero early.
TEST(DecimalTest, FromDoubleBinaryGivesFifteenOrSixteenDigits) {
  struct Case {
    double in;
    const char* want;
  } cases[] = {
      {0.1, "0.1"},
      {2.675, "2.675"},
      {1e16, "10000000000000000"},
      {0.2, "0.2"},
      {12.5, "12.5"},
      {-1.0, "-1"},
      {0.0004, "0.0004"},
      {std::ldexp(1.0, 96), "none"},
      {std::nan(""), "none"},
      {1e-40, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(Decimal::from_double_binary(c.in)), c.want) << c.in;
}

// Trailing zeros survive parsing, so "12.50" keeps two places. The last two cases sit on either
// side of the 96-bit limit.
TEST(DecimalTest, ParseAcceptsPlainAndExponentForms) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"12.50", "12.50"},     {"-0.001", "-0.001"}, {"1e3", "1000"},   {"1.25E-2", "0.0125"},
      {"+7", "7"},            {"", "none"},         {"1.2.3", "none"}, {"abc", "none"},
      {"1e", "none"},         {".5", "0.5"},        {"5.", "5"},
      {"79228162514264337593543950335", "79228162514264337593543950335"},
      {"79228162514264337593543950336", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(Decimal::parse(c.in)), c.want) << c.in;
}

// Sums and products keep their scale ("25.0"), while quotients lose trailing zeros ("2"). The last
// two cases are ties at the 29th place: 5 drops to quotient 0, which is even and stays, and 15
// drops to 1, which is odd and becomes 2.
TEST(DecimalTest, ArithmeticIsExactAndRoundsHalfEvenWhenFull) {
  struct Case {
    const char* a;
    char op;
    const char* b;
    const char* want;
  } cases[] = {
      {"0.1", '+', "0.2", "0.3"},
      {"1", '-', "2.5", "-1.5"},
      {"2", '*', "12.5", "25.0"},
      {"0.1", '*', "0.2", "0.02"},
      {"1", '/', "3", "0.3333333333333333333333333333"},
      {"2", '/', "3", "0.6666666666666666666666666667"},
      {"6", '/', "3", "2"},
      {"1", '/', "0", "none"},
      {"1000", '/', "4.096", "244.140625"},
      // Product needs more than 96 bits: rounded to fewer places.
      {"79228162514264337593543950335", '*', "0.5", "39614081257132168796771975168"},
      {"79228162514264337593543950335", '*', "2", "none"},
      {"79228162514264337593543950335", '+', "1", "none"},
      {"0.0000000000000000000000000001", '*', "0.5", "0.0000000000000000000000000000"},
      {"0.0000000000000000000000000003", '*', "0.5", "0.0000000000000000000000000002"},
  };
  for (const auto& c : cases) {
    const Decimal a = dec(c.a), b = dec(c.b);
    std::optional<Decimal> r;
    switch (c.op) {
      case '+': r = a.checked_add(b); break;
      case '-': r = a.checked_sub(b); break;
      case '*': r = a.checked_mul(b); break;
      // Division takes the default branch, so a mistyped operator in the table would be run as a
      // division.
      default: r = a.checked_div(b); break;
    }
    EXPECT_EQ(text_of(r), c.want) << c.a << c.op << c.b;
  }
}

// Ties appear with both signs because HalfUp and HalfAwayFromZero differ only below zero. The case
// with 3 places shows that rounding never adds digits, and -0.4 shows that the sign disappears
// with the value.
TEST(DecimalTest, RoundingModes) {
  struct Case {
    const char* in;
    uint32_t places;
    Rounding mode;
    const char* want;
  } cases[] = {
      {"2.5", 0, Rounding::HalfAwayFromZero, "3"},   {"-2.5", 0, Rounding::HalfAwayFromZero, "-3"},
      {"2.5", 0, Rounding::HalfEven, "2"},           {"3.5", 0, Rounding::HalfEven, "4"},
      {"-2.5", 0, Rounding::HalfUp, "-2"},           {"2.5", 0, Rounding::HalfUp, "3"},
      {"-2.7", 0, Rounding::TowardZero, "-2"},       {"-2.1", 0, Rounding::Floor, "-3"},
      {"2.1", 0, Rounding::Ceiling, "3"},            {"0.2575", 3, Rounding::HalfAwayFromZero, "0.258"},
      {"0.244140625", 8, Rounding::HalfEven, "0.24414062"}, {"1.5", 3, Rounding::HalfEven, "1.5"},
      {"-0.4", 0, Rounding::HalfAwayFromZero, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(dec(c.in).round_dp(c.places, c.mode).to_string(), c.want) << c.in;
}

TEST(DecimalTest, ComparisonAndIntegerConversion) {
  // Equality ignores scale, unlike the text comparisons in the tables.
  EXPECT_EQ(dec("1.50"), dec("1.5"));
  EXPECT_LT(dec("-3"), dec("-2.99"));
  EXPECT_GT(dec("0.001"), Decimal{});
  EXPECT_EQ(dec("-0"), Decimal{});
  EXPECT_EQ(dec("9223372036854775807").to_i64(), INT64_MAX);
  // The negative limit is one larger in magnitude than the positive one, so the same digits
  // without the sign are refused on the next line.
  EXPECT_EQ(dec("-9223372036854775808").to_i64(), INT64_MIN);
  EXPECT_EQ(dec("9223372036854775808").to_i64(), std::nullopt);
  // Plain conversion cuts toward zero, while the rounded one below first turns -7.5 into -8.
  EXPECT_EQ(dec("-7.9").to_i64(), -7);
  EXPECT_EQ(dec("-7.5").to_i64_rounded(Rounding::HalfAwayFromZero), -8);
  EXPECT_DOUBLE_EQ(dec("333.33333333").to_double(), 333.33333333);
  // The constructor must negate this value in a wider type to get its magnitude.
  EXPECT_EQ(Decimal(INT64_MIN).to_string(), "-9223372036854775808");
}

}  // namespace
}  // namespace palvo::decimal
