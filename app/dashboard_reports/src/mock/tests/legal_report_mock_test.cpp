// The legal report's demo routes: the tax position and every audit trail for
// the organisation, their totals in step with their breakdowns, and refusals
// for another organisation, a missing capability and a backwards period.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

namespace palvo::app::mock {
namespace {

class LegalReport : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_reports_demo(*server, *db);
  }
  MockResponse call(const std::string& tail, bool backwards = false, Persona as = Persona::owner,
                    const std::string& org = SeedIds::cafe_org()) {
    ApiRequest r{"GET", "/reports/orgs/" + org + "/" + tail, {}, std::nullopt, {}, {}};
    const Instant a = db->clock.now - std::chrono::hours(24 * 30), b = db->clock.now;
    r.query.set("from", {iso(backwards ? b : a)});
    r.query.set("to", {iso(backwards ? a : b)});
    return server->dispatch(r, as);
  }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

TEST_F(LegalReport, EveryTrailSumsItsBreakdowns) {
  for (const char* tail : {"refunds-audit", "voids-audit", "discounts-audit", "waivers-audit", "price-overrides",
                           "manual-deductions-audit", "deduction-overrides-audit", "loyalty-adjustments-audit",
                           "attendance-corrections-audit"}) {
    const MockResponse r = call(tail);
    ASSERT_EQ(r.status, 200) << tail << " " << r.body;
    const Json body = json::parse(r.body).value();
    int64_t count = 0, issuers = 0, amount = 0;
    for (const Json& e : body.find("by_reason")->items()) count += int_of(e, "count"), amount += int_of(e, "amount_minor");
    for (const Json& e : body.find("by_issuer")->items()) issuers += int_of(e, "count");
    EXPECT_GT(count, 0) << tail;
    EXPECT_EQ(int_of(body, "total_count"), count) << tail;
    EXPECT_EQ(issuers, count) << tail;
    EXPECT_EQ(int_of(body, "total_amount_minor"), amount) << tail;
  }
  const Json discounts = json::parse(call("discounts-audit").body).value();
  int64_t kinds = 0;
  for (const Json& e : discounts.find("by_kind")->items()) kinds += int_of(e, "count");
  EXPECT_EQ(kinds, int_of(discounts, "total_count"));
  EXPECT_FALSE(discounts.find("entries")->items().empty());
  EXPECT_FALSE(json::parse(call("deduction-overrides-audit").body).value().find("history")->items().empty());
  const Json tax = json::parse(call("tax").body).value();
  EXPECT_EQ(int_of(tax, "net_tax_due"), int_of(tax, "tax_collected") - int_of(tax, "refunded_tax"));
}

TEST_F(LegalReport, RefusalsForAnotherOrganisationABackwardsPeriodAndAMissingCapability) {
  EXPECT_EQ(call("tax", false, Persona::owner, "another-org").status, 403);
  EXPECT_EQ(call("refunds-audit", true).status, 400);
  for (const Persona p : kAllPersonas) {
    if (p == Persona::platform || persona_org_id(p) != std::optional<std::string>(SeedIds::cafe_org())) continue;
    EXPECT_EQ(call("manual-deductions-audit", false, p).status == 200,
              persona_can(p, "reports.legal") && persona_can(p, "hr.payroll.read"))
        << persona_name(p);
  }
}

}  // namespace
}  // namespace palvo::app::mock
