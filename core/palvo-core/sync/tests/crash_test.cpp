// The queue drain and the feed pull killed with SIGKILL at named points:
// after reopening, every command reaches the service exactly once by its
// key, none stays in flight after a drain, the feed cursor never goes back,
// a page is applied whole or not at all, and the file passes SQLite's check.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include "../../queue/tests/fake_cloud.h"
#include "palvo/queue/drain.h"
#include "palvo/ledger/carry_over.h"
#include "palvo/store/store.h"
#include "palvo/sync/pull.h"
#include "palvo/testing/temp_dir.h"

#ifndef SYNC_CRASH_CHILD
#error "SYNC_CRASH_CHILD must name the helper executable"
#endif

namespace palvo::sync {
namespace {

constexpr const char* kBranch = "5f0c6c2e-1b7a-4c55-9a2e-0a4c5f3b7d11";
constexpr int kCommands = 6;
constexpr int kRows = 3000;

std::atomic<pid_t> g_child{-1};

void kill_child() {
  const pid_t pid = g_child.load();
  if (pid > 0) kill(pid, SIGKILL);
}

pid_t start(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(SYNC_CRASH_CHILD)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(SYNC_CRASH_CHILD, argv.data());
    _exit(127);
  }
  g_child = pid;
  return pid;
}

// Waits for the child to end; true when it was killed.
bool reap(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  g_child = -1;
  return WIFSIGNALED(status);
}

int64_t scalar(store::Store& s, const std::string& sql) {
  return s.with_conn([&](store::Connection& c) {
    auto st = c.prepare_uncached(sql);
    auto r = st->step();
    return r.ok() && *r ? st->as_int64(0) : int64_t{-1};
  });
}

std::string integrity(store::Store& s) {
  return s.with_conn([](store::Connection& c) {
    auto st = c.prepare_uncached("PRAGMA integrity_check");
    auto r = st->step();
    return r.ok() && *r ? st->as_text(0) : std::string("<failed>");
  });
}

// kill_at > 0: the terminal dies as it sends command kill_at + 1, which the
// service still applies (its answer is lost). kill_at < 0: killed that many
// milliseconds after it started, wherever the drain then stands.
class DrainCrash : public ::testing::TestWithParam<int> {};

TEST_P(DrainCrash, EveryCommandReachesTheServiceOnce) {
  const int kill_at = GetParam();
  palvo::testing::TempDir dir;
  const std::string db = (dir / "core.db").string();
  std::atomic<int> seen{0};  // outlives the fake cloud's threads
  queue::testing::FakeCloud cloud;
  cloud.server.server().set_pre_routing_handler([&](const httplib::Request& req, httplib::Response&) {
    if (req.path == "/sync/replay" && ++seen == kill_at + 1) kill_child();  // dies as the next one is asked
    return httplib::Server::HandlerResponse::Unhandled;
  });
  const pid_t pid = start({db, cloud.server.base_url(), "drain", std::to_string(kCommands)});
  if (kill_at < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(-kill_at));
    kill_child();
  }
  reap(pid);

