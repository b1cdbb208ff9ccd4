// The staff pool report's demo routes: today's pool in step with the drinks
// of the day, the summary in step with the drinks, and refusals.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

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
  EXPECT_GT(int_of(sum, "unpriced"), 0);
  EXPECT_GT(int_of(sum, "comp_mismatches"), 0);
  for (size_t i = 1; i < drinks.items().size(); ++i)  // newest first
    EXPECT_GE(text_of(drinks.items()[i - 1], "recorded_at"), text_of(drinks.items()[i], "recorded_at"));
}

TEST_F(StaffPoolReport, BadDatesAndAMissingBranchAreRefused) {
  const std::string branch = SeedIds::cafe_branches().front();
  EXPECT_EQ(call("/staff-pool/drinks", {{"branch_id", branch}, {"from", "2026-10-08"}, {"to", "2026-10-01"}}).status, 400);
  EXPECT_EQ(call("/staff-pool/drinks", {{"branch_id", branch}, {"from", "yesterday"}, {"to", "2026-10-01"}}).status, 400);
  EXPECT_EQ(call("/staff-pool/today", {{"business_date", "2026-10-08"}}).status, 400);
}

}  // namespace
}  // namespace palvo::app::mock
