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

TEST(MenuNumbers, ParseFloatReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double want;  // NaN: not a number
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {Case{"  .5x", 0.5}, Case{"-.5", -0.5}, Case{"abc", nan}, Case{"", nan}, Case{"Infinity", nan},
                        Case{"5.", 5}, Case{"1,5", 1}, Case{"1e", 1}, Case{"12.5 EGP", 12.5}, Case{"2e3", 2000}}) {
    const double got = js_parse_float(c.text);
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(got)) << c.text;
    } else {
      EXPECT_EQ(got, c.want) << c.text;
    }
  }
}

TEST(MenuNumbers, NumberReadsTheWholeText) {
  EXPECT_EQ(js_number("   "), 0);
  EXPECT_TRUE(std::isnan(js_number("12ab")));
  EXPECT_EQ(js_number("1e3"), 1000);
  EXPECT_EQ(js_number(" -Infinity "), -std::numeric_limits<double>::infinity());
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

// Money is read from the decimal text itself: no binary rounding, no overflow.
TEST(MenuNumbers, MoneyTextToPiastres) {
  struct Case {
    const char* text;
    std::optional<int64_t> want;
  };
  for (const Case& c : {
           Case{"12.5", 1250},
           Case{"19.99", 1999},
           Case{"-1.5", -150},
           Case{"", std::nullopt},
           Case{"abc", std::nullopt},
           Case{"1.005", 101},  // exactly half a piastre: up, not 100 from 100.49999…
           Case{"12.345", 1235},
           Case{"-1.005", -100},  // halves go up
           Case{"-1.006", -101},
           Case{"0.004", 0},
           Case{"1e2", 10000},
           Case{"12.5 EGP", 1250},
           Case{"92233720368547758.07", std::numeric_limits<int64_t>::max()},
           Case{"92233720368547758.08", std::nullopt},  // beyond what piastres hold: refused
           Case{"1e300", std::nullopt},
           Case{"99999999999999999999999", std::nullopt},
           Case{"1e-300", 0},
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
  EXPECT_EQ(clean_decimal("12,50"), "12.50");
  EXPECT_EQ(clean_decimal("1,234.5"), "1.2345");
  EXPECT_EQ(clean_decimal("1.2.3"), "1.23");
  EXPECT_EQ(clean_decimal("abc"), "");
  EXPECT_EQ(clean_decimal("١٢"), "");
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

TEST(MenuPriceField, EditsFollowThePriceRules) {
  const struct {
    const char* previous;
    const char* edited;
    const char* shown;
  } cases[] = {
      {"1", "1,", "1."},        {"1.5", "1.55", "1.55"}, {"1.55", "1.555", "1.55"}, {"1.5", "1.5.", "1.5"},
      {"", "-", ""},            {"", "1,5", "1.5"},      {"", "12 EGP", ""},        {"", "a1b2.3c", ""},
      {"7", "1.2.3", "7"},      {"5", "", ""},           {"6", "6o", "6"},          {"", "6o.5", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(price_field_edit(c.previous, c.edited), c.shown) << c.edited;
}

}  // namespace
}  // namespace palvo::app::menu
