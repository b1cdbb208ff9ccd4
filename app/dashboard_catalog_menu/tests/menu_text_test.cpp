// The menu's number and text functions, from the cases their rules name.
#include "palvo/app/catalog/menu_text.h"
#include "palvo/app/services/words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace palvo::app::menu {
namespace {

Json parse(const char* text) {
  return json::parse(text).value();
}

// Typed numbers are read by the kit's one rule: the whole text, a comma for
// the decimals where it can be nothing else, nothing dropped or guessed.
TEST(MenuNumbers, TypedNumbersReadTheWholeTextByTheKitsRule) {
  struct Case {
    const char* text;
    double want;  // NaN: not a number
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {Case{" .5 ", 0.5}, Case{"-.5", -0.5}, Case{"5.", 5}, Case{"1,5", 1.5}, Case{"0,5", 0.5},
                        Case{"1,234.5", 1234.5}, Case{"\u0661\u0662\u066B\u0665", 12.5}, Case{"  .5x", nan},
                        Case{"abc", nan}, Case{"", nan}, Case{"Infinity", nan}, Case{"1e", nan}, Case{"2e3", nan},
                        Case{"12.5 EGP", nan}, Case{"4a2", nan}, Case{"1,234", nan}, Case{"+5", nan}}) {
    const double got = typed_real(c.text);
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(got)) << c.text;
    } else {
      EXPECT_EQ(got, c.want) << c.text;
    }
  }
  EXPECT_EQ(typed_number("   "), 0);
  EXPECT_TRUE(std::isnan(typed_number("12ab")));
  EXPECT_TRUE(std::isnan(typed_number("1e3")));
  EXPECT_TRUE(std::isnan(typed_number(" -Infinity ")));
}

TEST(MenuNumbers, NumberTexts) {
  struct Case {
    double n;
    const char* want;
  };
  for (const Case& c : {Case{3.0, "3"}, Case{0.1, "0.1"}, Case{1e21, "1000000000000000000000"}, Case{1e-7, "0.0000001"},
                        Case{-0.0, "0"}, Case{0.25, "0.25"}, Case{std::numeric_limits<double>::quiet_NaN(), "NaN"}}) {
    EXPECT_EQ(js_number_text(c.n), c.want) << c.want;
  }
  EXPECT_EQ(fmt_qty(0.1234), "0.123");
  EXPECT_EQ(fmt_qty(250), "250");
  EXPECT_EQ(egp_text(1250), "12.5");
  EXPECT_EQ(egp_text(1200), "12");
  EXPECT_EQ(egp_text(5), "0.05");
  EXPECT_EQ(egp_text(-150), "-1.5");
  EXPECT_EQ(format_rate(0.14), "14%");
  EXPECT_EQ(format_rate(0.125), "12.5%");
  EXPECT_EQ(format_rate(0.333333), "33.3333%");
  EXPECT_EQ(js_round(2.5), 3);
  EXPECT_EQ(js_round(-2.5), -2);
}

// Money is read from the decimal text itself: no binary rounding, no
// overflow, no third decimal rounded away, nothing beyond a price's largest.
TEST(MenuNumbers, MoneyTextToPiastres) {
  struct Case {
    const char* text;
    std::optional<int64_t> want;
  };
  for (const Case& c : {
           Case{"12.5", 1250},
           Case{"12,50", 1250},
           Case{"19.99", 1999},
           Case{"-1.5", -150},
           Case{"1,234.50", 123450},
           Case{"", std::nullopt},
           Case{"abc", std::nullopt},
           Case{"4a2", std::nullopt},
           Case{"1.005", 101},  // rounded from the digits typed, halves away from zero
           Case{"12.345", 1235},
           Case{"0.005", 1},
           Case{"12.340", 1234},
           Case{"1e2", std::nullopt},
           Case{"12.5 EGP", std::nullopt},
           Case{"100000000", 10'000'000'000},
           Case{"100000000.01", std::nullopt},  // beyond what a price takes: refused
           Case{"92233720368547758.07", std::nullopt},
           Case{"99999999999999999999999", std::nullopt},
       }) {
    EXPECT_EQ(typed_piastres(c.text), c.want) << c.text;
  }
}

TEST(MenuTexts, NamesAndDecimals) {
  const Json tr = parse(R"({"ar":"لاتيه","en":"Latte"})");
  const Json empty_ar = parse(R"({"ar":""})");
  const Json number_ar = parse(R"({"ar":5})");
  EXPECT_EQ(ar_of(&tr), "لاتيه");
  EXPECT_EQ(ar_of(nullptr), "");
  EXPECT_EQ(translated_name("Latte", &tr, "ar_EG"), "لاتيه");
  EXPECT_EQ(translated_name("Latte", &empty_ar, "ar"), "");
  EXPECT_EQ(translated_name("Latte", &number_ar, "ar"), "Latte");
  EXPECT_EQ(translated_name("Latte", &tr, "en"), "Latte");
  // A draft keeps what was typed, digits in Latin forms: nothing dropped.
  EXPECT_EQ(clean_decimal("12,50"), "12,50");
  EXPECT_EQ(clean_decimal("1,234.5"), "1,234.5");
  EXPECT_EQ(clean_decimal("1.2.3"), "1.2.3");
  EXPECT_EQ(clean_decimal("4a2"), "4a2");
  EXPECT_EQ(clean_decimal("-3"), "-3");
  EXPECT_EQ(clean_decimal("\u0661\u0662\u066B\u0665"), "12.5");
  EXPECT_EQ(humanize_addon_type("milk_type"), "Milk");
  EXPECT_EQ(humanize_addon_type("extra_shot"), "Extra Shot");
  EXPECT_EQ(humanize_addon_type("type"), "Type");
  EXPECT_EQ(humanize_addon_type("_type"), "");
  EXPECT_EQ(humanize_addon_type("syrup_flavor_type"), "Syrup Flavor");
  EXPECT_EQ(humanize_addon_type("extra-shot"), "Extra-Shot");
  EXPECT_EQ(unit_word(BuiltInWords(), "ml"), "ml");
}

}  // namespace
}  // namespace palvo::app::menu

namespace palvo::app::menu {
namespace {

}  // namespace
}  // namespace palvo::app::menu
