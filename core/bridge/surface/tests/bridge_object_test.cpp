// The bridge object through the exported dispatchers, over a real core object
// (in-memory store) and a real HTTP server on 127.0.0.1: the dashboard reads
// (ids 7, 8, 13) and the stream path's endings (id 3).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "bridge_test_util.h"
#include "palvo/bridge/dispatch_support.h"
#include "palvo/bridge/palvo_bridge.h"
#include "palvo/core/palvo_core.h"
#include "palvo/store/store.h"
#include "palvo/testing/http_server.h"

namespace palvo::bridge {
namespace {

using testing::Bytes;
using testing::call_async;
using testing::call_sync;
using testing::encoded;
using testing::hex;
using testing::PostBox;

constexpr const char* kUser = "6f1c2d3e-4b5a-4c6d-8e7f-901234567890";
constexpr const char* kOrg = "0a1b2c3d-4e5f-4a6b-8c7d-8e9f0a1b2c3d";

int64_t next_port() {
  static std::atomic<int64_t> port{500000};
  return port++;
}

class BridgeObject : public ::testing::Test {
 protected:
  void SetUp() override {
    PostBox::instance().install();
    // One request per connection, so that stopping the server never waits
    // for an idle keep-alive connection.
    server_.server().set_keep_alive_max_count(1);
    server_.post("/auth/login", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(R"({"currency_code":"EGP","token":"tok","tax_rate":0,"tax_policy":{)") +
                          R"("service_charge_rate":0,"service_charge_taxable":false,"tax_inclusive":true,)" +
                          R"("tax_rate":0},"user":{"id":")" + kUser +
                          R"(","is_active":true,"name":"Mona","role":"org_admin","org_id":")" + kOrg + R"("}})",
                      "application/json");
    });
    server_.get("/auth/permissions", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"permissions":[]})", "application/json");
    });
    server_.get("/authz/me", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server_.start();
    PalvoConfig config{server_.base_url(), "test", "", "en", std::nullopt};
    Bytes made = await(16, encoded([&](BridgeWriter& w) { w.write(config); }));
    ASSERT_EQ(made[0], 0);
    std::memcpy(&bridge_, made.data() + 1, 8);
    Bytes signed_in = await(6, with_bridge([](BridgeWriter& w) {
                              w.write(std::string("mona@example.com"));
                              w.write(std::string("pw"));
                              w.write(std::optional<std::string>());
                            }));
    ASSERT_EQ(signed_in[0], 0) << testing::panic_text(signed_in);
  }
  void TearDown() override {
    HandlePool<PalvoBridge>::instance().decrement(bridge_);
    server_.stop();
  }

  Bytes with_bridge(const std::function<void(BridgeWriter&)>& args = {}) {
    HandlePool<PalvoBridge>::instance().increment(bridge_);
    return encoded([&](BridgeWriter& w) {
      w.write(bridge_);
      if (args) args(w);
    });
  }
  static Bytes await(int32_t id, const Bytes& args) {
    int64_t port = next_port();
    call_async(id, port, args);
    auto got = PostBox::instance().wait(port, 1);
    EXPECT_EQ(got.size(), 1u);
    return got.empty() ? Bytes{} : got[0];
  }

  palvo::testing::TestHttpServer server_;
  uint64_t bridge_ = 0;
};

