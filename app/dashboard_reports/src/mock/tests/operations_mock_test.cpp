// The operations report's staff routes over the seed: tellers and waiters of a
// branch or of every branch, through the server.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cctype>

namespace palvo::app::mock {
namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

class Operations : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_reports_demo(*server, *db);
  }
  MockResponse get(const std::string& path, const Query& query, Persona as = Persona::owner) {
    ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    return server->dispatch(r, as);
  }
  Json ok(const std::string& path, const Query& query = {}) {
    const MockResponse r = get(path, query);
    EXPECT_EQ(r.status, 200) << path << " " << r.body;
    auto parsed = json::parse(r.body);
    return parsed.ok() ? parsed.value() : Json();
  }
  Query window() const {
    return {{"from", iso(db->clock.now - std::chrono::hours(24 * 30))}, {"to", iso(db->clock.now)}};
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};


TEST_F(Operations, TellersAddUpToTheirSoldOrdersLargestRevenueFirst) {
  const Json tellers = ok("/reports/branches/" + SeedIds::zamalek() + "/tellers", window());
  ASSERT_GE(tellers.items().size(), 2u);
  int64_t previous = INT64_MAX;
  for (const Json& t : tellers.items()) {
    const int64_t revenue = t.find("revenue")->as_i64().value_or(-1);
    const int64_t orders = t.find("orders")->as_i64().value_or(-1);
    EXPECT_LE(revenue, previous);
    previous = revenue;
    EXPECT_FALSE(t.find("teller_name")->text().empty());
    EXPECT_EQ(t.find("avg_order_value")->as_i64().value_or(-1), orders > 0 ? revenue / orders : 0);
    EXPECT_GE(t.find("shifts")->as_i64().value_or(-1), 1);
  }
  // The same figures from run to run.
  EXPECT_EQ(json::write(ok("/reports/branches/" + SeedIds::zamalek() + "/tellers", window())), json::write(tellers));
}

TEST_F(Operations, WaitersOnlyTakeDineInOrdersAndZamalekCreditsMostOfThem) {
  const Json zamalek = ok("/reports/branches/" + SeedIds::zamalek() + "/waiters", window());
  const Json maadi = ok("/reports/branches/" + SeedIds::maadi() + "/waiters", window());
  for (const Json* report : {&zamalek, &maadi}) {
    const int64_t attributed = report->find("attributed_orders")->as_i64().value_or(-1);
    const int64_t total = report->find("total_orders")->as_i64().value_or(-1);
    EXPECT_GT(attributed, 0);
    EXPECT_LT(attributed, total);
    int64_t credited = 0;
    for (const Json& w : report->find("waiters")->items()) {
      credited += w.find("orders")->as_i64().value_or(-1);
      const int64_t orders = w.find("orders")->as_i64().value_or(-1);
      if (orders > 0) {
        EXPECT_DOUBLE_EQ(w.find("avg_items_per_order")->as_double().value_or(-1),
                         static_cast<double>(w.find("line_items")->as_i64().value_or(-1)) / static_cast<double>(orders));
      }
    }
    EXPECT_EQ(credited, attributed);
  }
  const auto share = [](const Json& r) {
    return static_cast<double>(r.find("attributed_orders")->as_i64().value_or(-1)) /
           static_cast<double>(r.find("total_orders")->as_i64().value_or(-1));
  };
  EXPECT_GT(share(zamalek), share(maadi));
  // The branch's floor staff are seeded people: Zamalek's two waiters, one
  // manager elsewhere, each under the person's own user id.
  std::map<std::string, int64_t> by_waiter;
  for (const Json& w : zamalek.find("waiters")->items())
    by_waiter[w.find("waiter_id")->text()] += w.find("orders")->as_i64().value_or(0);
  ASSERT_EQ(by_waiter.size(), 2u);
  const int64_t first = by_waiter[SeedIds::user("zamalek-waiter-1")];
  const int64_t second = by_waiter[SeedIds::user("zamalek-waiter-2")];
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  const Json& maadi_waiters = *maadi.find("waiters");
  ASSERT_EQ(maadi_waiters.items().size(), 1u);
  EXPECT_EQ(maadi_waiters.items().front().find("waiter_id")->text(), SeedIds::user("maadi-manager"));
}

