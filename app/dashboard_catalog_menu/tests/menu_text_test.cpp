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

// The menu reads typed numbers with the kit's readers of the same names, on
// its UTF-8 texts: the whole text (js_number) or the number it starts with
// (js_parse_float).
TEST(MenuNumbers, TypedNumbersReadWholeOrByTheirStart) {
  struct Case {
    const char* text;
    double whole;  // NaN: not a number
    double start;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {Case{" .5 ", 0.5, 0.5}, Case{"-.5", -0.5, -0.5}, Case{"5.", 5, 5}, Case{"1e3", 1000, 1000},
                        Case{"+5", 5, 5}, Case{"\u0661\u0662\u066B\u0665", 12.5, 12.5}, Case{"  .5x", nan, 0.5},
                        Case{"12.5 EGP", nan, 12.5}, Case{"20 g", nan, 20}, Case{"abc", nan, nan}, Case{"", 0, nan},
                        Case{"   ", 0, nan}, Case{"1e", nan, 1}, Case{"4a2", nan, nan}, Case{"1,5", nan, nan},
                        Case{"1,234.5", nan, nan}, Case{"45o0", nan, nan}}) {
    for (const auto& [got, want] : {std::pair{js_number(c.text), c.whole}, std::pair{js_parse_float(c.text), c.start}}) {
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << c.text << " gave " << got;
      } else {
        EXPECT_EQ(got, want) << c.text;
      }
    }
  }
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

// A price is the number its text starts with, read from its decimal digits:
// no binary rounding, no overflow, nothing beyond a price's largest.
TEST(MenuNumbers, MoneyTextToPiastres) {
  struct Case {
    const char* text;
    std::optional<int64_t> want;
  };
  for (const Case& c : {
           Case{"12.5", 1250},
           Case{"12,50", std::nullopt},  // 12.50, or 12 with the rest left?
           Case{"19.99", 1999},
           Case{"-1.5", -150},
           Case{"1,234.50", std::nullopt},
           Case{"", std::nullopt},
           Case{"abc", std::nullopt},
           Case{"4a2", std::nullopt},
           Case{"1.005", 101},  // rounded from the digits typed, halves away from zero
           Case{"12.345", 1235},
           Case{"0.005", 1},
           Case{"12.340", 1234},
           Case{"1e2", 10000},
           Case{"12.5 EGP", 1250},
           Case{"20 g", 2000},
           Case{"100000000", 10'000'000'000},
           Case{"100000000.01", std::nullopt},  // beyond what a price takes: refused
           Case{"92233720368547758.07", std::nullopt},
           Case{"99999999999999999999999", std::nullopt},
       }) {
    EXPECT_EQ(egp_text_to_piastres(c.text), c.want) << c.text;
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
  // A decimal is cleaned as it is typed, and its box shows what it kept.
  EXPECT_EQ(clean_decimal("12,50"), "12.50");
  EXPECT_EQ(clean_decimal("1,234.5"), "1.2345");
  EXPECT_EQ(clean_decimal("1.2.3"), "1.23");
  EXPECT_EQ(clean_decimal("20 g"), "20");
  EXPECT_EQ(clean_decimal("abc"), "");
  EXPECT_EQ(clean_decimal("\u0661\u0662\u066B\u0665"), "12.5");
  // A price box keeps what was typed, its digits in Latin forms.
  EXPECT_EQ(latin_forms("4a2"), "4a2");
  EXPECT_EQ(latin_forms("\u0661\u0662\u066B\u0665 EGP"), "12.5 EGP");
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
