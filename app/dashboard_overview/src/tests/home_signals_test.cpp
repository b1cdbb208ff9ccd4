// The margin watch's wording and headline, the setup nudge's test and the
// equal-height row's slots: pure functions over the real translator and
// formatter.
#include "home_layout.h"
#include "palvo/app/overview/home_data.h"
#include "palvo/testing/app/native_rules.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace palvo::app::overview {
namespace {

// Checks four pure helpers by feeding them fixed inputs and comparing what they return. Reason
// wording is tested end to end: JSON text is parsed into a signal's params, and a small English
// string table and an Egyptian formatter turn them into a sentence. The margin summary, nudge
// visibility and row slots need no translator, just plain values. Most checks are rows of a local
// table walked by one loop, so a new case is usually a new row. The one process-wide state touched
// is the numeric locale, which the wording test changes and puts back.
Json signals_parse(const char* text) {
  return palvo::json::parse(text).value();
}

// Holds just the keys the wording test needs. Its placeholders are spelled differently from the
// payload in places (marginPct here, margin_pct in the params), so the cases cover that mapping
// too.
Translator english() {
  StringTable en{
      {"insights.signals.reason.below_cost", "Below cost by {{margin}}"},
      {"insights.signals.reason.below_target", "Margin {{marginPct}}% under {{targetPct}}%"},
      {"insights.signals.reason.adaptive_note", "(bar {{pts}} pts)"},
      {"insights.signals.reason.cost_spike", "{{ingredient}} up {{pct}}%"},
      {"insights.signals.reason.price_candidate", "Try {{price}}"},
      {"insights.signals.reason.price_candidate_learned", "Try {{price}} for {{forecast}}"},
      {"insights.signals.reason.price_candidate_caution", "Lost {{delta}}"},
      {"insights.signals.reason.removal_candidate", "Consider removing"},
      {"insights.signals.reason.recipe_incomplete", "Recipe incomplete"},
  };
  return Translator(std::make_shared<const Strings>(std::map<std::string, StringTable>{{"en", en}}), "en");
}

TEST(HomeSignals, ReasonsAreWordedByKindFromTheirParams) {
  // Under a comma-decimal locale too: the process's own must not change how the service's text reads.
  const char* held = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the buffer behind the returned pointer.
  const std::string before = held ? held : "C";
  // Stops at the first locale that is installed. A failed setlocale returns null and changes
  // nothing, so with none installed the cases run under the locale already set.
  for (const char* comma : {"de_DE.UTF-8", "fr_FR.UTF-8", "ar_EG.UTF-8"})
    if (std::setlocale(LC_NUMERIC, comma)) break;
  // A destructor restores the locale because the ASSERT below can leave the test early, and the
  // tests that follow share this process.
  struct Restore {
    std::string name;
    ~Restore() { std::setlocale(LC_NUMERIC, name.c_str()); }
  } restore{before};
  const Translator t = english();
  const DashFormat f(app::testing::native_rules(), "en", "Africa/Cairo");
  const std::string money_250 = f.fmt_money(250);
  // The expected texts are built with the same formatter, so a wrong scale would cancel out on
  // both sides. This pins it independently: 250 must read as 2.50.
  ASSERT_NE(money_250.find("2.50"), std::string::npos) << money_250;  // piastres, not pounds
  struct Case {
    const char* kind;
    const char* params;
    // Rounding is to one decimal with halves going up: 12.25 gives 12.3. A zero adaptive_bar drops
    // the note, a numeric elasticity selects the forecast wording, and a forecast of -90 is shown
    // as zero. The expected minus is U+2212, not a hyphen; its literal is split because a hex
    // escape would otherwise swallow the digits after it.
    std::string expected;
  } cases[] = {
      {"below_cost", R"({"margin":250})", "Below cost by " + money_250},
      {"below_cost", R"({"margin":"250"})", "Below cost by " + money_250},  // numeric text is read
      {"below_cost", R"({})", "Below cost by " + f.fmt_money(0)},
      {"below_target", R"({"margin_pct":41.26,"target_pct":"60"})", "Margin 41.3% under 60%"},
      {"below_target", R"({"margin_pct":41,"target_pct":60,"adaptive_bar":2.44})", "Margin 41% under 60% (bar 2.4 pts)"},
      {"below_target", R"({"margin_pct":41,"target_pct":60,"adaptive_bar":0})", "Margin 41% under 60%"},
      {"cost_spike", R"({"ingredient":"Milk","pct":12.25})", "Milk up 12.3%"},
      {"cost_spike", R"({"pct":"lots"})", " up 0%"},
      // Signs, overflow and text a locale would read otherwise: numeric text
      // is plain decimal, whatever the process locale.
      {"cost_spike", R"({"pct":"12.5"})", " up 12.5%"},
      {"cost_spike", R"({"pct":" +12.5 "})", " up 12.5%"},
      {"cost_spike", R"({"pct":"-12.5"})", " up \xE2\x88\x92" "12.5%"},
      {"cost_spike", R"({"pct":"12,5"})", " up 0%"},
      {"cost_spike", R"({"pct":"1e999"})", " up 0%"},
      {"cost_spike", R"({"pct":"inf"})", " up 0%"},
      {"cost_spike", R"({"pct":"++1"})", " up 0%"},
      {"price_candidate", R"({"caution":true,"last_margin_per_day_delta":-250})", "Lost " + money_250},
      // Only the boolean true is cautious; a text "true" is not.
      {"price_candidate", R"({"caution":"true","suggested_price":250})", "Try " + money_250},
      {"price_candidate", R"({"elasticity":"high","suggested_price":250})", "Try " + money_250},
      {"price_candidate", R"({"elasticity":-1.2,"suggested_price":250,"expected_margin_per_day_delta":250})",
       "Try " + money_250 + " for " + money_250},
      {"price_candidate", R"({"elasticity":-1.2,"suggested_price":250,"expected_margin_per_day_delta":-90})",
       "Try " + money_250 + " for " + f.fmt_money(0)},
      {"removal_candidate", R"({})", "Consider removing"},
      {"recipe_incomplete", R"({"anything":1})", "Recipe incomplete"},
      {"seasonal_dip", R"({})", "seasonal_dip"},  // an unknown kind shows itself
  };
  for (const auto& c : cases) {
    Signal s{c.kind, "", signals_parse(c.params)};
    // Several rows share a kind, so the params are printed too, to tell which one failed.
    EXPECT_EQ(signal_reason(t, f, s), c.expected) << c.kind << " " << c.params;
  }
}

// Amounts are in minor units. With rows set, one item goes into the top list; otherwise the lists
// stay as default-constructed.
MarginWatch watch(int64_t revenue, int64_t known, int64_t prev, bool rows) {
  MarginWatch w;
  w.totals.revenue = revenue;
  w.totals.margin_known = known;
  w.totals.prev_margin_known = prev;
  if (rows)
    w.top.push_back(MarginLedgerRow{
        .item_name = "Latte", .margin = 100, .margin_pct = 60.0, .quantity_sold = 3, .size_label = "one_size"});
  return w;
}

TEST(HomeSignals, MarginSummaryIsEmptyOrCarriesItsChange) {
  EXPECT_TRUE(margin_summary(std::nullopt).empty);
  EXPECT_TRUE(margin_summary(watch(0, 0, 0, false)).empty);
  // Revenue without rows still shows the figures (with two empty lists).
  EXPECT_FALSE(margin_summary(watch(5000, 2000, 0, false)).empty);
  // Rows alone are enough as well, even with every total at zero.
  EXPECT_FALSE(margin_summary(watch(0, 0, 0, true)).empty);
  const MarginSummary none = margin_summary(watch(5000, 2000, 0, true));
  EXPECT_FALSE(none.change.has_value());  // no previous margin: no arrow
  EXPECT_TRUE(none.up);
  const MarginSummary down = margin_summary(watch(5000, 1500, 2000, true));
  ASSERT_TRUE(down.change.has_value());
  // The change is a fraction of the previous margin: (1500 - 2000) / 2000 = -0.25.
  EXPECT_DOUBLE_EQ(*down.change, -0.25);
  EXPECT_FALSE(down.up);
  const MarginSummary flat = margin_summary(watch(5000, 2000, 2000, true));
  EXPECT_DOUBLE_EQ(*flat.change, 0);
  // No change counts as up, as does having nothing to compare with.
  EXPECT_TRUE(flat.up);
}

TEST(HomeSignals, TheNudgeShowsOnlyWhileStepsRemainForAnEditor) {
  const SetupProgress half{4, 2}, done{4, 4}, empty{0, 0};
  struct Case {
    bool org, can_edit, dismissed;
    std::optional<SetupProgress> progress;
    // The first row meets every condition; each later row breaks exactly one of them, so a failure
    // points at the condition that was ignored.
    bool visible;
  } cases[] = {
      {true, true, false, half, true},          {false, true, false, half, false},
      {true, false, false, half, false},        {true, true, true, half, false},
      {true, true, false, done, false},         {true, true, false, empty, false},
      {true, true, false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nudge_visible(c.org, c.can_edit, c.dismissed, c.progress), c.visible)
        << c.org << c.can_edit << c.dismissed << (c.progress ? c.progress->done : -1);
  }
}

TEST(HomeSignals, EqualRowSharesTheWidthByFactorsFromTheStartEdge) {
  struct Case {
    std::vector<int> flex;
    double gap, width;
    size_t count;
    bool rtl;
    // Each slot is its left offset and width. The gap comes off before sharing: 1000 - 16 = 984,
    // split 2:1 into 656 and 328, with the second starting at 656 + 16 = 672. Right to left, the
    // first card sits at 1000 - 656 = 344 and the second at 0. Factors beyond count are ignored,
    // so a lone card loses no width to a gap.
    std::vector<EqualSlot> expected;
  } cases[] = {
      {{2, 1}, 16, 1000, 2, false, {{0, 656}, {672, 328}}},
      {{2, 1}, 16, 1000, 2, true, {{344, 656}, {0, 328}}},
      {{1, 1}, 16, 616, 2, false, {{0, 300}, {316, 300}}},
      {{1, 1}, 16, 616, 1, false, {{0, 616}}},  // one card: the whole width
      {{2, 1}, 16, 1000, 0, false, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(equal_row_slots(c.flex, c.gap, c.width, c.count, c.rtl), c.expected) << c.width << " rtl " << c.rtl;
  }
}

}  // namespace
}  // namespace palvo::app::overview
