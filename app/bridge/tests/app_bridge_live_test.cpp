// App's bindings driving the real corelink end to end: a real database in a
// temporary directory and a real HTTP server on 127.0.0.1.

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "palvo/app/bridge/bridge.h"
#include "palvo/testing/http_server.h"
#include "palvo/testing/temp_dir.h"
#include "palvo/testing/wait.h"

namespace palvo::app {
namespace {

using palvo::testing::wait_until;

constexpr const char* kUser = "6f1c2d3e-4b5a-4c6d-8e7f-901234567890";
constexpr const char* kOrg = "0a1b2c3d-4e5f-4a6b-8c7d-8e9f0a1b2c3d";


template <typename T>
T await(const Future<T>& f) {
  EXPECT_TRUE(wait_until([&] { return f.is_ready(); }));
  return f.get();  // rethrows a stored exception
}

// The cloud API as far as these calls need it.
class FakeService {
 public:
  FakeService() {
    server_.post("/auth/login", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(R"({"currency_code":"EGP","token":"tok-1","tax_rate":0.14,)") +
                          R"("tax_policy":{"service_charge_rate":0,"service_charge_taxable":false,)" +
                          R"("tax_inclusive":true,"tax_rate":0.14},"user":{"id":")" + kUser +
                          R"(","is_active":true,"name":"Mona","role":"org_admin","org_id":")" + kOrg + R"("}})",
                      "application/json");
    });
    server_.get("/auth/permissions", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"permissions":[{"resource":"orders","action":"read","granted":true}]})",
                      "application/json");
    });
    server_.get("/authz/me", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content(R"({"error":"no record"})", "application/json");
    });
    server_.get("/menu/items", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"data":[{"id":"i1"}],"page":1})", "application/json");
    });
    server_.get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content(R"({"message":"Not found: Item 7"})", "application/json");
    });
    server_.get("/realtime/stream", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/event-stream", [this](size_t, httplib::DataSink& sink) {
        if (!sent_) {
          sent_ = true;
          std::string event = "event: tick\ndata: 1\nid: 7\n\n";
          return sink.write(event.data(), event.size());
        }
        // Hold the stream open until the client goes or the test ends.
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; });
        if (stopping_) {
          sink.done();
          return false;
        }
        return sink.is_writable();
      });
    });
    server_.start();
  }
  ~FakeService() { stop(); }
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    cv_.notify_all();
    server_.stop();
  }
  std::string base_url() const { return server_.base_url(); }
  testing::TestHttpServer& server() { return server_; }

 private:
  testing::TestHttpServer server_;
  std::atomic<bool> sent_{false};
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stopping_ = false;
};

TEST(AppBridgeEndToEnd, SignInRequestStreamCacheOfflineAndRebuild) {
  testing::TempDir dir;
  FakeService service;
  port::PalvoConfig config{service.base_url(), "test", (dir / "palvo_dashboard.db").string(), "en", std::nullopt};

  port::CacheScope scope{kUser, kOrg, std::nullopt};
  port::CacheRequest menuKey{"GET", "/menu/items", {}, {}};
  port::ApiCall menu{"GET", "/menu/items", {}, {}, std::nullopt, {}, {}};
  {
    PalvoBridgeImpl bridge = await(start_core(config));
    OfflineCacheImpl cache = bridge.offline_cache(30000);
    bridge.set_locale("en");
    EXPECT_FALSE(bridge.is_authenticated());
    EXPECT_FALSE(bridge.current_session().has_value());

    // Sign-in errors are typed.
    try {
      await(bridge.dashboard_sign_in("", "pw", std::nullopt));
      ADD_FAILURE() << "a blank e-mail was accepted";
    } catch (const port::PalvoError& e) {
      EXPECT_EQ(e.to_string(), "PalvoError.validation(field: email, detail: is required)");
    }
    port::SessionSnapshot session = await(bridge.dashboard_sign_in("mona@example.com", "pw", std::nullopt));
    EXPECT_EQ(session.user_id, kUser);
    EXPECT_EQ(session.org_id, std::optional<std::string>(kOrg));
    EXPECT_FALSE(session.branch_id.has_value());
    EXPECT_TRUE(bridge.is_authenticated());
    ASSERT_TRUE(bridge.current_session().has_value());
    cache.claim(session.user_id);

    // A request carries the session's token; its answer is kept for offline use.
    port::ApiReply reply = await(bridge.api_request(menu));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, R"({"data":[{"id":"i1"}],"page":1})");
    auto seen = service.server().requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().header("Authorization"), "Bearer tok-1");
    cache.save(scope, menuKey, reply.headers, reply.body, QDateTime::currentMSecsSinceEpoch());

    // A refusal is an ApiFailure with the service's words.
    try {
      await(bridge.api_request(port::ApiCall{"GET", "/missing", {}, {}, std::nullopt, {}, {}}));
      ADD_FAILURE() << "a 404 was answered as success";
    } catch (const port::ApiFailure& e) {
      EXPECT_EQ(e.status, 404);
      EXPECT_EQ(e.kind, port::ApiFailureKind::server);
      EXPECT_EQ(e.message, "Item 7");
    }

    // A live stream: the open notice, one event, then cancel ends it quietly.
    auto stream = bridge.api_stream(port::ApiCall{"GET", "/realtime/stream", {}, {}, std::nullopt, {}, {}}, "rt-1");
    std::vector<port::ApiStreamItem> items;
    bool done = false;
    bool failed = false;
    auto sub = stream.listen([&](const port::ApiStreamItem& i) { items.push_back(i); },
                             [&](std::exception_ptr) { failed = true; }, [&] { done = true; });
    ASSERT_TRUE(wait_until([&] { return items.size() >= 2; }));
    EXPECT_TRUE(items[0].opened);
    EXPECT_EQ(items[1].event, "tick");
    EXPECT_EQ(items[1].data, "1");
    EXPECT_EQ(items[1].id, std::optional<std::string>("7"));
    bridge.api_stream_cancel("rt-1");
    ASSERT_TRUE(wait_until([&] { return done; }));
    EXPECT_FALSE(failed);
    EXPECT_EQ(items.size(), 2u) << "a cancelled stream adds no failure item";
    bridge.api_stream_cancel("rt-1");  // twice: nothing happens

    // Offline: the request fails as offline and the saved answer is there.
    service.stop();
    try {
      await(bridge.api_request(menu));
      ADD_FAILURE() << "answered while the service is down";
    } catch (const port::ApiFailure& e) {
      EXPECT_EQ(e.kind, port::ApiFailureKind::offline);
      EXPECT_EQ(e.status, 0);
    }
    auto saved = cache.saved(scope, menuKey, std::nullopt);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->body, reply.body);
  }

  // Both handles dropped; a new bridge object over the same database restores
  // the session without the network and finds the saved answer.
  PalvoBridgeImpl again = await(start_core(config));
  auto restored = again.restore_session_cached();
  ASSERT_TRUE(restored.has_value());
  EXPECT_EQ(restored->user_id, kUser);
  OfflineCacheImpl cache = again.offline_cache(30000);
  cache.claim(restored->user_id);
  auto saved = cache.saved(scope, menuKey, std::nullopt);
  ASSERT_TRUE(saved.has_value());
  await(again.logout(false));
  EXPECT_FALSE(again.is_authenticated());
  cache.wipe();
  EXPECT_FALSE(cache.saved(scope, menuKey, std::nullopt).has_value());
}

}  // namespace
}  // namespace palvo::app
