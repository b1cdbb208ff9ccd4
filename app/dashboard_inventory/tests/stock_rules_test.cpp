// The stock screens' number rules: counts and costs read from decimal text.
#include "shared/stock_rules.h"

#include "palvo/testing/app/native_rules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace palvo::app::inventory {
namespace {

// A count reads the number its text starts with, as a pasted "12kg" is 12,
// a sign and an exponent too; a text that does not start with one is
// invalid, as is one whose start alone reads where a digit follows it ("1a2"
// is not 1, "3.5.1" not 3.5) or a comma would stop it ("2,75"), and a count
// below zero is marked as such (the service holds no stock below zero for a
// count).
TEST(StockRules, CountsReadTheNumberTheirTextStartsWith) {
  const struct {
    const char* text;
    std::optional<double> value;
    bool invalid, negative;
  } cases[] = {
      {"12", 12, false, false},          {" 7.50 ", 7.5, false, false}, {"-2", -2, false, true},
      {".5", 0.5, false, false},         {"5.", 5, false, false},       {"+4", 4, false, false},
      {"1e3", 1000, false, false},       {"12kg", 12, false, false},    {"2e", 2, false, false},
      {"-0", -0.0, false, false},
      {"3.5.1", std::nullopt, true, false}, {"1a2", std::nullopt, true, false},
      {"2,75", std::nullopt, true, false},  {"1,234", std::nullopt, true, false},
      {"", std::nullopt, false, false},  {"   ", std::nullopt, false, false},
      {"-", std::nullopt, true, false},  {".", std::nullopt, true, false}, {"abc", std::nullopt, true, false},
      {"1e999", std::nullopt, true, false},
      {"\xd9\xa3\xd9\xab\xd9\xa5", 3.5, false, false},        // Arabic-Indic digits and separator
      {"\xe2\x88\x92" "5", -5, false, true},                   // the minus sign U+2212
      {"100000001", std::nullopt, true, false},                 // beyond what a stored quantity holds
  };
  for (const auto& c : cases) {
    const CountText t = read_count(c.text);
    EXPECT_EQ(t.value, c.value) << c.text;
    EXPECT_EQ(t.invalid, c.invalid) << c.text;
    EXPECT_EQ(t.negative, c.negative) << c.text;
    EXPECT_EQ(t.usable(), !c.invalid && !c.negative) << c.text;
  }
}

// A delivery or waste quantity is a plain decimal: no unit after it, no exponent.
TEST(StockRules, QuantitiesReadOnlyPlainDecimals) {
  const struct {
    const char* text;
    std::optional<double> value;
    bool invalid, negative;
  } cases[] = {
      {"4", 4, false, false}, {"-4", -4, false, true}, {"12kg", std::nullopt, true, false},
      {"1e3", std::nullopt, true, false}, {"", std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    const CountText t = read_quantity(c.text);
    EXPECT_EQ(t.value, c.value) << c.text;
    EXPECT_EQ(t.invalid, c.invalid) << c.text;
    EXPECT_EQ(t.negative, c.negative) << c.text;
  }
}

// A count that came from the service goes back into its input as the
// shortest text, never in exponent form, and reads back as the same value.
TEST(StockRules, SmallCountsWrittenPlainly) {
  for (const double v : {0.000001, 1e-7, 0.25, 12.0, 1234.5}) {
    const std::string t = number_text(v);
    EXPECT_EQ(t.find('e'), std::string::npos) << t;
    EXPECT_EQ(parse_count(t), v) << t;
  }
  EXPECT_EQ(number_text(0.000001), "0.000001");
}

TEST(StockRules, CostsInPoundsBecomePiastres) {
  EXPECT_EQ(pounds_to_piastres("12.5"), 1250);
  EXPECT_EQ(pounds_to_piastres("3.14159"), 314.16);
  EXPECT_EQ(pounds_to_piastres(""), std::nullopt);
  EXPECT_EQ(pounds_to_piastres("1.2.3"), std::nullopt);
  EXPECT_EQ(pounds_to_piastres("12,5"), std::nullopt);
  EXPECT_EQ(pounds_to_piastres("1,250"), 125000);
  // Past a field's largest (100,000,000) or a double's, and what is no decimal: none.
  for (const char* big : {"100000001", "9000000000000000000", "100000000000000000000", "1e300", "1e999", "NaN"})
    EXPECT_EQ(pounds_to_piastres(big), std::nullopt) << big;
  EXPECT_EQ(pounds_to_piastres("100000000"), 10000000000.0);
  EXPECT_EQ(cost_text(1250), "12.5");
  EXPECT_EQ(cost_text(1200), "12");
  EXPECT_EQ(cost_text(std::nullopt), "");
  EXPECT_EQ(number_text(0.25), "0.25");
  EXPECT_EQ(number_text(-3.0), "-3");
}

// A typed minus is kept: a negative cost goes to the service, which decides.
TEST(StockRules, CostsReadFromEitherScript) {
  EXPECT_EQ(pounds_to_piastres("\xd9\xa3\xd9\xab\xd9\xa5"), 350);  // three and five, Arabic-Indic
  EXPECT_EQ(pounds_to_piastres("  "), std::nullopt);
  EXPECT_EQ(pounds_to_piastres("12a"), std::nullopt);
  EXPECT_EQ(pounds_to_piastres("\xe2\x88\x92" "2"), -200);
  EXPECT_EQ(pounds_to_piastres("-3"), -300);
  EXPECT_EQ(pounds_to_piastres("-3.14159"), -314.16);  // halves away from zero
}

TEST(StockRules, QuantitiesWithUnitsAndUnitCosts) {
  const DashFormat en(app::testing::native_rules(), "en", "UTC", "EGP");
  const DashFormat ar(app::testing::native_rules(), "ar", "UTC", "EGP");
  const std::string minus = "\xe2\x88\x92";
  struct Case {
    double q;
    std::string unit, want;
  };
  for (const auto& c : std::vector<Case>{{2.5, "l", "2.5 L"},
                                         {5680, "g", "5,680 g"},
                                         {3, "", "3"},
                                         {1.25, "box", "1.25 box"},
                                         {-0.5, "kg", minus + "0.5 kg"}})
    EXPECT_EQ(qty_with_unit(en, c.q, c.unit), c.want) << c.q << c.unit;
  // Arabic keeps its own digits; its minus too becomes U+2212, with no hyphen left.
  const std::string neg = qty_with_unit(ar, -2, "kg");
  EXPECT_NE(neg.find(minus), std::string::npos) << neg;
  EXPECT_EQ(neg.find('-'), std::string::npos) << neg;
  // A unit cost shows the places it needs, two to six: no tail of zeros.
  for (const auto& [piastres, shown] : std::vector<std::pair<double, std::string>>{
           {1234.5, "12.345"}, {14030, "140.30"}, {-50, minus + "0.50"}, {0.0125, "0.000125"}, {0.00001, "0.00"}})
    EXPECT_EQ(format_unit_cost(en, piastres), shown) << piastres;
}

TEST(StockRules, BelowZeroAndCodedLabels) {
  EXPECT_TRUE(is_below_zero(-0.001));
  for (double v : {0.0, -0.0, 1.0, -HUGE_VAL, HUGE_VAL, std::nan("")}) EXPECT_FALSE(is_below_zero(v)) << v;
  const auto text = [](const std::string& key) {
    return key == "inventory.purchasing.statuses.draft" ? std::string("Draft") : key;
  };
  EXPECT_EQ(coded_label(text, "inventory.purchasing.statuses.", "draft"), "Draft");
  EXPECT_EQ(coded_label(text, "inventory.purchasing.statuses.", "closed"), "closed");
}

TEST(StockRules, VarianceFlagsAtTheThreshold) {
  EXPECT_TRUE(variance_flagged(20, 18, 10));
  EXPECT_FALSE(variance_flagged(20, 18.1, 10));
  EXPECT_FALSE(variance_flagged(0, 0, 10));
  EXPECT_FALSE(variance_flagged(0, 0.0004, 10));
  EXPECT_TRUE(variance_flagged(0, 0.0005, 10));
}

TEST(StockRules, IngredientFiltersNeedABranch) {
  std::vector<api::OrgIngredient> rows(3);
  rows[0].id = "a";
  rows[1].id = "b";
  rows[2].id = "c";
  std::vector<api::BranchStockRow> stock(2);
  stock[0].org_ingredient_id = "a";
  stock[0].below_par = true;  // low and never counted
  stock[1].org_ingredient_id = "b";
  stock[1].last_counted_at = api::DateTime{};
  const auto map = stock_by_ingredient(stock);
  auto ids = [](const std::vector<api::OrgIngredient>& v) {
    std::string s;
    for (const auto& r : v) s += r.id;
    return s;
  };
  EXPECT_EQ(ids(filter_ingredients(rows, map, IngredientFilter::low, true)), "a");
  EXPECT_EQ(ids(filter_ingredients(rows, map, IngredientFilter::uncounted, true)), "ac");
  EXPECT_EQ(ids(filter_ingredients(rows, map, IngredientFilter::low, false)), "abc");
  EXPECT_EQ(stock_status(&map.at("a")), StockStatus::never_counted);
  EXPECT_EQ(stock_status(nullptr), StockStatus::never_counted);
}

api::DateTime at_ms(int64_t ms) { return api::DateTime{std::chrono::milliseconds(ms)}; }

TEST(StockRules, WasteSourceAndLateReceipts) {
  const struct {
    std::optional<std::string> type, source;
    const char* expected;
  } sources[] = {{"refund", "order", "order"}, {"refund", "kiosk", "refund"}, {std::nullopt, std::nullopt, "dashboard"},
                 {"order", std::nullopt, "order"}, {"waste", std::nullopt, "dashboard"}, {"pos", "pos", "pos"}};
  for (const auto& c : sources) EXPECT_EQ(waste_source(c.type, c.source), c.expected) << c.type.value_or("-");

  const int64_t t = 1'700'000'000'000;
  EXPECT_FALSE(waste_received_late(at_ms(t + 999'999), std::nullopt, std::nullopt));  // no occurred time
  EXPECT_FALSE(waste_received_late(at_ms(t), at_ms(t), at_ms(t + 300'000)));            // exactly five minutes
  EXPECT_EQ(waste_received_late(at_ms(t), at_ms(t), at_ms(t + 300'001)), at_ms(t + 300'001));
  EXPECT_EQ(waste_received_late(at_ms(t), at_ms(t + 300'001), at_ms(t)), at_ms(t));  // either way
  // Without a received time the created time stands in.
  EXPECT_EQ(waste_received_late(at_ms(t + 600'000), at_ms(t), std::nullopt), at_ms(t + 600'000));
  EXPECT_FALSE(waste_received_late(at_ms(t + 240'000), at_ms(t), std::nullopt));
}

TEST(StockRules, CountsDueAfterAFortnight) {
  const int64_t now = 1'700'000'000'000, fortnight = 14LL * 24 * 3600 * 1000;
  EXPECT_EQ(counts_due({}, at_ms(now)), 0);
  EXPECT_EQ(counts_due({std::nullopt}, at_ms(now)), 1);
  EXPECT_EQ(counts_due({at_ms(now - fortnight)}, at_ms(now)), 0);
  EXPECT_EQ(counts_due({at_ms(now - fortnight - 1)}, at_ms(now)), 1);
  EXPECT_EQ(counts_due({at_ms(now), at_ms(now - fortnight - 1), std::nullopt}, at_ms(now)), 2);
}

TEST(StockRules, TodaysFiguresFromTheReads) {
  // First run: no finalized stocktake, also none at all.
  api::Stocktake open, cancelled, done;
  open.status = "in_progress";
  cancelled.status = "cancelled";
  done.status = "finalized";
  EXPECT_TRUE(needs_first_count({}));
  EXPECT_TRUE(needs_first_count({open, cancelled}));
  EXPECT_FALSE(needs_first_count({open, done}));

  std::vector<api::PurchaseOrder> orders(5);
  const char* statuses[] = {"draft", "ordered", "received", "partially_received", "cancelled"};
  for (size_t i = 0; i < orders.size(); ++i) {
    orders[i].id = std::to_string(i);
    orders[i].status = statuses[i];
  }
  const auto arriving = arriving_orders(orders);
  ASSERT_EQ(arriving.size(), 2u);
  EXPECT_EQ(arriving[0].id, "1");
  EXPECT_EQ(arriving[1].id, "3");

  // A movement created exactly at the start of the day is today's; a millisecond earlier is not.
  std::vector<api::StockMovement> moves(2);
  moves[0].id = "before";
  moves[0].created_at = at_ms(999);
  moves[1].id = "at";
  moves[1].created_at = at_ms(1000);
  const auto today = waste_since(moves, at_ms(1000));
  ASSERT_EQ(today.size(), 1u);
  EXPECT_EQ(today[0].id, "at");

  EXPECT_TRUE(low_critical(0));
  EXPECT_TRUE(low_critical(-1));
  EXPECT_FALSE(low_critical(0.5));
  EXPECT_FALSE(low_critical(std::nan("")));
  EXPECT_EQ(reorder_quantity(2.1), 3);
  EXPECT_EQ(reorder_quantity(0), 1);
  EXPECT_EQ(reorder_quantity(-4), 1);
  EXPECT_EQ(reorder_quantity(7), 7);

  EXPECT_EQ(short_order_id("abcdefghij"), "#abcde");
  EXPECT_EQ(short_order_id("0123456789abcdef0123456789abcdef0123"), "#01234567");
}

TEST(StockRules, WasteTotalsByReason) {
  const auto row = [](const char* reason, std::optional<int64_t> value) {
    api::WasteReportRow r;
    r.reason = reason;
    r.waste_value = value;
    return r;
  };
  // Equal totals keep the order first met; a reason without values shows none and counts 0.
  const auto totals = waste_by_reason({row("spoiled", 500), row("theft", std::nullopt), row("expired", 300),
                                       row("damaged", 800), row("expired", 200)});
  ASSERT_EQ(totals.size(), 4u);
  EXPECT_EQ(totals[0].reason, "damaged");
  EXPECT_EQ(totals[1].reason, "spoiled");
  EXPECT_EQ(totals[2].reason, "expired");
  EXPECT_EQ(totals[2].value, 500);
  EXPECT_EQ(totals[3].reason, "theft");
  EXPECT_FALSE(totals[3].has_value);
  EXPECT_EQ(waste_total({row("a", 5), row("b", std::nullopt), row("c", 7)}), 12);
}

TEST(StockRules, TodaysBoundsInTheZone) {
  const auto rules = app::testing::native_rules();
  // 15 March 2026, 10:00 UTC: Cairo is two hours ahead, so the day began at 22:00 UTC the day before.
  const int64_t now = 1773568800000;
  const auto cairo = today_bounds(*rules, "Africa/Cairo", now);
  ASSERT_TRUE(cairo);
  EXPECT_EQ(cairo->first, 1773525600000);            // 2026-03-14T22:00:00.000Z
  EXPECT_EQ(cairo->second, 1773611999999);           // 2026-03-15T21:59:59.999Z
  EXPECT_EQ(today_bounds(*rules, "Nowhere/Atlantis", now), cairo);  // an unknown zone is Cairo's day
  // Another instant of the same local day gives the same bounds (and so the same orders key).
  EXPECT_EQ(today_bounds(*rules, "Africa/Cairo", cairo->first), cairo);
  EXPECT_EQ(today_bounds(*rules, "Africa/Cairo", cairo->second), cairo);
  const auto utc = today_bounds(*rules, "UTC", now);
  ASSERT_TRUE(utc);
  EXPECT_EQ(utc->first, 1773532800000);
}

}  // namespace
}  // namespace palvo::app::inventory
