#include "palvo/sync/realtime.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "palvo/http/api_client.h"
#include "palvo/testing/http_server.h"

namespace palvo::sync::realtime {
namespace {

TEST(Realtime, CursorRule) {
  std::optional<std::string> cursor;
  advance_cursor(cursor, {"order.created", "x", std::string("42")});
  EXPECT_EQ(cursor, "42");
  advance_cursor(cursor, {"order.created", "x", std::nullopt});
  EXPECT_EQ(cursor, "42");
  advance_cursor(cursor, {"resync", R"({"last_event_id":7})", std::string("99")});
  EXPECT_EQ(cursor, "7");
  advance_cursor(cursor, {"resync", "junk", std::nullopt});
  EXPECT_EQ(cursor, std::nullopt);
}

TEST(Realtime, BackoffDoublesToThirtySecondsAndJitterNeverLiftsPastIt) {
  const int64_t bases[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000};
  for (int64_t a = 1; a <= 7; ++a) {
    for (uint64_t seed : {uint64_t{0}, uint64_t{12345}, UINT64_MAX}) {
      const int64_t d = reconnect_delay_ms(a, seed);
      EXPECT_GE(d, bases[a - 1]);
      EXPECT_LE(d, std::min<int64_t>(30000, bases[a - 1] + 999));
    }
  }
  EXPECT_EQ(reconnect_delay_ms(1000, 5), 30000);
}

class Recorder : public EventListener, public CloudRelay {
 public:
  void on_event(const std::string& name, const std::string& data) override {
    std::lock_guard lock(m);
    events.push_back(name + "=" + data);
    cv.notify_all();
  }
  void on_connection(bool c) override {
    std::lock_guard lock(m);
    connections.push_back(c);
    cv.notify_all();
  }
  void relay(const std::string& id, const http::SseFrame& ev) override {
    std::lock_guard lock(m);
    relayed.push_back(id + ":" + ev.event);
  }
  template <typename P>
  bool wait(P pred) {
    std::unique_lock lock(m);
    return cv.wait_for(lock, std::chrono::seconds(10), pred);
  }
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> events, relayed;
  std::vector<bool> connections;
};

TEST(Realtime, SupervisorResumesFromTheLastIdAndStopsOnRefusal) {
  palvo::testing::TestHttpServer server;
  std::atomic<int> calls{0};
  server.get("/realtime/stream", [&](const httplib::Request&, httplib::Response& res) {
    const int n = ++calls;
    if (n == 1) {
      res.set_content(
          "id: 41\nevent: delivery.created\ndata: {\"a\":1}\n\n"
          "id: 42\nevent: deliveryx\ndata: 2\n\n"
          "id: 43\nevent: booking.seated\ndata:\n\n",
          "text/event-stream");
      return;
    }
    if (n == 2) {
      res.status = 500;
      return;
    }
    res.status = 401;
    res.set_content(R"({"message":"gone"})", "application/json");
  });
  server.start();
  auto api = *http::ApiClient::with_device(server.base_url(), std::make_shared<std::atomic<int64_t>>(0), std::nullopt,
                                           std::nullopt);
  api->set_bearer("tok");
  auto rec = std::make_shared<Recorder>();
  std::vector<std::string> reports;
  std::mutex rm;
  SupervisorOptions fast;
  fast.delay_ms = [](int64_t, uint64_t) { return int64_t{5}; };
  Supervisor sup(
      api->realtime_client(), "b 1", topics_for_role("kitchen"), rec, rec,
      [&](std::string_view, std::string_view cat, std::string msg) {
        std::lock_guard lock(rm);
        reports.push_back(std::string(cat) + ": " + msg);
      },
      fast);
  ASSERT_TRUE(rec->wait([&] { return rec->connections.size() >= 3; }));
  for (int i = 0; i < 200 && !sup.stopped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(sup.stopped());
  EXPECT_EQ(calls.load(), 3);
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[0].has_header("Last-Event-ID"));
  EXPECT_EQ(seen[1].header("Last-Event-ID"), "43");  // the id of an event without data still counts
  EXPECT_EQ(seen[0].target, "/realtime/stream?branch_id=b%201&topics=kitchen%2Ctickets%2Csync");
  EXPECT_EQ(seen[0].header("Authorization"), "Bearer tok");
  std::lock_guard lock(rec->m);
  EXPECT_EQ(rec->events, (std::vector<std::string>{"delivery.created={\"a\":1}", "deliveryx=2"}));
  EXPECT_EQ(rec->relayed, std::vector<std::string>{"41:delivery.created"});
  std::lock_guard lock2(rm);
  EXPECT_EQ(reports, std::vector<std::string>{"realtime.stream_stopped: sse supervisor stopped: 401 (token gone)"});
}

// The reconnect seed is the hash of the branch's id (h := h x 31 + b) carried
// on over the terminal's id: one supervisor keeps it for all its reconnects,
// and two terminals of one branch that lose the stream together do not come
// back in lockstep.
TEST(Realtime, TheJitterSeedIsTheBranchsHashSpreadByTheTerminal) {
  EXPECT_EQ(jitter_seed("", ""), 0u);
  EXPECT_EQ(jitter_seed("ab", ""), uint64_t{'a'} * 31 + 'b');
  EXPECT_EQ(jitter_seed("a", "b"), jitter_seed("ab", ""));
  uint64_t wrapped = 0;
  const std::string long_id(40, '\xff');
  for (unsigned char b : long_id) wrapped = wrapped * 31 + b;
  EXPECT_EQ(jitter_seed(long_id, ""), wrapped) << "the hash wraps modulo 2 to the 64";

  palvo::testing::TestHttpServer server;
  server.get("/realtime/stream", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
  server.start();
  auto api = *http::ApiClient::with_device(server.base_url(), std::make_shared<std::atomic<int64_t>>(0), std::nullopt,
                                           std::nullopt);
  api->set_bearer("tok");
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::vector<uint64_t>> seeds(2);
  auto options_for = [&](size_t n, const char* device) {
    SupervisorOptions o;
    o.device_id = device;
    o.delay_ms = [&, n](int64_t, uint64_t seed) {
      std::lock_guard lock(m);
      seeds[n].push_back(seed);
      cv.notify_all();
      return int64_t{5};
    };
    return o;
  };
  auto rec = std::make_shared<Recorder>();
  auto quiet = [](std::string_view, std::string_view, std::string) {};
  {
    Supervisor a(api->realtime_client(), "branch-1", topics_for_role("teller"), rec, rec, quiet, options_for(0, "till-1"));
    Supervisor b(api->realtime_client(), "branch-1", topics_for_role("teller"), rec, rec, quiet, options_for(1, "till-2"));
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return seeds[0].size() >= 2 && seeds[1].size() >= 2; }));
  }
  EXPECT_EQ(seeds[0][0], jitter_seed("branch-1", "till-1"));
  EXPECT_EQ(seeds[0][0], seeds[0][1]);
  EXPECT_EQ(seeds[1][0], jitter_seed("branch-1", "till-2"));
  EXPECT_EQ(seeds[1][0], seeds[1][1]);
  EXPECT_NE(seeds[0][0], seeds[1][0]);
}

}  // namespace
}  // namespace palvo::sync::realtime
