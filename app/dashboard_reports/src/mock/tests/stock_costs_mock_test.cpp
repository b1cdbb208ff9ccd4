// The stock cost pages' demo routes: the stock valuation, the supplier spend
// and the rising material costs, through the server, for a branch, every
// branch and the organisation.
#include "palvo/app/mock/seed_ids.h"

#include "reports_demo_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace palvo::app::mock {
namespace {

using Query = std::vector<std::pair<std::string, std::string>>;
// Takes the branch position in a path when a report should cover the whole organisation. Supplier
// spend must then answer with the same bytes as the organisation route.
const std::string kEveryBranch = "00000000-0000-0000-0000-000000000000";

class StockCosts : public testing::ReportsDemoTest {
 protected:
  // The window ends at the mock database's clock, not the machine's, so seeded deliveries stay
  // inside it whenever the tests run. It is worked out at each call, so a call after a repeated
  // SetUp() reads the clock as it stands then.
  Query month() const {
    return {{"from", iso(db->clock.now - std::chrono::hours(24 * 30))}, {"to", iso(db->clock.now)}};
  }
};

// A missing member and one that is no integer both give -1. Costs, spends and counts are expected
// to be zero or more, so -1 marks a bad row, but an upper-bound check alone would let it through.
int64_t num(const Json& row, const char* key) {
  const Json* v = row.find(key);
  return v == nullptr ? -1 : v->as_i64().value_or(-1);
}

// Recomputes the two totals from the rows for each scope. A row either has a value and adds to the
// sum, or has none and adds to the unknown count; it is never summed as a zero.
TEST_F(StockCosts, TheValuationSumsKnownValuesAndCountsThoseWithoutACost) {
  const std::string org = SeedIds::cafe_org();
  const std::string first = SeedIds::cafe_branches().front();
  const std::string second = SeedIds::cafe_branches()[1];
  struct Case {
    std::string name, path;
    bool archived;  // the archived ingredient only the first branch holds
  };
  const std::vector<Case> cases = {
      {"every branch", "/reports/branches/" + kEveryBranch + "/inventory-valuation", true},
      {"the organisation", "/reports/orgs/" + org + "/inventory-valuation", true},
      {"the first branch", "/reports/branches/" + first + "/inventory-valuation", true},
      {"the second branch", "/reports/branches/" + second + "/inventory-valuation", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json v = ok(c.path);
    // Repeats the fixture's set-up by hand, so the second answer is computed afresh. The first was
    // kept in v beforehand and is the one the rest of the loop examines.
    SetUp();
    EXPECT_EQ(json::write(v), json::write(ok(c.path))) << "the same from run to run";
    int64_t total = 0, unknown = 0;
    bool archived = false;
    // Starts empty, which sorts before any name, so the first row passes. Equal neighbours pass
    // too, and the comparison is by bytes, so capitals sort before small letters.
    std::string last;
    for (const Json& row : v.find("items")->items()) {
      const std::string name = row.find("ingredient_name")->text();
      EXPECT_LE(last, name) << "ordered by name";
      last = name;
      if (row.find("value") == nullptr) {
        ++unknown;
        // Value and unit cost must be missing together: a cost without a value would mean the row
        // could have been counted in the total.
        EXPECT_EQ(row.find("cost_per_unit"), nullptr);
      } else {
        total += num(row, "value");
        // Each row is rounded by itself, halves away from zero: a cost of 25 with 2.5 on hand is
        // 62.5 and gives 63. The total is therefore the sum of rounded rows; two such rows make
        // 126, not 125.
        EXPECT_EQ(num(row, "value"),
                  std::llround(static_cast<double>(num(row, "cost_per_unit")) * row.find("on_hand")->as_double().value()));
      }
      archived = archived || name == "Hazelnut syrup";
    }
    // The archived ingredient accounts for the difference of one row: 19 where the first branch is
    // in scope, 18 for the second branch alone.
    EXPECT_EQ(v.find("items")->items().size(), c.archived ? 19u : 18u);
    EXPECT_EQ(archived, c.archived);
    EXPECT_EQ(num(v, "total_value"), total);
    EXPECT_EQ(num(v, "unknown_cost_count"), unknown);
    EXPECT_EQ(unknown, 1) << "chai has no price yet";
  }
  // Another organisation's valuation is refused; the demo's second organisation holds nothing.
  EXPECT_EQ(call("/reports/orgs/" + SeedIds::bakehouse_org() + "/inventory-valuation").status, 403);
}

TEST_F(StockCosts, SupplierSpendIsLargestFirstAndFollowsTheBranchesAndPeriod) {
  const Json all = ok("/reports/branches/" + kEveryBranch + "/supplier-spend", month());
  const Json org = ok("/reports/orgs/" + SeedIds::cafe_org() + "/supplier-spend", month());
  EXPECT_EQ(json::write(all), json::write(org));
  ASSERT_GE(all.items().size(), 6u);
  // The highest possible start lets the first row pass the descending check, whatever its spend.
  int64_t last = INT64_MAX, total_all = 0;
  for (const Json& row : all.items()) {
    EXPECT_LE(num(row, "total_spend"), last);
    last = num(row, "total_spend");
    // Adds the spend just stored in last, so this line has to stay below that assignment; above
    // it, the sum would begin with INT64_MAX.
    total_all += last;
    EXPECT_GT(num(row, "orders"), 0);
    EXPECT_FALSE(row.find("supplier_id")->text().empty());
  }
  int64_t total_one = 0;
  const Json one = ok("/reports/branches/" + SeedIds::zamalek() + "/supplier-spend", month());
  for (const Json& row : one.items()) total_one += num(row, "total_spend");
  // Needed beside the next check, since an empty answer would also be less than the total. The
  // strict comparison there requires another branch to have spend in the same window.
  EXPECT_GT(total_one, 0);
  EXPECT_LT(total_one, total_all);
  // A period before the deliveries has no spend.
  const Json before = ok("/reports/orgs/" + SeedIds::cafe_org() + "/supplier-spend",
                         {{"from", "2025-01-01T00:00:00Z"}, {"to", "2025-02-01T00:00:00Z"}});
  EXPECT_TRUE(before.items().empty());
  // A manager of one branch: that branch's spend, not another's; the organisation form keeps to its branch.
  EXPECT_EQ(call("/reports/branches/" + SeedIds::maadi() + "/supplier-spend", month(), Persona::manager).status, 403);
  // The manager asks by organisation yet must get the bytes of the Zamalek answer, so the
  // narrowing comes from the persona and not from the path.
  const Json pinned = ok("/reports/orgs/" + SeedIds::cafe_org() + "/supplier-spend", month(), Persona::manager);
  const Json own = ok("/reports/branches/" + SeedIds::zamalek() + "/supplier-spend", month(), Persona::manager);
  EXPECT_EQ(json::write(pinned), json::write(own));
}

TEST_F(StockCosts, TheCostTrendListsRunsOfMoreThanTwoRisesWithACheaperOfferOnlyWhenCheaper) {
  const Json trend = ok("/reports/orgs/" + SeedIds::cafe_org() + "/material-cost-trend", month());
  SetUp();
  EXPECT_EQ(json::write(trend), json::write(ok("/reports/orgs/" + SeedIds::cafe_org() + "/material-cost-trend", month())));
  ASSERT_GE(trend.items().size(), 2u);
  // A ceiling far above any rise the seed is expected to hold, so the first row passes the
  // descending check.
  double last = 1e9;
  bool offered = false;
  std::vector<std::string> names;
  for (const Json& row : trend.items()) {
    names.push_back(row.find("ingredient_name")->text());
    const double pct = row.find("pct_increase")->as_double().value();
    EXPECT_LE(pct, last) << "largest rise first";
    last = pct;
    EXPECT_GT(num(row, "streak_length"), 2);
    const double base = static_cast<double>(num(row, "base_cost"));
    // The percentage is kept to one decimal by rounding tenths: from 300 to 400 is 333.33 tenths,
    // rounded to 333, which gives 33.3. Both costs are turned into doubles first, or the division
    // would drop the fraction.
    EXPECT_DOUBLE_EQ(pct, std::round((static_cast<double>(num(row, "current_cost")) - base) / base * 1000) / 10);
    // The offer is optional, and its cost and supplier name come together. The flag makes sure at
    // least one row went through these checks, which would otherwise pass unnoticed if no row had
    // an offer.
    if (row.find("cheaper_cost") != nullptr) {
      offered = true;
      EXPECT_LT(num(row, "cheaper_cost"), num(row, "current_cost"));
      EXPECT_NE(row.find("cheaper_supplier_name"), nullptr);
    }
  }
  EXPECT_TRUE(offered);
  // The rises behind the ledger's cost spikes are among them.
  EXPECT_NE(std::find(names.begin(), names.end(), "Whole milk"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Avocados"), names.end());
  // Two rises are not a trend: the matcha's two steps never show.
  EXPECT_EQ(std::find(names.begin(), names.end(), "Matcha powder"), names.end());
  // Each ingredient goes by the report seed's own id.
  for (const Json& row : trend.items()) {
    const std::string name = row.find("ingredient_name")->text();
    const std::string key = name == "Whole milk" ? "whole_milk" : name == "Avocados" ? "avocados" : "";
    // Other ingredients leave the key empty and are skipped; the two named ones must carry the id
    // derived from their seed key.
    if (!key.empty()) {
      EXPECT_EQ(row.find("org_ingredient_id")->text(), mock_uuid("reports:ingredient:" + key)) << name;
    }
  }
}

// The organisation forms read the persona's own organisation only; the
// platform persona reads any (the second organisation has no deliveries).
TEST_F(StockCosts, AnotherOrganisationsFiguresAreNotYours) {
  const std::string other = SeedIds::bakehouse_org();
  for (const char* what : {"/supplier-spend", "/material-cost-trend", "/inventory-valuation"}) {
    SCOPED_TRACE(what);
    const MockResponse refused = call("/reports/orgs/" + other + what, month());
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.body, R"({"error":"Forbidden: Not your org"})");
    EXPECT_EQ(call("/reports/orgs/" + other + what, month(), Persona::platform).status, 200);
  }
  // An empty list with status 200 shows that the platform persona was let in and found nothing,
  // which differs from the 403 above.
  EXPECT_TRUE(ok("/reports/orgs/" + other + "/supplier-spend", month(), Persona::platform).items().empty());
}

TEST_F(StockCosts, TheCatalogueNamesEachIngredientsCategory) {
  const Json catalogue = ok("/inventory/orgs/" + SeedIds::cafe_org() + "/catalog");
  ASSERT_EQ(catalogue.items().size(), 18u);
  for (const Json& row : catalogue.items()) {
    EXPECT_FALSE(row.find("category_name")->text().empty());
    EXPECT_EQ(row.find("org_id")->text(), SeedIds::cafe_org());
  }
  // Every valuation row but the archived one is in the catalogue.
  int outside = 0;
  const Json valuation = ok("/reports/orgs/" + SeedIds::cafe_org() + "/inventory-valuation");
  for (const Json& v : valuation.find("items")->items()) {
    bool found = false;
    for (const Json& c : catalogue.items()) found = found || c.find("id")->text() == v.find("org_ingredient_id")->text();
    // Rows are matched by ingredient id, not by name. With 19 valuation rows and one outside, the
    // other 18 must each find an entry in the catalogue.
    outside += found ? 0 : 1;
  }
  EXPECT_EQ(outside, 1);
}

}  // namespace
}  // namespace palvo::app::mock
