#include "palvo/http/report_queue.h"

#include <gtest/gtest.h>

#include "palvo/testing/http_server.h"
#include "palvo/testing/temp_dir.h"
#include "test_util.h"

namespace palvo::http::obs {
namespace {

using namespace std::chrono_literals;
using palvo::testing::TestHttpServer;
using testing::FakeClock;

class ReportQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = store::Store::open((dir / "palvo_dashboard.db").string());
    ASSERT_TRUE(s.ok());
    store = *s;
  }
  struct Row {
    int64_t id, attempts, next_attempt_at;
  };
  std::vector<Row> table() {
    return store->with_conn([](store::Connection& c) {
      std::vector<Row> rows;
      auto st = c.prepare("SELECT id, attempts, next_attempt_at FROM sentry_outbox ORDER BY id");
      while (st->step().value()) rows.push_back(Row{st->as_int64(0), st->as_int64(1), st->as_int64(2)});
      return rows;
    });
  }
  palvo::testing::TempDir dir;
  std::shared_ptr<store::Store> store;
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(1'000'000'000);
};

TEST_F(ReportQueueTest, TableOperations) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(sentry_enqueue(*store, "env" + std::to_string(i), 100 + i).ok());
  auto due = sentry_due(*store, 0, 2);
  ASSERT_TRUE(due.ok());
  ASSERT_EQ(due->size(), 2u);
  EXPECT_EQ(due->at(0).envelope, "env0");
  ASSERT_TRUE(sentry_defer(*store, due->at(0).id, 500).ok());
  EXPECT_EQ(sentry_due(*store, 499, 8)->size(), 2u);
  EXPECT_EQ(table()[0].attempts, 1);
  ASSERT_TRUE(sentry_defer_all(*store, 400).ok());
  EXPECT_EQ(table()[0].next_attempt_at, 500) << "a later gate is kept";
  EXPECT_EQ(table()[1].next_attempt_at, 400);
  ASSERT_TRUE(sentry_drop(*store, due->at(1).id).ok());
  EXPECT_EQ(*sentry_pending_count(*store), 2u);
}

TEST_F(ReportQueueTest, PruneKeepsTheNewest200AndDropsOldRows) {
  ASSERT_TRUE(sentry_enqueue(*store, "ancient", 1).ok());
  for (int i = 0; i < 201; ++i) ASSERT_TRUE(sentry_enqueue(*store, "e", 1000).ok());
  auto removed = sentry_prune(*store, 500, kRowCap);
  ASSERT_TRUE(removed.ok());
  EXPECT_EQ(*removed, 2u);
  const auto rows = table();
  ASSERT_EQ(rows.size(), 200u);
  EXPECT_EQ(rows.front().id, 3) << "the ancient row and the oldest of the 201 went";
}

TEST(ReportQueueTiming, BackoffThrottleAndWaits) {
  const int64_t backoffs[] = {15000, 30000, 60000, 120000, 240000, 300000, 300000};
  for (int a = 0; a < 7; ++a) EXPECT_EQ(row_backoff_ms(a), backoffs[a]) << a;
  EXPECT_EQ(row_backoff_ms(-3), 15000);

  const std::pair<std::optional<std::string>, int64_t> throttles[] = {
      {"120", 120000}, {" 0 ", 1000}, {"-5", 1000}, {"7200", 3600000}, {"+2", 2000},
      {"Wed, 21 Oct 2015 07:28:00 GMT", 60000}, {std::nullopt, 60000}, {"99999999999999999999999", 3600000}};
  for (const auto& [header, want] : throttles) {
    EXPECT_EQ(throttle_ms(header ? &*header : nullptr), want) << header.value_or("<none>");
  }

  std::vector<int64_t> waits;
  auto w = kIdleWait;
  for (int i = 0; i < 5; ++i) waits.push_back((w = next_wait(2, w)).count());
  EXPECT_EQ(waits, (std::vector<int64_t>{60000, 120000, 240000, 300000, 300000}));
  waits.clear();
  w = kProgressWait;
  for (int i = 0; i < 3; ++i) waits.push_back((w = next_wait(2, w)).count());
  EXPECT_EQ(waits, (std::vector<int64_t>{15000, 30000, 60000}));
  EXPECT_EQ(next_wait(1, 300000ms), 250ms);
  EXPECT_EQ(next_wait(0, 250ms), 30000ms);
}