  auto store = *ledger::open_store(db);
  EXPECT_EQ(integrity(*store), "ok");
  queue::testing::FakeHost host(store, cloud.server.base_url());
  queue::Drainer drainer(host);
  cloud.server.server().set_pre_routing_handler(nullptr);
  // Queue again what the child may not have queued yet (the ids are kept once).
  for (int i = 1; i <= kCommands; ++i) {
    store::NewOutboxOp op;
    op.id = "cmd-" + std::to_string(i);
    op.op_type = "refund_order";
    op.idempotency_key = "key-" + std::to_string(i);
    op.payload = R"({"request":{"amount":)" + std::to_string(i) +
                 R"(,"method":"cash","order_id":"00000000-0000-4000-8000-0000000000a1","reason":"other"}})";
    op.event_at = "2024-05-01T10:00:00Z";
    op.user_id = "teller-a";
    ASSERT_TRUE(store->enqueue(op));
  }
  ASSERT_TRUE(drainer.drain());
  EXPECT_EQ(scalar(*store, "SELECT COUNT(*) FROM outbox WHERE status IN ('pending','inflight')"), 0);
  EXPECT_EQ(scalar(*store, "SELECT COUNT(*) FROM outbox WHERE status='acked'"), kCommands);
  std::lock_guard lock(cloud.mutex);
  EXPECT_EQ(cloud.applied.size(), static_cast<size_t>(kCommands));
  std::set<std::string> keys(cloud.order.begin(), cloud.order.end());
  EXPECT_EQ(keys.size(), cloud.order.size());
  if (kill_at > 0) {
    // The command whose answer was lost went again and was recognised by its key.
    EXPECT_GE(cloud.duplicates, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Points, DrainCrash, ::testing::Values(1, 3, 5, -30, -60, -120));

std::string rows_page(int from, int count, int next, bool more) {
  std::string changes;
  for (int i = 0; i < count; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", from + i);
    if (!changes.empty()) changes += ',';
    changes += R"({"op":"upsert","type":"menu_item","id":")" + std::string(id) + R"(","seq":)" + std::to_string(next) +
               R"(,"data":{"name":"item","pad":")" + std::string(64, 'x') + R"("}})";
  }
  return std::string(R"({"full":false,"server_time":"x","has_more":)") + (more ? "true" : "false") + R"(,"next":)" +
         std::to_string(next) + R"(,"changes":[)" + changes + "]}";
}

// delay < 0: killed when the second page is asked for (the first page is
// then committed); delay >= 0: killed that many milliseconds after the first
// page was handed over, wherever its application then stands.
class PullCrash : public ::testing::TestWithParam<int> {};

TEST_P(PullCrash, APageIsAppliedWholeOrNotAtAllAndTheCursorNeverGoesBack) {
  const int delay = GetParam();
  palvo::testing::TempDir dir;
  const std::string db = (dir / "core.db").string();
  {
    auto store = *ledger::open_store(db);
    ASSERT_TRUE(store->kv_put(std::string("sync:next:") + kBranch, "5"));
  }
  // Declared before the server, so they outlive its threads: a handler may
  // still be answering when the killed child's test body moves on.
  std::atomic<int> asked{0};
  const std::string page1 = rows_page(0, kRows, 10, true);
  palvo::testing::TestHttpServer server;
  server.post("/sync/pull", [&](const httplib::Request&, httplib::Response& res) {
    const int n = ++asked;
    if (n == 2 && delay < 0) {
      kill_child();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    res.set_content(n == 1 ? page1 : rows_page(kRows, 10, 20, false), "application/json");
  });
  server.start();
  const pid_t pid = start({db, server.base_url(), "pull", kBranch});
  if (delay >= 0) {
    while (asked.load() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    kill_child();
  }
  reap(pid);

  auto opened = ledger::open_store(db);
  ASSERT_TRUE(opened.ok()) << opened.error().to_string();
  auto store = *opened;
  EXPECT_EQ(integrity(*store), "ok");
  const int64_t rows = scalar(*store, "SELECT COUNT(*) FROM sync_rows");
  auto stored_cursor = store->kv_get(std::string("sync:next:") + kBranch);
  ASSERT_TRUE(stored_cursor.ok()) << stored_cursor.error().to_string();
  const std::string cursor = stored_cursor->value_or("");
  // Whole or nothing, and the cursor moves with the page.
  if (cursor == "5") {
    EXPECT_EQ(rows, 0);
  } else if (cursor == "10") {
    EXPECT_EQ(rows, kRows);
  } else {
    EXPECT_EQ(cursor, "20");
    EXPECT_EQ(rows, kRows + 10);
  }
  if (delay < 0) {
    EXPECT_EQ(cursor, "10");
  }
}

INSTANTIATE_TEST_SUITE_P(Points, PullCrash, ::testing::Values(-1, 0, 2, 5, 10, 20, 40));

}  // namespace
}  // namespace palvo::sync
