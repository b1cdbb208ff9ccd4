// The tills' steps after a change-feed pull, against a loopback service: the
// till history brought into the ledger, and the comparison of each till's
// report with the service's.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "palvo/core/palvo_core.h"
#include "palvo/http/api_client.h"
#include "palvo/ledger/ledger.h"
#include "palvo/ledger/till.h"
#include "palvo/store/store.h"
#include "palvo/testing/http_server.h"
#include "palvo/testing/temp_dir.h"

namespace palvo::till_parity {
namespace {

constexpr const char* kBranch = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* kTill = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr const char* kTeller = "16fd2706-8baf-433b-82eb-8c7fada847da";

std::string till_json(const std::string& extra = "") {
  return std::string(R"({"branch_id":")") + kBranch + R"(","disagreement_count":0,"id":")" + kTill +
         R"(","opened_at":"2024-06-10T12:00:00+03:00","opened_while_another_open":false,"opening_cash":100,)"
         R"("opening_cash_was_edited":false,"status":"open","teller_id":")" +
         kTeller + R"(","teller_name":"Mona","verification":"server")" + extra + "}";
}

// The service's report of the till: one cash sale of 300.
std::string report_json(int64_t cash_total) {
  return R"({"as_of_seq":6,"cash_adjustments":0,"cash_movements":[],"cash_movements_in":0,"cash_movements_net":0,)"
         R"("cash_movements_out":0,"cash_tips":0,"expected_cash":400,"net_payments":300,"non_cash_tips":0,)"
         R"("payment_summary":[{"is_cash":true,"order_count":1,"payment_method":"cash","total":)" +
         std::to_string(cash_total) +
         R"(}],"printed_at":"2024-06-10T15:00:00Z","safe_drops":0,"total_payments":300,"total_tips":0,)"
         R"("voided_amount":0,"order_number_range":{"device_code":"D","first":4,"last":4},"reconciliation":[],)"
         R"("till":)" +
         till_json() + "}";
}

class TillParityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.post("/sync/pull", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"full":false,"has_more":false,"server_time":"x"})", "application/json");
    });
    server.get("/tills/branches/" + std::string(kBranch), [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex);
      res.set_content(history, "application/json");
    });
    server.get("/tills/" + std::string(kTill) + "/report", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex);
      ++fetches;
      res.status = report_status;
      res.set_content(report, report_type);
    });
    server.start();
    CoreOptions options;
    options.use_secret_service = false;
    core = PalvoCore::create(PalvoConfig{server.base_url(), "prod", (dir / "t.db").string(), "en", {}}, options)
               .value();
    session::SessionState s;
    s.snapshot.user_id = kTeller;
    s.snapshot.branch_id = kBranch;
    s.snapshot.online = true;
    core->session().persist_and_set(s);
    core->api().set_bearer("tok");
  }

  // A till of the branch with one cash sale of 300, every row confirmed by the feed.
  void seed_ledger() {
    auto done = core->store().with_tx([&](store::Connection& c) -> Status {
      auto t = ledger::write_row(
          c, "till", kTill,
          json::parse(std::string(R"({"id":")") + kTill + R"(","branch_id":")" + kBranch +
                      R"(","status":"open","teller_name":"Mona","verification":"server",)"
                      R"("opened_at":"2024-06-10T09:00:00+00:00","opening_cash":100})")
              .value(),
          ledger::LedgerSource::Feed, 5);
      if (!t) return t.error();
      auto o = ledger::write_row(
          c, "order", "o1",
          json::parse(std::string(R"({"id":"o1","till_id":")") + kTill + R"(","branch_id":")" + kBranch +
                      R"(","total_amount":300,"order_number":4,"device_code":"D",)"
                      R"("payment_legs":[{"method":"cash","amount":300}]})")
              .value(),
          ledger::LedgerSource::Feed, 6);
      if (!o) return o.error();
      return c.exec("UPDATE ledger_tills SET complete=1");
    });
    ASSERT_TRUE(done.ok()) << done.error().debug_string();
    ASSERT_TRUE(core->store().kv_put(std::string("sync:next:") + kBranch, "6").ok());
  }
  std::vector<std::string> divergences() {
    std::vector<std::string> out;
    for (const auto& d : core->diagnostics())
      if (d.message.rfind("divergence [", 0) == 0) out.push_back(d.level + " " + d.message);
    return out;
  }
  std::string kv(const std::string& k) { return core->store().kv_get(k)->value_or("<none>"); }
  int64_t stored_reports() {
    return core->store()
        .with_conn([](store::Connection& c) -> Result<int64_t> {
          auto st = c.prepare("SELECT count(*) FROM till_reports");
          if (!st) return st.error();
          (void)st->step();
          return st->int64(0);
        })
        .value();
  }

  testing::TempDir dir;
  testing::TestHttpServer server;
  std::shared_ptr<PalvoCore> core;
  std::mutex mutex;
  std::string history = R"({"data":[],"page":1,"per_page":50,"total":0,"total_pages":0})";
  std::string report = report_json(300);
  std::string report_type = "application/json";
  int report_status = 200;
  int fetches = 0;
};