TEST_F(ReportQueueTest, ChannelAndTransportBounds) {
  auto channel = std::make_shared<EnvelopeChannel>();
  SqliteTransport transport(channel, store);
  transport.queue("");
  transport.queue(std::string(kMaxEnvelopeBytes + 1, 'x'));
  transport.queue(std::string(kMaxEnvelopeBytes, 'x'));
  ASSERT_TRUE(channel->try_pop());
  EXPECT_FALSE(channel->try_pop()) << "only the envelope within the limit was queued";
  for (size_t i = 0; i < kChannelCapacity; ++i) EXPECT_TRUE(channel->try_push("e"));
  EXPECT_FALSE(channel->try_push("one too many"));

  EXPECT_TRUE(transport.flush(0ms)) << "an empty table flushes at once";
  ASSERT_TRUE(sentry_enqueue(*store, "e", 1).ok());
  ASSERT_TRUE(sentry_defer(*store, 1, INT64_MAX).ok());
  EXPECT_FALSE(transport.flush(100ms));
}

TEST_F(ReportQueueTest, UploadPassFollowsTheAnswers) {
  TestHttpServer server;
  std::vector<int> statuses;
  std::mutex m;
  std::string retry_after;
  server.post("/api/1/envelope/", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(m);
    res.status = statuses.empty() ? 500 : statuses.front();
    if (!statuses.empty()) statuses.erase(statuses.begin());
    if (res.status == 429 && !retry_after.empty()) res.set_header("Retry-After", retry_after);
  });
  server.start();
  auto channel = std::make_shared<EnvelopeChannel>();
  ReportWorker worker(channel, store, UploadTarget{server.base_url() + "/api/1/envelope/", "Sentry sentry_key=k"},
                      build_uploader(), clock);
  auto fill = [&](int n) {
    for (int i = 0; i < n; ++i) worker.persist("envelope " + std::to_string(i));
  };
  const int64_t now = clock->wall_ms();

  // A 503 first: the row is deferred by 15 s and the pass backs off.
  fill(3);
  statuses = {503};
  EXPECT_EQ(worker.drain_once(), 2);
  auto rows = table();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].attempts, 1);
  EXPECT_EQ(rows[0].next_attempt_at, now + 15000);

  // Two deliveries, then a 503: progress was made.
  statuses = {200, 200, 503};
  (void)store->with_conn([](store::Connection& c) { return c.exec("UPDATE sentry_outbox SET next_attempt_at = 0"); });
  EXPECT_EQ(worker.drain_once(), 1);
  rows = table();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].attempts, 1) << "its first failure";
  EXPECT_EQ(rows[0].next_attempt_at, now + 15000);  // backoff from the row's attempts before this failure (0)

  // Refusals delete and move on; the last row is delivered.
  (void)store->with_conn([](store::Connection& c) { return c.exec("UPDATE sentry_outbox SET next_attempt_at = 0"); });
  fill(2);
  statuses = {413, 400, 200};
  EXPECT_EQ(worker.drain_once(), 1);
  EXPECT_TRUE(table().empty());
  EXPECT_EQ(worker.drain_once(), 0);

  // A 429 holds the whole queue without counting an attempt.
  fill(2);
  statuses = {429};
  retry_after = "120";
  EXPECT_EQ(worker.drain_once(), 2);
  rows = table();
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& r : rows) {
    EXPECT_EQ(r.attempts, 0);
    EXPECT_EQ(r.next_attempt_at, now + 120000);
  }
  EXPECT_EQ(worker.drain_once(), 0) << "nothing is due while throttled";
  const auto seen = server.requests_when(8);
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0].header("X-Sentry-Auth"), "Sentry sentry_key=k");
  EXPECT_EQ(seen[0].body, "envelope 0");
}

