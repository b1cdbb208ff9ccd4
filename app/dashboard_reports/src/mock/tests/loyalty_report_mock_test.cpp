// The loyalty report's demo routes: behaviour, campaigns and the weekly
// balance for the organisation and a branch, the same answer for the same
// question, and refusals for a bad period or a missing capability.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

namespace palvo::app::mock {
namespace {

class LoyaltyReport : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_reports_demo(*server, *db);
  }
  MockResponse call(const std::string& path, std::vector<std::pair<std::string, std::string>> query,
                    Persona as = Persona::owner) {
    ApiRequest r{"GET", path, {}, std::nullopt, {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    return server->dispatch(r, as);
  }
  std::vector<std::pair<std::string, std::string>> month(const std::string& branch = "") const {
    std::vector<std::pair<std::string, std::string>> q = {
        {"from", iso(db->clock.now - std::chrono::hours(24 * 30))}, {"to", iso(db->clock.now)}};
    if (!branch.empty()) q.emplace_back("branch_id", branch);
    return q;
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

Json body(const MockResponse& r) {
  auto parsed = json::parse(r.body);
  return parsed.ok() ? parsed.value() : Json();
}

TEST_F(LoyaltyReport, EachRouteAnswersForTheOrganisationAndABranch) {
  for (const std::string& branch : {std::string(), SeedIds::cafe_branches().front()}) {
    const MockResponse behavior = call("/loyalty/behavior", month(branch));
    ASSERT_EQ(behavior.status, 200) << behavior.body;
    const Json b = body(behavior);
    const int64_t total = b.find("total_members")->as_i64().value_or(0);
    const int64_t active = b.find("active_members")->as_i64().value_or(0);
    EXPECT_GT(total, 0);
    EXPECT_LE(active, total);
    EXPECT_EQ(b.find("repeat_members")->as_i64().value_or(0) + b.find("one_time_members")->as_i64().value_or(0), active);
    EXPECT_EQ(call("/loyalty/behavior", month(branch)).body, behavior.body);  // the same question, the same answer

    const Json c = body(call("/loyalty/campaign-effectiveness", month(branch)));
    ASSERT_EQ(c.find("campaigns")->items().size(), 2u);
    for (const Json& row : c.find("campaigns")->items())
      EXPECT_LE(row.find("returned_within_30d")->as_i64().value_or(0), row.find("sent")->as_i64().value_or(0));

    const Json t = body(call("/loyalty/liability-trend", month(branch)));
    EXPECT_EQ(t.find("currency")->text(), "points");
    EXPECT_GE(t.find("points")->items().size(), 4u);
  }
}

TEST_F(LoyaltyReport, ABadPeriodOrAMissingCapabilityIsRefused) {
  EXPECT_EQ(call("/loyalty/behavior", {{"from", iso(db->clock.now)}, {"to", iso(db->clock.now - std::chrono::hours(1))}}).status, 400);
  EXPECT_EQ(call("/loyalty/liability-trend", {{"to", iso(db->clock.now)}}).status, 400);
  EXPECT_EQ(call("/loyalty/behavior", month(), Persona::noOrders).status == 200,
            persona_can(Persona::noOrders, "loyalty.members.list"));
}

}  // namespace
}  // namespace palvo::app::mock