TEST_F(TillParityTest, APullChecksTheTillsAndReportsWhereTheLedgerDiffers) {
  seed_ledger();
  ASSERT_TRUE(core->sync().pull(false).ok());
  // Equal reports: the till is marked checked at its newest sequence, nothing reported.
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(kv(std::string("ledger:parity_seq:") + kTill), "6");
  EXPECT_NE(kv("ledger:parity_checked_at"), "<none>");
  EXPECT_TRUE(divergences().empty());

  // Within ten minutes a pull checks nothing again.
  ASSERT_TRUE(core->sync().pull(false).ok());
  EXPECT_EQ(fetches, 1);

  // The service's figures move away from the ledger's: the next check after
  // the throttle reports each differing figure.
  {
    std::lock_guard lock(mutex);
    report = report_json(280);
  }
  ASSERT_TRUE(core->store().kv_put("ledger:parity_checked_at", "0").ok());
  ASSERT_TRUE(core->store().kv_delete(std::string("ledger:parity_seq:") + kTill).ok());
  ASSERT_TRUE(core->sync().pull(false).ok());
  EXPECT_EQ(fetches, 2);
  const std::string label = std::string("till ") + kTill + " server vs local";
  EXPECT_EQ(divergences(), (std::vector<std::string>{"warn divergence [money] " + label +
                                                     ": method:cash server \"280 x1 cash=true\" local \"300 x1 "
                                                     "cash=true\""}));
  EXPECT_EQ(kv(std::string("ledger:parity_seq:") + kTill), "6");
}

TEST_F(TillParityTest, AReportThatIsNotTheServicesRecordIsNeitherKeptNorCompared) {
  seed_ledger();
  struct Case {
    const char* what;
    int status;
    std::string body;
    std::string type;
  };
  const Case cases[] = {
      {"a portal page", 200, "<html>sign in</html>", "text/html"},
      {"plain text", 200, "fine", "text/plain"},
      {"not the record", 200, R"({"as_of_seq":6})", "application/json"},
      {"not found", 404, R"({"message":"no such till"})", "application/json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard lock(mutex);
      report_status = c.status;
      report = c.body;
      report_type = c.type;
    }
    const int before = fetches;
    EXPECT_FALSE(core->tills().fetch_till_report(kTill).ok());
    ASSERT_TRUE(core->store().kv_put("ledger:parity_checked_at", "0").ok());
    ASSERT_TRUE(core->store().kv_delete(std::string("ledger:parity_seq:") + kTill).ok());
    core->tills().money_parity_check();
    EXPECT_EQ(fetches, before + 2);
    EXPECT_EQ(stored_reports(), 0);
    EXPECT_TRUE(divergences().empty());
  }
  auto html = [&] {
    std::lock_guard lock(mutex);
    report_status = 200;
    report = "<html></html>";
    report_type = "text/html";
  };
  html();
  auto err = core->tills().fetch_till_report(kTill);
  ASSERT_FALSE(err.ok());
  EXPECT_EQ(err.error().detail(),
            "decode: Received `text/html` content type response that cannot be converted to "
            "`models::TillReportResponse`");
}

TEST_F(TillParityTest, APullBringsTheBranchsTillHistoryIntoTheLedger) {
  {
    std::lock_guard lock(mutex);
    history = R"({"data":[)" + till_json(R"(,"closed_at":"2024-06-10T20:00:00Z","device_code":"T1")") +
              R"(],"page":1,"per_page":50,"total":1,"total_pages":1})";
  }
  ASSERT_TRUE(core->sync().pull(false).ok());
  auto kept = till::record(core->store(), kTill);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->teller_name, "Mona");
  EXPECT_EQ(kept->branch_id, kBranch);
  EXPECT_EQ(kept->opened_at, "2024-06-10T12:00:00+03:00");
  EXPECT_EQ(kept->closed_at, std::optional<std::string>("2024-06-10T20:00:00+00:00"));
  EXPECT_EQ(kept->device_code, std::optional<std::string>("T1"));
  EXPECT_EQ(kept->verification, std::optional<std::string>("server"));
}

}  // namespace
}  // namespace palvo::till_parity