TEST_F(BridgeObject, TimeSeriesWithoutABranchAsksForAllBranchesDaily) {
  server_.get(R"(/reports/branches/([^/]+)/sales/timeseries)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"([{"addons":0,"discount":0,"line_items":4,"orders":3,"period":"2025-01-01","revenue":1250,)"
                    R"("revenue_by_method":{"cash":1250},"tax":9,"voided":0}])",
                    "application/json");
  });
  Bytes reply = await(8, with_bridge([](BridgeWriter& w) {
                        w.write(std::optional<std::string>("2025-01-01T00:00:00+02:00"));
                        w.write(std::optional<std::string>("yesterday"));
                        w.write(std::optional<std::string>());
                      }));
  ASSERT_EQ(reply[0], 0) << testing::panic_text(reply);
  auto r = BridgeReader::borrowing(reply.data() + 1, reply.size() - 1);
  auto points = r.get<std::vector<DashboardTimePointView>>();
  r.end();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].period, "2025-01-01");
  EXPECT_EQ(points[0].revenue, 1250);
  EXPECT_EQ(points[0].orders, 3);
  auto seen = server_.requests().back();
  EXPECT_EQ(seen.path, "/reports/branches/00000000-0000-0000-0000-000000000000/sales/timeseries");
  EXPECT_NE(seen.target.find("granularity=daily"), std::string::npos) << seen.target;
  EXPECT_NE(seen.target.find("from=2025-01-01"), std::string::npos) << seen.target;
  EXPECT_EQ(seen.target.find("to="), std::string::npos) << "an unreadable bound is left out: " << seen.target;
}

// A branch record: its nine required members (less `omit`), then `extra` ones.
std::string branch_json(const std::string& id, const std::string& name, bool active, const std::string& extra = "",
                        const std::string& omit = "") {
  const std::pair<std::string, std::string> members[] = {
      {"created_at", R"("2024-01-01T08:00:00+02:00")"},
      {"id", "\"" + id + "\""},
      {"is_active", active ? "true" : "false"},
      {"kind", R"("branch")"},
      {"name", "\"" + name + "\""},
      {"old_bill_hours", "4"},
      {"org_id", R"("11111111-2222-3333-4444-555555555555")"},
      {"timezone", R"("Africa/Cairo")"},
      {"updated_at", R"("2024-02-01T08:00:00+02:00")"},
  };
  std::string out;
  for (const auto& [key, value] : members) {
    if (key == omit) continue;
    out += (out.empty() ? "{\"" : ",\"") + key + "\":" + value;
  }
  return out + extra + "}";
}

