#include "palvo/sync/pull.h"

#include <gtest/gtest.h>

#include "test_ids.h"

#include <deque>
#include <thread>

#include "palvo/http/api_client.h"
#include "palvo/store/store.h"
#include "palvo/testing/http_server.h"
#include "palvo/testing/temp_dir.h"

namespace palvo::sync {
namespace {

using test_ids::kBranch;

class Host : public PullHost {
 public:
  Host(std::shared_ptr<store::Store> s, const std::string& url) : store_(std::move(s)) {
    api_ =
        *http::ApiClient::with_device(url, std::make_shared<std::atomic<int64_t>>(0), std::string("dev"), std::nullopt);
    api_->set_bearer("tok");
  }
  store::Store& store() override { return *store_; }
  http::ApiClient& api() override { return *api_; }
  std::optional<std::string> sync_branch() override { return branch; }
  std::string lan_device_id() override {
    device_asked = true;
    return "5f0c6c2e-1b7a-4c55-9a2e-0a4c5f3b7d99";
  }
  void note_connectivity(bool answered) override {
    answered ? ++reached : ++failed;
    if (answered) reached_after_reconcile = reconciled.load() > 0;
  }
  void reconcile_live() override { ++reconciled; }
  void warn(std::string category, std::string message) override { warnings.push_back(category + ": " + message); }
  void after_pull(const std::string&, uint32_t total, const std::optional<records::models::AssetBundleRef>& b) override {
    ++after;
    last_total = total;
    bundle = b;
  }

  std::shared_ptr<store::Store> store_;
  std::shared_ptr<http::ApiClient> api_;
  std::optional<std::string> branch = std::string(kBranch);
  std::vector<std::string> warnings;
  std::atomic<int> reached{0}, failed{0}, after{0}, reconciled{0};
  std::atomic<bool> reached_after_reconcile{false};
  std::atomic<bool> device_asked{false};
  uint32_t last_total = 0;
  std::optional<records::models::AssetBundleRef> bundle;
};

class PullTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.post("/sync/pull", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex);
      if (pages.empty()) {
        res.set_content(R"({"full":false,"has_more":false,"server_time":"x"})", "application/json");
        return;
      }
      auto [status, body] = pages.front();
      pages.pop_front();
      res.status = status;
      res.set_content(body, "application/json");
    });
    server.start();
    store = *store::Store::open((dir / "core.db").string());
    host = std::make_unique<Host>(store, server.base_url());
    puller = std::make_unique<Puller>(*host, sink);
  }
  void push(std::string body, int status = 200) {
    std::lock_guard lock(mutex);
    pages.emplace_back(status, std::move(body));
  }
  std::string kv(const std::string& k) { return store->kv_get(k)->value_or("<none>"); }

  palvo::testing::TempDir dir;
  palvo::testing::TestHttpServer server;
  std::mutex mutex;
  std::deque<std::pair<int, std::string>> pages;
  std::shared_ptr<store::Store> store;
  std::unique_ptr<Host> host;
  LedgerSink sink;
  std::unique_ptr<Puller> puller;
};

std::string row_change(const std::string& id, int seq) {
  return R"({"op":"upsert","type":"menu_item","id":")" + id + R"(","seq":)" + std::to_string(seq) +
         R"(,"data":{"name":"x"}})";
}
using test_ids::kA;
using test_ids::kB;

TEST_F(PullTest, IncrementalPagesAreFollowedAndTheNextPullStartsFromTheCursor) {
  ASSERT_TRUE(store->kv_put(std::string("sync:next:") + kBranch, "+40"));
  push(R"({"full":false,"has_more":true,"server_time":"x","next":41,"changes":[)" + row_change(kA, 41) + "]}");
  push(R"({"full":false,"has_more":false,"server_time":"x","next":42,"changes":[)" + row_change(kB, 42) + "]}");
  auto r = puller->pull(false);
  ASSERT_TRUE(r) << r.error().debug_string();
  EXPECT_EQ(*r, 2u);
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].target, "/sync/pull?since=40");
  EXPECT_EQ(seen[1].target, "/sync/pull?since=41");
  EXPECT_EQ(seen[0].body,
            std::string(R"({"branch_id":")") + kBranch + R"(","device_id":"5f0c6c2e-1b7a-4c55-9a2e-0a4c5f3b7d99"})");
  EXPECT_EQ(kv(std::string("sync:next:") + kBranch), "42");
  EXPECT_NE(kv(std::string("sync:last_ok_at:") + kBranch), "<none>");
  EXPECT_EQ(host->reached.load(), 1);
  EXPECT_EQ(host->after.load(), 1);
  EXPECT_EQ(host->reconciled.load(), 1);
  EXPECT_TRUE(host->reached_after_reconcile) << "the live stream is reconciled before the service counts as reached";
}

