// The stock reports' demo: the seeded losses grouped by reason and ingredient,
// consumption from daily use and waste over the selling days, the purchase
// lead time per supplier, the low-stock list, and the routes' scopes.
#include "palvo/app/mock/seed_ids.h"

#include "reports_demo_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace palvo::app::mock {
namespace {

using Query = std::vector<std::pair<std::string, std::string>>;
const std::string kAllBranchesId = "00000000-0000-0000-0000-000000000000";

class InventoryLoss : public testing::ReportsDemoTest {
};

double dbl(const Json& row, const char* key) { return row.find(key) ? row.find(key)->as_double().value_or(-1) : -1; }

const Instant kNow = MockClock::default_now();
std::optional<Instant> days_ago(int n) { return kNow - std::chrono::hours(24 * n); }

TEST(InventoryLossReports, GroupedLargestFirstWithValuesFromTheUnroundedTotal) {
  const auto& all = SeedIds::cafe_branches();
  for (const bool waste : {true, false}) {
    const Json rows = waste ? inventory_waste_report(kNow, all, std::nullopt, std::nullopt)
                            : inventory_shrinkage_report(kNow, all, std::nullopt, std::nullopt);
    const char* qty = waste ? "waste_qty" : "shrinkage_qty";
    ASSERT_FALSE(rows.items().empty());
    double last = 1e18;
    std::set<std::pair<std::string, std::string>> keys;
    bool unexplained = false, no_value = false;
    for (const Json& r : rows.items()) {
      EXPECT_LE(dbl(r, qty), last) << "largest first";
      last = dbl(r, qty);
      EXPECT_TRUE(keys.insert({*text_of(r, "reason"), *text_of(r, "org_ingredient_id")}).second) << "one row a group";
      unexplained |= text_of(r, "reason") == "unexplained";
      if (text_of(r, "ingredient_name") == "Chai concentrate") {
        no_value = true;
        EXPECT_EQ(r.find(waste ? "waste_value" : "shrinkage_value"), nullptr) << "chai has no price";
      }
    }
    EXPECT_EQ(unexplained, !waste) << "count losses without a reason";
    EXPECT_TRUE(no_value);
  }
  // A period that holds no loss: no rows, and consumption is daily use alone.
  const auto from = kNow + std::chrono::hours(1), to = kNow + std::chrono::hours(2);
  EXPECT_TRUE(inventory_waste_report(kNow, all, from, to).items().empty());
  EXPECT_TRUE(inventory_shrinkage_report(kNow, all, from, to).items().empty());
}

TEST(InventoryLossReports, SellingDaysAreCutToTheLastThirty) {
  EXPECT_DOUBLE_EQ(inventory_selling_days(kNow, std::nullopt, std::nullopt), 30.0);
  EXPECT_DOUBLE_EQ(inventory_selling_days(kNow, days_ago(90), std::nullopt), 30.0);
  EXPECT_DOUBLE_EQ(inventory_selling_days(kNow, days_ago(2), kNow + std::chrono::hours(48)), 2.0);
  EXPECT_DOUBLE_EQ(inventory_selling_days(kNow, days_ago(2) , kNow - std::chrono::hours(36)), 0.5);
  EXPECT_DOUBLE_EQ(inventory_selling_days(kNow, std::nullopt, days_ago(40)), 0.0);
  // Without selling days only the waste inside the period counts.
  const Json only_waste = inventory_consumption(kNow, SeedIds::cafe_branches(), days_ago(60), days_ago(40));
  EXPECT_TRUE(only_waste.items().empty());
  // One day at one branch of scale 1 would be its daily use; the seed's Maadi is 63/69.25.
  const auto one = std::vector<std::string>{SeedIds::maadi()};
  const Json day = inventory_consumption(kNow, one, kNow - std::chrono::hours(24), kNow);
  for (const Json& r : day.items()) {
    if (text_of(r, "ingredient_name") == "Whole milk") {
      EXPECT_GE(dbl(r, "consumed_qty"), 22.0 * 63 / 69.25 - 0.01);
      EXPECT_EQ(r.find("consumed_value")->as_i64().value_or(0),
                std::llround(dbl(r, "consumed_qty") * 4300));  // from the rounded quantity
    }
  }
}

TEST(InventoryLossReports, LeadTimeAndLowStock) {
  const Json all = inventory_po_lead_time(kNow, SeedIds::cafe_branches(), std::nullopt, std::nullopt);
  EXPECT_EQ(all.find("from"), nullptr);
  const auto& suppliers = all.find("by_supplier")->items();
  ASSERT_EQ(suppliers.size(), 6u);  // the two alternative suppliers deliver nothing
  double last = 1e18;
  for (const Json& s : suppliers) {
    EXPECT_LE(dbl(s, "avg_lead_time_days"), last);
    last = dbl(s, "avg_lead_time_days");
  }
  EXPECT_EQ(text_of(suppliers.front(), "supplier_name"), "Wrap Works Packaging");  // five days' lead
  const Json none = inventory_po_lead_time(kNow, {}, days_ago(10), kNow);
  EXPECT_TRUE(none.find("by_supplier")->items().empty());
  EXPECT_EQ(dbl(none, "overall_avg_days"), 0.0);
  EXPECT_NE(none.find("from"), nullptr);
}

TEST_F(InventoryLoss, LowStockListsWhatIsAtOrUnderItsReorderPoint) {
  const Json all = ok("/reports/orgs/" + SeedIds::cafe_org() + "/low-stock");
  ASSERT_FALSE(all.items().empty());
  bool oat = false, strawberries = false;
  std::string last;
  for (const Json& r : all.items()) {
    EXPECT_LE(dbl(r, "on_hand"), dbl(r, "par_min"));
    EXPECT_NEAR(dbl(r, "suggested_qty"), std::max(0.0, dbl(r, "par_max") - dbl(r, "on_hand")), 0.051);
    EXPECT_NE(r.find("supplier_name"), nullptr);
    const std::string key = *text_of(r, "branch_name") + "\n" + *text_of(r, "ingredient_name");
    EXPECT_LE(last, key) << "by branch, then ingredient";
    last = key;
    if (text_of(r, "ingredient_name") == "Oat milk" && text_of(r, "branch_id") == SeedIds::maadi()) {
      oat = true;
      EXPECT_GT(dbl(r, "suggested_qty"), dbl(r, "par_max"));  // stock below zero
    }
    strawberries |= text_of(r, "ingredient_name") == "Strawberries" && text_of(r, "branch_id") == SeedIds::zamalek();
  }
  EXPECT_TRUE(oat);
  EXPECT_TRUE(strawberries);
  const Json maadi = ok("/reports/branches/" + SeedIds::maadi() + "/low-stock");
  for (const Json& r : maadi.items()) EXPECT_EQ(text_of(r, "branch_id"), SeedIds::maadi());
}

// Consumption read from the stock area's movements is valued at each
// movement's exact unit cost, as the waste is: ice at a tenth of a piastre a
// gram is worth something, and two sales of 231 g at 0.4 piastres make 184.8.
TEST_F(InventoryLoss, RecordedConsumptionIsValuedAtTheExactUnitCost) {
  const auto sale = [&](const char* id, const char* ingredient, double quantity, int64_t whole, double exact) {
    Json m = Json::object();
    m.add("id", id);
    m.add("branch_id", SeedIds::zamalek());
    m.add("org_ingredient_id", ingredient);
    m.add("ingredient_name", ingredient);
    m.add("unit", "g");
    m.add("movement_type", "sale");
    m.add("quantity", -quantity);
    m.add("unit_cost", whole);
    m.add("unit_cost_exact", exact);
    m.add("created_at", iso(*days_ago(1)));
    db->table("stock_movements").insert(m);
  };
  sale("m1", "ice", 9000, 0, 0.1);
  sale("m2", "blend", 231, 0, 0.4);
  sale("m3", "blend", 231, 0, 0.4);
  const Json rows = ok("/reports/branches/" + SeedIds::zamalek() + "/consumption",
                       {{"from", iso(*days_ago(2))}, {"to", iso(kNow)}});
  std::map<std::string, int64_t> value;
  for (const Json& r : rows.items()) value[text_of(r, "ingredient_name").value_or("")] = int_of(r, "consumed_value");
  EXPECT_EQ(value["ice"], 900);
  EXPECT_EQ(value["blend"], 185);  // 184.8 over both sales, not 0 from the whole-piastre cost
}

TEST_F(InventoryLoss, RoutesScopeByBranchOrganisationAndPersona) {
  const Query month = {{"from", iso(*days_ago(30))}, {"to", iso(kNow)}};
  for (const char* report : {"consumption", "shrinkage", "waste-report", "low-stock"}) {
    const Json whole = ok("/reports/orgs/" + SeedIds::cafe_org() + "/" + report, month);
    const Json every = ok("/reports/branches/" + kAllBranchesId + "/" + report, month);
    EXPECT_EQ(json::write(whole), json::write(every)) << report;
    // A pinned manager sees only their branch through the all-branches id.
    const MockResponse pinned = call("/reports/branches/" + kAllBranchesId + "/" + std::string(report), month, Persona::manager);
    if (pinned.status == 200) {
      EXPECT_EQ(json::write(json::parse(pinned.body).value()),
                json::write(ok("/reports/branches/" + SeedIds::zamalek() + "/" + report, month)))
          << report;
    }
    // The organisation's report is the whole organisation's, for a pinned manager too.
    const MockResponse org_pinned = call("/reports/orgs/" + SeedIds::cafe_org() + "/" + std::string(report), month, Persona::manager);
    ASSERT_EQ(org_pinned.status, 200) << report;
    EXPECT_EQ(json::write(json::parse(org_pinned.body).value()), json::write(whole)) << report;
    EXPECT_EQ(call("/reports/orgs/" + SeedIds::bakehouse_org() + "/" + report, month).status, 403) << report;
    EXPECT_EQ(call("/reports/branches/no-such-branch/" + std::string(report), month).status, 404) << report;
  }
  EXPECT_EQ(call("/reports/orgs/" + SeedIds::cafe_org() + "/shrinkage", {{"from", "soon"}}).status, 400);
  // The lead time alone keeps to a pinned person's branches.
  const MockResponse lead = call("/reports/orgs/" + SeedIds::cafe_org() + "/po-lead-time", month, Persona::manager);
  ASSERT_EQ(lead.status, 200);
  EXPECT_EQ(json::write(json::parse(lead.body).value()),
            json::write(ok("/reports/branches/" + SeedIds::zamalek() + "/po-lead-time", month)));
  // The attendance-only organisation receives nothing.
  const Json other = ok("/reports/orgs/" + SeedIds::bakehouse_org() + "/po-lead-time", month, Persona::kelmoOnly);
  EXPECT_TRUE(other.find("by_supplier")->items().empty());
  EXPECT_EQ(dbl(other, "overall_avg_days"), 0.0);
  EXPECT_NE(other.find("to"), nullptr);
}

}  // namespace
}  // namespace palvo::app::mock
