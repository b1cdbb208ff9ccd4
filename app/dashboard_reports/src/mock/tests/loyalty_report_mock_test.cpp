// The loyalty report's demo routes: behaviour, campaigns and the weekly stamp
// balance for the organisation and a branch, drawn from the demo's members and
// sold orders, the balance from the members' own stamp ledger; the stamp
// card's ledger; refusals for a bad period, an unknown branch or a missing
// capability.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

#include <map>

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
    EXPECT_EQ(t.find("currency")->text(), "visits");
    EXPECT_GE(t.find("points")->items().size(), 4u);
  }
}

TEST_F(LoyaltyReport, EverySeventhStampIsRedeemedAMinuteLaterAtTheSameBranch) {
  const auto members = loyalty_members(*db, SeedIds::cafe_org());
  ASSERT_FALSE(members.empty());
  const auto ledger = loyalty_ledger(*db, members);
  ASSERT_FALSE(ledger.empty());
  std::map<std::string, int64_t> earns;
  std::map<std::string, Instant> enrolled;
  for (const auto& m : members) enrolled[m.id] = m.enrolled;
  bool any_redeem = false;
  for (size_t i = 0; i < ledger.size(); ++i) {
    const auto& t = ledger[i];
    if (t.kind != "earn") continue;
    EXPECT_EQ(t.points, 1);
    EXPECT_FALSE(t.at < enrolled[t.member_id]) << "no stamp before enrolment";
    if (++earns[t.member_id] % 7 != 0) continue;
    ASSERT_LT(i + 1, ledger.size());
    const auto& r = ledger[i + 1];
    EXPECT_EQ(r.kind, "redeem");
    EXPECT_EQ(r.points, -7);
    EXPECT_EQ(r.member_id, t.member_id);
    EXPECT_EQ(r.branch_id, t.branch_id);
    EXPECT_EQ(r.at - t.at, std::chrono::minutes(1));
    any_redeem = true;
  }
  EXPECT_TRUE(any_redeem);
  // Another organisation runs no programme.
  EXPECT_TRUE(loyalty_members(*db, SeedIds::bakehouse_org()).empty());
}

// Each week of the trend reads what the members hold at its end, from their
// stamp ledger: what they held before the period, what they earned and what
// they redeemed; never a week's net change, which a week of rewards would
// turn into a debt of stamps.
TEST_F(LoyaltyReport, AWeekHoldsWhatTheMembersHoldAtItsEndAndTheCampaignsCountReturns) {
  const auto members = loyalty_members(*db, SeedIds::cafe_org());
  ASSERT_GE(members.size(), 2u);
  const std::string a = members[0].id, b = members[1].id;
  const Instant from = MockClock::from_cairo(2026, 9, 19);  // a Saturday
  using std::chrono::hours;
  struct Stamp {
    const std::string& member;
    Instant at;
    int64_t points;
  };
  const Stamp ledger[] = {{a, from - hours(24 * 5), 3}, {a, from + hours(24), 1}, {b, from + hours(48), 6},
                          {a, from + hours(24 * 8), 1}, {b, from + hours(24 * 9), -6}};
  int n = 0;
  for (const Stamp& st : ledger) {
    Json e = Json::object();
    e.add("id", "stamp-" + std::to_string(n++));
    e.add("customer_id", st.member);
    e.add("currency", "visits");
    e.add("points", st.points);
    e.add("created_at", iso(st.at));
    db->table("loyalty_ledger").insert(e, false);
  }
  const Json t = body(call("/loyalty/liability-trend", {{"from", iso(from)}, {"to", iso(from + hours(24 * 14))}}));
  const auto& points = t.find("points")->items();
  ASSERT_EQ(points.size(), 2u) << json::write(t);
  EXPECT_EQ(points[0].find("outstanding")->as_i64(), 10);
  EXPECT_EQ(points[1].find("outstanding")->as_i64(), 5);
  for (const Json& p : points) {
    // Each week starts at midnight on a Saturday in Cairo.
    const auto start = parse_iso(p.find("week")->text());
    ASSERT_TRUE(start);
    const CivilTime wall = civil(MockClock::wall(*start));
    EXPECT_EQ(wall.weekday, 6) << p.find("week")->text();
    EXPECT_EQ(wall.hour, 0);
  }
  const Json c = body(call("/loyalty/campaign-effectiveness", month()));
  const auto& rows = c.find("campaigns")->items();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].find("campaign")->text(), "winback");
  EXPECT_EQ(rows[1].find("campaign")->text(), "birthday");
}

TEST_F(LoyaltyReport, ABadPeriodOrAMissingCapabilityIsRefused) {
  EXPECT_EQ(call("/loyalty/behavior", {{"from", iso(db->clock.now)}, {"to", iso(db->clock.now - std::chrono::hours(1))}}).status, 400);
  // Without a period: the 30 days before now.
  EXPECT_EQ(call("/loyalty/liability-trend", {}).status, 200);
  EXPECT_EQ(call("/loyalty/behavior", {{"from", iso(db->clock.now)}, {"to", iso(db->clock.now)}}).status, 400);
  EXPECT_EQ(call("/loyalty/behavior", {{"branch_id", "00000000-0000-0000-0000-00000000abcd"}}).status, 404);
  EXPECT_EQ(call("/loyalty/behavior", month(), Persona::noOrders).status == 200,
            persona_can(Persona::noOrders, "loyalty.members.list"));
}

}  // namespace
}  // namespace palvo::app::mock