TEST_F(PullTest, ResyncRestartsAsAFullSnapshotAndFullPagesNeedACursor) {
  ASSERT_TRUE(store->kv_put(std::string("sync:next:") + kBranch, "5"));
  push(R"({"full":false,"has_more":false,"server_time":"x","resync_required":true})");
  push(
      R"({"full":true,"has_more":true,"server_time":"x","types":["menu_item"],"data":{"menu_item":[{"id":"a","seq":1}]}})");
  auto r = puller->pull(false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().detail(), "sync pull: a full page has more but no cursor");
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].target, "/sync/pull");
  EXPECT_NE(seen[1].body.find(R"("ledger_page_size":5000)"), std::string::npos);
  // The page before the failure stays applied.
  EXPECT_EQ(*store->with_conn([](store::Connection& c) -> Result<int64_t> {
    auto st = c.prepare("SELECT COUNT(*) FROM sync_rows");
    (void)*st->step();
    return st->as_int64(0);
  }),
            1);
  EXPECT_EQ(host->failed.load(), 0);  // not a connectivity failure
}

TEST_F(PullTest, ChecksumMismatchIsRepairedOnceAndReported) {
  push(
      R"({"full":false,"has_more":false,"server_time":"x","next":3,"checksums":{"menu_item":{"checksum":"zz","count":1},"order":{"checksum":"q","count":9}}})");
  push(
      R"({"full":true,"has_more":false,"server_time":"x","types":["menu_item"],"data":{"menu_item":[{"id":"m","seq":2}]},"checksums":{"menu_item":{"checksum":"zz","count":1}}})");
  ASSERT_TRUE(store->kv_put(std::string("sync:next:") + kBranch, "2"));
  auto r = puller->pull(false);
  ASSERT_TRUE(r) << r.error().debug_string();
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].body.find(R"("types":["menu_item"])"), std::string::npos);  // ledger types are never compared
  ASSERT_EQ(host->warnings.size(), 1u);
  EXPECT_EQ(host->warnings[0], "sync.checksum_repair: rebuilt 1 from the server (menu_item) — STILL mismatched");
}

TEST_F(PullTest, AnUnreadableOutboxNeverLetsAPageOverwriteHeldRows) {
  ASSERT_TRUE(
      store->with_conn([](store::Connection& c) { return c.exec("ALTER TABLE outbox RENAME TO outbox_gone"); }));
  push(R"({"full":false,"has_more":false,"server_time":"x","next":9,"changes":[)" + row_change(kA, 9) + "]}");
  auto r = puller->pull(false);
  ASSERT_FALSE(r);
  EXPECT_EQ(kv(std::string("sync:next:") + kBranch), "<none>");
}

TEST_F(PullTest, ServiceAndConnectivityFailures) {
  push("{}", 503);
  auto r = puller->pull(false);
  ASSERT_FALSE(r);
  EXPECT_EQ(host->failed.load(), 1);
  push("{}", 409);
  ASSERT_FALSE(puller->pull(false));
  EXPECT_EQ(host->failed.load(), 1);  // a refusal is not a connectivity failure
  host->branch.reset();
  auto nobody = puller->pull(false);
  ASSERT_FALSE(nobody);
  EXPECT_TRUE(nobody.error().is_unauthenticated());
  EXPECT_EQ(host->reconciled.load(), 0) << "only a pull that succeeded reconciles the live stream";
}