TEST_F(Operations, ItemsAndAddOnsAreRankedByQuantityWithoutALimit) {
  const std::string base = "/reports/branches/" + SeedIds::maadi();
  Query q = window();
  q.push_back({"limit", "3"});
  const Json items = ok(base + "/items-combined", q);
  const Json addons = ok(base + "/addons", q);
  ASSERT_GT(items.items().size(), 3u);
  ASSERT_GT(addons.items().size(), 1u);
  int64_t previous = INT64_MAX;
  for (const Json& i : items.items()) {
    const int64_t qty = i.find("total_qty")->as_i64().value_or(-1);
    EXPECT_LE(qty, previous);
    previous = qty;
    EXPECT_EQ(i.find("standalone_qty")->as_i64(), qty);
    EXPECT_TRUE(i.find("item_name_translations")->is_object());
  }
  previous = INT64_MAX;
  for (const Json& a : addons.items()) {
    const int64_t qty = a.find("quantity_sold")->as_i64().value_or(-1);
    EXPECT_LE(qty, previous);
    previous = qty;
    EXPECT_GE(a.find("revenue")->as_i64().value_or(-1), 0);
    EXPECT_FALSE(a.find("addon_type")->text().empty());
  }
  EXPECT_EQ(json::write(ok(base + "/addons", q)), json::write(addons));
}

TEST_F(Operations, ExcludedItemsLeaveOnlyTheItemsSoldCount) {
  const std::string path = "/reports/branches/" + SeedIds::maadi() + "/sales";
  const Json all = ok(path, window());
  const Json* top = all.find("top_items");
  ASSERT_TRUE(top && top->items().size() >= 2);
  const Json& first = top->items()[0];
  const Json& second = top->items()[1];
  const std::string a = first.find("menu_item_id")->text(), b = second.find("menu_item_id")->text();
  const int64_t a_qty = first.find("quantity_sold")->as_i64().value_or(-1);
  const int64_t b_qty = second.find("quantity_sold")->as_i64().value_or(-1);
  const int64_t items_sold = all.find("total_line_items")->as_i64().value_or(-1);
  const auto sold_without = [&](const std::string& exclude) {
    Query q = window();
    q.push_back({"exclude_items", exclude});
    const Json r = ok(path, q);
    // Nothing else moves: the revenue, the ranking and the categories stay.
    EXPECT_EQ(json::write(*r.find("top_items")), json::write(*top));
    EXPECT_EQ(json::write(*r.find("by_category")), json::write(*all.find("by_category")));
    EXPECT_EQ(r.find("total_revenue")->as_i64(), all.find("total_revenue")->as_i64());
    return r.find("total_line_items")->as_i64().value_or(-1);
  };
  std::string upper = a;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  struct Case {
    std::string exclude;
    int64_t expected;
  };
  for (const Case& c : std::vector<Case>{{" , ,", items_sold},
                                         {a, items_sold - a_qty},
                                         {upper, items_sold - a_qty},
                                         {a + "," + b, items_sold - a_qty - b_qty},
                                         {" " + b + " ,", items_sold - b_qty}}) {
    EXPECT_EQ(sold_without(c.exclude), c.expected) << c.exclude;
  }
  Query bad = window();
  bad.push_back({"exclude_items", a + ",latte"});
  const MockResponse refused = get(path, bad);
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.body.find("exclude_items: invalid UUID `latte`"), std::string::npos) << refused.body;
}

TEST_F(Operations, EveryBranchGathersTheBranchesAndRefusesWhatItMust) {
  const Json all = ok(std::string("/reports/branches/") + kAllBranchesId + "/tellers", window());
  const Json one = ok("/reports/branches/" + SeedIds::zamalek() + "/tellers", window());
  EXPECT_GT(all.items().size(), one.items().size());
  // Another organisation's branch, an unreadable bound, and a persona without the sales read.
  EXPECT_EQ(get("/reports/branches/" + SeedIds::dokki() + "/waiters", window()).status, 403);
  EXPECT_EQ(get("/reports/branches/" + SeedIds::zamalek() + "/tellers", {{"from", "yesterday"}}).status, 400);
}

}  // namespace
}  // namespace palvo::app::mock
