// The tills report's demo route: one row per till session with its cash
// reconciliation figures computed from the orders and the cash movements.
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/reports/report_mocks.h"

#include <gtest/gtest.h>

namespace palvo::app::mock {
namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// Each test gets its own database and server with both sets of demo routes registered, so nothing
// one test changes reaches the next.
class TillsReport : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_shared<MockDb>();
    server = std::make_unique<MockServer>(db, Persona::owner);
    register_core_mocks(*server, *db);
    register_reports_demo(*server, *db);
  }
  // Hands back the raw reply whatever its status, so the refusal test can look at the error status
  // and body that ok() would report as a failure.
  MockResponse get(const std::string& branch, const Query& query, Persona as = Persona::owner) {
    ApiRequest r{"GET", "/reports/branches/" + branch + "/tills", {}, std::nullopt, {}, {}};
    for (const auto& [k, v] : query) r.query.set(k, {v});
    return server->dispatch(r, as);
  }
  // A status other than 200 marks the test failed but does not stop it; a body that does not parse
  // comes back as a default Json.
  Json ok(const std::string& branch, const Query& query, Persona as = Persona::owner) {
    const MockResponse r = get(branch, query, as);
    EXPECT_EQ(r.status, 200) << r.body;
    auto parsed = json::parse(r.body);
    return parsed.ok() ? parsed.value() : Json();
  }
  // The seven days are counted back from the mock database's clock, not from the machine's, so the
  // window does not drift with the day the tests run.
  Query week() const { return {{"from", iso(db->clock.now - std::chrono::hours(24 * 7))}, {"to", iso(db->clock.now)}}; }
  std::shared_ptr<MockDb> db;
  std::unique_ptr<MockServer> server;
};

Row row_of(const char* text) { return json::parse(text).value(); }

// Calls till_session_row directly with hand-written rows, so every expected figure can be worked
// out from the literals below and no seeded order mixes in.
TEST_F(TillsReport, ASessionSumsItsCashLegsTipsAndMovementsByKind) {
  const Row till = row_of(R"({"id":"t1","branch_id":"nowhere","teller_id":"u","teller_name":"Mona",
    "opened_at":"2026-07-01T23:30:00.000Z","status":"force_closed","opening_cash":100000})");
  const std::vector<Row> orders = {
      row_of(R"({"status":"completed","total_amount":5000,"payment_method":"cash"})"),
      // Legs decide the amount: the card leg marked cash counts, the cash-method leg marked not cash does not.
      row_of(R"({"status":"completed","total_amount":9000,"payment_method":"cash","payment_legs":[
        {"method":"card","is_cash":true,"amount":3000},{"method":"cash","is_cash":false,"amount":4000},
        {"method":"cash","amount":2000}],"tip_amount":500,"tip_payment_method":"cash"})"),
      // A refund still moved cash but sold nothing; a void did nothing at all.
      row_of(R"({"status":"refunded","total_amount":700,"payment_method":"cash","tip_amount":100})"),
      row_of(R"({"status":"voided","total_amount":99999,"payment_method":"cash"})")};
  const std::vector<Row> moves = {
      row_of(R"({"id":"m1","kind":"pay_out","amount":-8500})"),
      row_of(R"({"id":"m2","kind":"correction","amount":8500,"corrects_id":"m1"})"),
      row_of(R"({"id":"m3","kind":"correction","amount":-200,"corrects_id":"elsewhere"})"),
      row_of(R"({"id":"m4","kind":"safe_drop","amount":-20000})"),
      row_of(R"({"id":"m5","kind":"pay_in","amount":1500})")};
  // These point into orders and moves, so both vectors must outlive the call and must not grow
  // after this.
  std::vector<const Row*> o, m;
  for (const auto& r : orders) o.push_back(&r);
  for (const auto& r : moves) m.push_back(&r);
  const Json row = till_session_row(*db, till, m, o);
  struct Case {
    const char* key;
    int64_t value;
  };
  // Only the two completed orders count as sales: 5000 + 9000 = 14000. Cash is 5000 from the
  // first, 3000 + 2000 of legs and a 500 tip from the second, then 700 + 100 from the refund,
  // 11300 in all. Correction m2 names m1 and cancels that pay-out to 0, while m3 names a movement
  // not in the list and lands in the adjustments as -200. The drawer should then hold 92600.
  for (const Case& c : {Case{"orders_count", 2}, Case{"net_sales", 14000}, Case{"net_cash_payment", 5000 + 5000 + 500 + 700 + 100},
                        Case{"pay_outs", 0}, Case{"cash_adjustments", -200}, Case{"cash_drops", 20000}, Case{"pay_ins", 1500},
                        Case{"closing_cash_system", 100000 + 11300 + 1500 - 0 - 20000 - 200}}) {
    EXPECT_EQ(int_of(row, c.key), c.value) << c.key;
  }
  // Cairo is three hours ahead in July: 23:30 UTC is the next day there.
  EXPECT_EQ(text_of(row, "business_date"), "2026-07-02");
  // The till row carries no counted closing cash, so the discrepancy is null, not zero.
  EXPECT_TRUE(member(row, "cash_discrepancy")->is_null());
}

TEST_F(TillsReport, EveryBranchNewestFirstAndATellerSeesOnlyTheirOwn) {
  const Json all = ok(kAllBranchesId, week());
  const auto rows = all.items();
  ASSERT_GT(rows.size(), 4u);
  // The timestamps are ISO text, which sorts as time does; sessions opened at the same moment may
  // stand in either order.
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(text_of(rows[i - 1], "opened_at"), text_of(rows[i], "opened_at"));
  const Json one = ok(SeedIds::maadi(), week());
  ASSERT_FALSE(one.items().empty());
  for (const Json& r : one.items()) EXPECT_EQ(text_of(r, "branch_id"), SeedIds::maadi());
  for (const Persona p : kAllPersonas) {
    // Only personas with till.read but without till.read.branch are held to their own sessions, so
    // the others are skipped.
    if (!persona_can(p, "till.read") || persona_can(p, "till.read.branch")) continue;
    const Json own = ok(kAllBranchesId, week(), p);
    for (const Json& r : own.items()) EXPECT_EQ(text_of(r, "teller_id"), persona_user_id(p));
  }
}

TEST_F(TillsReport, RefusalsNameTheirReason) {
  struct Case {
    Query query;
    int status;
    const char* says;
  };
  const std::string now = iso(db->clock.now);
  const std::string before = iso(db->clock.now - std::chrono::hours(1));
  // The first range is well formed but runs backwards by an hour; the second fails earlier,
  // because its from is not a timestamp at all.
  for (const Case& c : {Case{{{"from", now}, {"to", before}}, 400, "`to` is before `from`"},
                        Case{{{"from", "yesterday"}}, 400, "Query deserialize error"}}) {
    const MockResponse r = get(kAllBranchesId, c.query);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.body.find(c.says), std::string::npos) << r.body;
  }
}

}  // namespace
}  // namespace palvo::app::mock