TEST_F(BridgeObject, BranchListKeepsActiveBranches) {
  server_.get("/branches", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("[" + branch_json("AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA", "Downtown", true, R"(,"org_logo_url":"")") + "," +
                        branch_json("bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb", "Old", false) + "," +
                        branch_json("cccccccc-cccc-4ccc-8ccc-cccccccccccc", "Mall", true,
                                    R"(,"org_logo_url":"https://x/l.png","printer_brand":null)") +
                        "]",
                    "application/json");
  });
  Bytes reply = await(13, with_bridge());
  ASSERT_EQ(reply[0], 0) << testing::panic_text(reply);
  auto r = BridgeReader::borrowing(reply.data() + 1, reply.size() - 1);
  auto branches = r.get<std::vector<BranchView>>();
  ASSERT_EQ(branches.size(), 2u);
  EXPECT_EQ(branches[0].id, "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
  EXPECT_FALSE(branches[0].org_logo_url.has_value());
  EXPECT_EQ(branches[1].org_logo_url, std::optional<std::string>("https://x/l.png"));
  EXPECT_NE(server_.requests().back().target.find(std::string("org_id=") + kOrg), std::string::npos);
}

// A branch without a member the service always sends, or with a kind or
// printer it does not know, fails the whole list naming what is wrong.
TEST_F(BridgeObject, BranchListIsReadWhole) {
  const std::string id = "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa";
  const auto without = [&](const char* member) { return branch_json(id, "Downtown", true, "", member); };
  const struct {
    const char* what;
    std::string body;
    const char* names;
  } cases[] = {
      {"no time zone", "[" + without("timezone") + "]", "missing field `timezone`"},
      {"no kind", "[" + without("kind") + "]", "missing field `kind`"},
      {"no creation date", "[" + without("created_at") + "]", "missing field `created_at`"},
      {"no update date", "[" + without("updated_at") + "]", "missing field `updated_at`"},
      {"a kind written Warehouse", "[" + branch_json(id, "W", true, R"(,"kind":"Warehouse")", "kind") + "]", "Warehouse"},
      {"a printer brand it does not know", "[" + branch_json(id, "P", true, R"(,"printer_brand":"Epson")") + "]", "Epson"},
      {"one good branch beside a broken one", "[" + branch_json(id, "Downtown", true) + "," + without("timezone") + "]",
       "missing field `timezone`"},
  };
  const std::string* body = nullptr;
  server_.get("/branches", [&](const httplib::Request&, httplib::Response& res) { res.set_content(*body, "application/json"); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    body = &c.body;
    Bytes reply = await(13, with_bridge());
    ASSERT_EQ(reply[0], 1) << c.body;
    auto r = BridgeReader::borrowing(reply.data() + 1, reply.size() - 1);
    EXPECT_EQ(r.get<int32_t>(), 6);  // internal
    const std::string error = r.get<std::string>();
    EXPECT_EQ(error.rfind("decode: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.names), std::string::npos) << error;
  }
}

TEST_F(BridgeObject, ReadsFailWithTypedErrors) {
  // Any answer that is no failure status is read by its content type.
  struct Case {
    int status;
    const char* type;
    const char* body;
    const char* error;  // none: read as the answer
  } cases[] = {
      {200, "text/html", "<html/>",
       "decode: Received `text/html` content type response that cannot be converted to `Vec<models::Branch>`"},
      {302, "text/plain", "moved",
       "decode: Received `text/plain` content type response that cannot be converted to `Vec<models::Branch>`"},
      {302, "application/json", "[]", nullptr},
  };
  const Case* now = nullptr;
  server_.get("/branches", [&](const httplib::Request&, httplib::Response& res) {
    res.status = now->status;
    res.set_content(now->body, now->type);
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.type);
    now = &c;
    Bytes reply = await(13, with_bridge());
    ASSERT_FALSE(reply.empty());
    auto r = BridgeReader::borrowing(reply.data() + 1, reply.size() - 1);
    if (c.error == nullptr) {
      EXPECT_EQ(reply[0], 0);
      EXPECT_TRUE(r.get<std::vector<BranchView>>().empty());
      continue;
    }
    ASSERT_EQ(reply[0], 1);
    EXPECT_EQ(r.get<int32_t>(), 6);  // internal
    EXPECT_EQ(r.get<std::string>(), c.error);
  }
}

TEST_F(BridgeObject, StreamEndings) {
  // The live streams' gate outlives this body: the server's threads may still
  // be in a provider when the body ends, and the server is stopped after it.
  struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    void open() {
      {
        std::lock_guard lock(m);
        release = true;
      }
      cv.notify_all();
    }
  };
  auto gate = std::make_shared<Gate>();
  struct OpenAtEnd {
    std::shared_ptr<Gate> gate;
    ~OpenAtEnd() { gate->open(); }
  } open_at_end{gate};
  server_.get("/missing-stream", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content(R"({"message":"Not found: stream"})", "application/json");
  });
  server_.get("/live", [gate](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/event-stream", [gate](size_t, httplib::DataSink& sink) {
      std::unique_lock lock(gate->m);
      gate->cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return gate->release; });
      if (gate->release) {
        sink.done();
        return false;
      }
      return sink.is_writable();
    });
  });
  auto stream_args = [&](const std::string& path, const std::string& id, int64_t sink) {
    return with_bridge([&](BridgeWriter& w) {
      w.write(ApiCall{"GET", path, {}, {}, std::nullopt, {}, {}});
      w.write(id);
      w.write(std::to_string(sink));
    });
  };

  // A refused stream: one failure item, the close, then the call's success.
  int64_t sink = next_port();
  int64_t port = next_port();
  call_async(3, port, stream_args("/missing-stream", "s1", sink));
  auto reply = PostBox::instance().wait(port, 1);
  auto items = PostBox::instance().taken(sink);
  ASSERT_EQ(reply.size(), 1u);
  EXPECT_EQ(reply[0], hex("00"));
  ASSERT_EQ(items.size(), 2u);
  auto r = BridgeReader::borrowing(items[0].data() + 1, items[0].size() - 1);
  auto failure_item = r.get<ApiStreamItem>();
  ASSERT_TRUE(failure_item.failure.has_value());
  EXPECT_EQ(failure_item.failure->status, 404);
  EXPECT_EQ(items[1], hex("02"));

  // A second stream under a running stream's id stops the first quietly and
  // stays registered; cancelling it ends it the same way.
  int64_t sink_a = next_port(), port_a = next_port();
  int64_t sink_b = next_port(), port_b = next_port();
  call_async(3, port_a, stream_args("/live", "rt", sink_a));
  ASSERT_EQ(PostBox::instance().wait(sink_a, 1).size(), 1u);  // open notice
  call_async(3, port_b, stream_args("/live", "rt", sink_b));
  ASSERT_EQ(PostBox::instance().wait(port_a, 1).size(), 1u);
  auto first = PostBox::instance().taken(sink_a);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[1], hex("02"));
  ASSERT_EQ(PostBox::instance().wait(sink_b, 1).size(), 1u);
  EXPECT_EQ(call_sync(4, with_bridge([](BridgeWriter& w) { w.write(std::string("rt")); })), hex("00"));
  ASSERT_EQ(PostBox::instance().wait(port_b, 1).size(), 1u);
  auto second = PostBox::instance().taken(sink_b);
  ASSERT_EQ(second.size(), 2u) << "open notice and close, no failure item";
  EXPECT_EQ(second[1], hex("02"));
}

