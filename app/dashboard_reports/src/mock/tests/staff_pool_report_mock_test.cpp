// The staff pool report's demo routes: today's pool in step with the drinks
// of the day, the summary in step with the drinks, and refusals.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

#include <map>

namespace palvo::app::mock {
namespace {

class StaffPoolReport : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_reports_demo(*server, *db);
  }
  MockResponse call(const std::string& path, std::vector<std::pair<std::string, std::string>> query) {
    ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    return server->dispatch(r, Persona::owner);
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

TEST_F(StaffPoolReport, TodayAndTheSummaryAgreeWithTheDrinks) {
  const std::string branch = SeedIds::cafe_branches().front();
  const std::string today = MockClock::cairo_date(db->clock.now);
  const std::string from = MockClock::cairo_date(db->clock.now - std::chrono::hours(24 * 30));
  const Json pool = json::parse(call("/staff-pool/today", {{"branch_id", branch}, {"business_date", today}}).body).value();
  const Json day = json::parse(call("/staff-pool/drinks", {{"branch_id", branch}, {"from", today}, {"to", today}}).body).value();
  int64_t used = 0;
  for (const Json& d : day.items()) used += int_of(d, "quantity");
  EXPECT_EQ(int_of(pool, "used"), used);
  EXPECT_EQ(int_of(pool, "remaining") + int_of(pool, "used") - int_of(pool, "over"), int_of(pool, "allowance"));

  const Json drinks = json::parse(call("/staff-pool/drinks", {{"branch_id", branch}, {"from", from}, {"to", today}}).body).value();
  const Json sum = json::parse(call("/staff-pool/drinks/summary", {{"branch_id", branch}, {"from", from}, {"to", today}}).body).value();
  EXPECT_EQ(int_of(sum, "drinks"), static_cast<int64_t>(drinks.items().size()));
  EXPECT_EQ(int_of(sum, "unpriced"), 0);  // Heliopolis rang up every drink
  EXPECT_GT(int_of(sum, "comp_mismatches"), 0);
  // Maadi's drinks before 15 September have no order and so no price.
  const Json maadi = json::parse(call("/staff-pool/drinks/summary",
                                      {{"branch_id", SeedIds::maadi()}, {"from", "2026-09-01"}, {"to", "2026-09-14"}})
                                     .body)
                         .value();
  EXPECT_EQ(int_of(maadi, "unpriced"), int_of(maadi, "drinks"));
  EXPECT_GT(int_of(maadi, "drinks"), 0);
  for (size_t i = 1; i < drinks.items().size(); ++i)  // newest first
    EXPECT_GE(text_of(drinks.items()[i - 1], "recorded_at"), text_of(drinks.items()[i], "recorded_at"));
}

TEST(StaffDrinkHistory, TheSeededDaysAndTheirOrders) {
  const auto& h = staff_drink_history();
  ASSERT_FALSE(h.drinks.empty());
  std::map<std::string, int> today;
  bool almond = false, free_cash = false;
  for (const Row& d : h.drinks) {
    const std::string branch = text_of(d, "branch_id").value_or("");
    const std::string date = text_of(d, "business_date").value_or("");
    if (branch == SeedIds::new_cairo()) {
      EXPECT_LE(date, "2026-09-30");
    }
    const bool early_maadi = branch == SeedIds::maadi() && date < "2026-09-15";
    EXPECT_EQ(is_none(member(d, "order_id")), early_maadi);
    if (early_maadi) {
      EXPECT_TRUE(is_none(member(d, "comp_minor_reported")));
    }
    if (date == "2026-10-08") ++today[branch];
    // Over the allowance only once the day's earlier cups reach it.
    EXPECT_EQ(member(d, "overspent")->as_bool(), int_of(d, "used_before") >= int_of(d, "allowance_at_record"));
  }
  EXPECT_EQ(today[SeedIds::maadi()], 2);
  EXPECT_EQ(today[SeedIds::zamalek()], 3);
  EXPECT_EQ(today[SeedIds::heliopolis()], 5);
  EXPECT_EQ(today.count(SeedIds::new_cairo()), 0u);
  for (const Row& o : h.orders) {
    const Json& line = member(o, "items")->items().front();
    if (!member(line, "addons")->items().empty() && text_of(o, "created_at") == "2026-10-08T05:20:07.000Z") {
      almond = true;  // Zamalek's large latte with almond milk: the size and the milk paid on top
      EXPECT_EQ(int_of(member(line, "addons")->items().front(), "line_total"), 3000);
    }
    if (int_of(o, "total_amount") == 0) {
      free_cash = true;
      EXPECT_EQ(text_of(o, "payment_method"), "cash");
      EXPECT_TRUE(member(o, "payment_legs")->items().empty());
      EXPECT_EQ(int_of(o, "tax_amount"), 0);
    }
  }
  EXPECT_TRUE(almond);
  EXPECT_TRUE(free_cash);
  // The same history every time.
  EXPECT_EQ(json::write(staff_drink_history().drinks.back()), json::write(h.drinks.back()));
}

// A drink's order is kept out of the orders table, yet reading it by id finds
// it (the drink list's "View order"), for those who may read orders; an order
// id no one knows is still not found.
TEST_F(StaffPoolReport, ADrinksOrderIsReadByItsId) {
  const Row* order = nullptr;
  for (const Row& o : staff_drink_history().orders) {
    if (parse_iso(text_of(o, "created_at").value_or("")).value_or(db->clock.now) <= db->clock.now) order = &o;
  }
  ASSERT_NE(order, nullptr);
  const std::string id = text_of(*order, "id").value_or("");
  ASSERT_EQ(db->table("orders").find(id), nullptr);
  const MockResponse found = call("/orders/" + id, {});
  ASSERT_EQ(found.status, 200) << found.body;
  const Json body = json::parse(found.body).value();
  EXPECT_EQ(text_of(body, "order_ref"), text_of(*order, "order_ref"));
  EXPECT_EQ(body.find("items")->items().size(), 1u);
  EXPECT_EQ(call("/orders/00000000-0000-0000-0000-00000000beef", {}).status, 404);
  ApiRequest as_no_orders{"GET", "/orders/" + id, {}, std::nullopt, {}, {}};
  EXPECT_EQ(server->dispatch(as_no_orders, Persona::noOrders).status, 403);
}

TEST_F(StaffPoolReport, BadDatesAndAMissingBranchAreRefused) {
  const std::string branch = SeedIds::cafe_branches().front();
  EXPECT_EQ(call("/staff-pool/drinks", {{"branch_id", branch}, {"from", "2026-10-08"}, {"to", "2026-10-01"}}).status, 400);
  EXPECT_EQ(call("/staff-pool/drinks", {{"branch_id", branch}, {"from", "yesterday"}, {"to", "2026-10-01"}}).status, 400);
  EXPECT_EQ(call("/staff-pool/today", {{"business_date", "2026-10-08"}}).status, 400);
}

}  // namespace
}  // namespace palvo::app::mock