TEST_F(PullTest, OnlyErrorStatusesRefuseAnAnswer) {
  // A redirect or other non-error status is read as the page itself: a valid
  // page is applied, anything else (a captive portal's page, an empty 204)
  // fails as an answer that does not decode, which counts as unreachable.
  struct Case {
    int status;
    std::string body;
    bool applied;
  };
  const Case cases[] = {
      {302, R"({"full":false,"has_more":false,"server_time":"x","next":7,"changes":[)" + row_change(kA, 7) + "]}", true},
      {204, "", false},
      {307, "<html>sign in to the hotel wifi</html>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const int failed_before = host->failed.load();
    push(c.body, c.status);
    auto r = puller->pull(false);
    if (c.applied) {
      EXPECT_TRUE(r && *r == 1u) << (r ? std::to_string(*r) : r.error().debug_string());
      EXPECT_EQ(kv(std::string("sync:next:") + kBranch), "7");
    } else {
      EXPECT_TRUE(!r && r.error().detail().rfind("decode: ", 0) == 0) << (r ? "applied" : r.error().debug_string());
      EXPECT_EQ(host->failed.load(), failed_before + 1);
    }
  }
}

TEST_F(PullTest, ABranchThatIsNotAUuidAsksForNothing) {
  auto r = puller->post_pull("b1", std::nullopt, std::nullopt, std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), CoreError::Kind::Validation);
  EXPECT_EQ(r.error().field(), "branch_id");
  EXPECT_EQ(r.error().detail(), "session branch is not a UUID");
  EXPECT_FALSE(host->device_asked.load());  // asking may store a new device id
  EXPECT_TRUE(server.requests().empty());
}

TEST(StreamOutcome, StatesAndErrorKinds) {
  auto s = *store::Store::open("");
  auto row = [&]() {
    return s->with_conn([](store::Connection& c) -> std::string {
      auto st = c.prepare("SELECT state || '|' || IFNULL(last_ok_at,'-') || '|' || IFNULL(last_err_kind,'-') FROM sync_streams");
      if (!st || !*st->step()) return "<none>";
      return st->as_text(0);
    });
  };
  record_stream_outcome(*s, "branch:b", "b", CoreError::offline("x"), 5);
  EXPECT_EQ(row(), "bootstrapping|-|offline");
  record_stream_outcome(*s, "branch:b", "b", std::nullopt, 7);
  EXPECT_EQ(row(), "live|7|-");
  record_stream_outcome(*s, "branch:b", "b", CoreError::server(429, "Too Many Requests", "slow"), 9);
  EXPECT_EQ(row(), "stale|7|throttled");
  const std::pair<CoreError, std::string> kinds[] = {
      {CoreError::server(511, "", ""), "offline"},     {CoreError::server(500, "", ""), "server"},
      {CoreError::internal("decode: x"), "decode"},    {CoreError::internal("db: x"), "server"},
      {CoreError::unauthenticated("x"), "auth"},       {CoreError::server(403, "", ""), "forbidden"},
      {CoreError::transient("x"), "offline"},          {CoreError::validation("f", "d"), "server"},
  };
  for (const auto& [e, k] : kinds) EXPECT_EQ(error_kind(e), k) << e.debug_string();
}

TEST(PurgeUnconfirmed, PeerRowsGoUnlessACommandHoldsThem) {
  auto s = *store::Store::open("");
  ASSERT_TRUE(s->with_conn([](store::Connection& c) {
    return c.exec(
        "INSERT INTO sync_rows(type,id,branch_id,seq,data,peer_seq) VALUES('menu_item','p1','b',0,'{}',5),"
        "('menu_item','p2','b',0,'{}',5),('menu_item','p3','b',0,'{}',50);"
        "INSERT INTO outbox(id,op_type,idempotency_key,payload,event_at,enqueued_at,entity_type,entity_id) "
        "VALUES('c1','x','k','{}','t','t','menu_item','p2')");
  }));
  auto n = s->with_conn([](store::Connection& c) { return purge_unconfirmed(c, "b", 10); });
  ASSERT_TRUE(n) << n.error().debug_string();
  EXPECT_EQ(*n, 1u);
}

}  // namespace
}  // namespace palvo::sync