TEST_F(BridgeObject, ConnectivityRefreshReadsTheServerClockAndCountsFailures) {
  server_.get("/health", [](const httplib::Request&, httplib::Response& res) {
    res.status = 200;
    auto ahead = std::chrono::system_clock::now() + std::chrono::hours(24 * 5);
    std::time_t t = std::chrono::system_clock::to_time_t(ahead);
    char date[64];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&t));
    res.set_header("Date", date);
    res.set_content("{}", "application/json");
  });
  auto& core = HandlePool<PalvoBridge>::instance().look_up(bridge_)->object->core();
  EXPECT_EQ(await(19, with_bridge()), hex("00 01"));
  EXPECT_EQ(core.context().clock_skew(), 172800) << "five days ahead is held to two";

  // Unreachable: one failure keeps an online session online, the second not.
  server_.stop();
  EXPECT_EQ(await(19, with_bridge()), hex("00 01"));
  EXPECT_EQ(await(19, with_bridge()), hex("00 00"));
}

TEST_F(BridgeObject, ConnectivityRefreshBringsARefusedSessionBackAndSendsTheQueue) {
  server_.get("/health", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
  server_.post("/sync/replay", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Palvo-Sync-Seq", "7");
    res.set_content(R"({"id":"srv-1"})", "application/json");
  });
  auto& core = HandlePool<PalvoBridge>::instance().look_up(bridge_)->object->core();
  store::NewOutboxOp op;
  op.id = "cmd-1";
  op.op_type = "refund_order";
  op.idempotency_key = "key-1";
  op.payload =
      R"({"request":{"amount":100,"method":"cash","order_id":"00000000-0000-4000-8000-0000000000a1","reason":"other"}})";
  op.event_at = "2024-05-01T10:00:00Z";
  op.user_id = kUser;
  ASSERT_TRUE(core.store().enqueue(op).ok());
  // As if a command had been refused while offline: the refresh brings the session back.
  core.session().mark_refused();

  EXPECT_EQ(await(19, with_bridge()), hex("00 01"));
  EXPECT_FALSE(core.session().refused());
  auto sent = server_.requests();
  auto replay = std::find_if(sent.begin(), sent.end(), [](const auto& r) { return r.path == "/sync/replay"; });
  ASSERT_NE(replay, sent.end());
  EXPECT_EQ(replay->header("Idempotency-Key"), "key-1");
  EXPECT_EQ(core.store().pending_count().value(), 0);
  // The session has no branch, so no pull goes out; nothing fails across the bridge.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& r) { return r.path == "/sync/pull"; }), 0);
}

}  // namespace
}  // namespace palvo::bridge