TEST_F(ReportQueueTest, TheAnswersBodyIsNotKept) {
  TestHttpServer server;
  server.post("/api/1/envelope/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(2u << 20, 'x'), "text/plain");
  });
  server.start();
  auto channel = std::make_shared<EnvelopeChannel>();
  ReportWorker worker(channel, store, UploadTarget{server.base_url() + "/api/1/envelope/", "a"}, build_uploader(), clock);
  worker.persist("e");
  EXPECT_EQ(worker.drain_once(), 1);
  EXPECT_TRUE(table().empty()) << "a large answer still counts as delivered";
}

TEST_F(ReportQueueTest, UnreachableServiceDefersTheRow) {
  auto channel = std::make_shared<EnvelopeChannel>();
  ReportWorker worker(channel, store, UploadTarget{"http://127.0.0.1:1/api/1/envelope/", "a"}, build_uploader(), clock);
  worker.persist("e");
  EXPECT_EQ(worker.drain_once(), 2);
  EXPECT_EQ(table().at(0).attempts, 1);
}

// A store newer than this build opens read-only and takes no row: its
// reports (the one saying so among them) are sent from memory under the
// table's rules, and a row an earlier run left, which the store cannot
// delete, is sent once.
TEST_F(ReportQueueTest, AReadOnlyStoreStillSendsItsReports) {
  ASSERT_TRUE(sentry_enqueue(*store, "left by an earlier run", 1).ok());
  ASSERT_TRUE(store->with_conn([](store::Connection& c) { return c.exec("PRAGMA user_version=10"); }).ok());
  store.reset();
  auto newer = store::Store::open((dir / "palvo_dashboard.db").string());
  ASSERT_TRUE(newer.ok());
  store = *newer;
  ASSERT_TRUE(store->future_schema());

  TestHttpServer server;
  std::vector<int> statuses = {503};
  std::mutex m;
  server.post("/api/1/envelope/", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(m);
    res.status = statuses.empty() ? 200 : statuses.front();
    if (!statuses.empty()) statuses.erase(statuses.begin());
  });
  server.start();
  auto channel = std::make_shared<EnvelopeChannel>();
  ReportWorker worker(channel, store, UploadTarget{server.base_url() + "/api/1/envelope/", "a"}, build_uploader(), clock);
  worker.persist("store.future_schema: local store is newer than this build (schema 9)");
  EXPECT_EQ(worker.held(), 1u);

  // The 503 on the earlier run's row ends the pass and holds it back 15 s,
  // though the store cannot write that down; the held report goes next.
  EXPECT_EQ(worker.drain_once(), 2);
  EXPECT_EQ(worker.drain_once(), 1);
  EXPECT_EQ(worker.held(), 0u);
  EXPECT_EQ(worker.drain_once(), 0) << "the row's back-off has not passed";
  clock->set_wall(clock->wall_ms() + 15000);
  EXPECT_EQ(worker.drain_once(), 1) << "the row's back-off has passed";
  EXPECT_EQ(worker.drain_once(), 0) << "a row delivered once is not sent again";
  const auto seen = server.requests_when(3);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].body, "left by an earlier run");
  EXPECT_EQ(seen[1].body, "store.future_schema: local store is newer than this build (schema 9)");
  EXPECT_EQ(seen[2].body, "left by an earlier run");

  // Held reports keep the table's bounds: the newest 200, none older than 14 days.
  for (int i = 0; i < 201; ++i) worker.persist("e" + std::to_string(i));
  EXPECT_EQ(worker.held(), 200u);
  clock->set_wall(clock->wall_ms() + kAgeCapMs + 1);
  worker.persist("fresh");
  EXPECT_EQ(worker.held(), 1u);
}

}  // namespace
}  // namespace palvo::http::obs
