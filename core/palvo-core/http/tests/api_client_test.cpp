/*
 * Runs the API client against a local HTTP server, and against a TLS server with a self-signed
 * certificate, and checks both what it sends and what it learns from the answers. The tests cover
 * default headers, clock skew and the staff anchor, token expiry and refresh, and how failures are
 * reported. A call gives either the body as a string or a CallFailure, whose status is set only
 * when the server answered. A fake clock fixes the local time, so skew and expiry can be compared
 * exactly. Tests that need a slow handler hold it with a Gate instead of sleeping.
 */
#include "palvo/http/api_client.h"

#include <gtest/gtest.h>

#include <thread>

#include "palvo/http/net.h"
#include "palvo/testing/http_server.h"
#include "test_util.h"
#include "tls_server.h"

namespace palvo::http {
namespace {

using palvo::testing::TestHttpServer;
using testing::FakeClock;
using testing::Gate;

// 2024-03-05T08:49:40.900Z: a Tuesday.
constexpr int64_t kLocal = 1709628580900;

// Defaults give a client with a device, no version and the fixed clock.
std::shared_ptr<ApiClient> make_client(const TestHttpServer& server, std::optional<std::string> device = "dev-1",
                                       std::optional<std::string> version = std::nullopt,
                                       std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(kLocal),
                                       NetLimits limits = {}) {
  auto client = ApiClient::with_device(server.base_url(), std::make_shared<std::atomic<int64_t>>(0), std::move(device),
                                       std::move(version), limits, std::move(clock));
  // EXPECT is used here because the ASSERT macros return without a value, which this function
  // cannot do.
  EXPECT_TRUE(client.ok()) << client.error().debug_string();
  return *client;
}

// Answers /echo with an empty JSON object; tests add their own routes while the server is already
// running.
class ApiClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.get("/echo", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    server.start();
  }
  // Outlives the local variables of a test body, so a handler that holds a reference to one must
  // be done before the body ends.
  TestHttpServer server;
};

TEST_F(ApiClientTest, SendsTheDefaultHeaders) {
  // The blanks round the version are there to be trimmed: the header must read pos/1.2.3.
  auto client = make_client(server, "dev-1", "  1.2.3 ");
  client->set_bearer("tok");
  auto out = client->send_json_once("GET", "/echo", std::nullopt);
  ASSERT_TRUE(std::holds_alternative<std::string>(out));
  auto seen = server.requests_when(1).at(0);
  EXPECT_EQ(seen.header("X-Palvo-Device"), "dev-1");
  EXPECT_EQ(seen.header("X-Palvo-Client"), "pos/1.2.3 (linux)");
  EXPECT_EQ(seen.header("User-Agent"), "palvo-core/0.1.0");
  EXPECT_EQ(seen.header("Authorization"), "Bearer tok");
  EXPECT_FALSE(seen.has_header("X-Staff-Device"));

  // Staff credential: added by the rebuild, removed again by clearing it.
  ASSERT_TRUE(client->set_staff_device("staff-9").ok());
  (void)client->send_json_once("GET", "/echo", std::nullopt);
  ASSERT_TRUE(client->set_staff_device(std::nullopt).ok());
  (void)client->send_json_once("GET", "/echo", std::nullopt);
  // Three requests in order: without the staff credential, with it, and without it again after it
  // was cleared.
  auto all = server.requests_when(3);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].header("X-Staff-Device"), "staff-9");
  EXPECT_FALSE(all[2].has_header("X-Staff-Device"));
}

// A value with a line feed cannot be sent as a header. The client is still created and the request
// goes out, just without that header, and a version of blanks counts as none.
TEST_F(ApiClientTest, InvalidHeaderValuesAreLeftOutAndBlankVersionDefaults) {
  auto client = make_client(server, std::string("dev\n1"), "   ");
  (void)client->send_json_once("GET", "/echo", std::nullopt);
  auto seen = server.requests_when(1).at(0);
  EXPECT_FALSE(seen.has_header("X-Palvo-Device"));
  EXPECT_EQ(seen.header("X-Palvo-Client"), "pos/0.7.0 (linux)");
  EXPECT_FALSE(seen.has_header("Authorization"));
}

TEST(ApiClientUrl, OnlyHttpsOrLoopbackHttp) {
  const std::pair<std::string, bool> urls[] = {
      {"https://api.example.com", true},   {"http://127.0.0.1:8080", true}, {"http://127.9.8.7", true},
      {"http://localhost:1", true},        {"http://[::1]:9", true},        {"http://example.com", false},
      {"http://128.0.0.1", false},         {"http://127.0.0.1.evil.com", false}, {"ftp://127.0.0.1", false},
      {"not a url", false},
  };
  for (const auto& [url, ok] : urls) {
    auto client = ApiClient::with_device(url, nullptr, std::nullopt, std::nullopt);
    EXPECT_EQ(client.ok(), ok) << url;
    if (!client.ok()) {
      // The error names the setting at fault, so a caller can tell a bad address from other
      // failures.
      EXPECT_EQ(client.error().field(), "base_url");
    }
  }
}

// Skew is the server's time minus the local time in whole seconds, held within two days either
// way. Local time is 08:49:40.900, so 08:49:37 gives 37 - 40 = -3; keeping the fraction would give
// -3.9.
TEST_F(ApiClientTest, ClockSkewFromDate) {
  auto clock = std::make_shared<FakeClock>(kLocal);
  auto client = make_client(server, "d", std::nullopt, clock);
  // Order matters, since one client sees all the cases. Three days are 259200 seconds and come out
  // as 172800, and the last two dates are not accepted, so they must show the -172800 left by the
  // third.
  const std::pair<std::string, int64_t> cases[] = {
      {"Tue, 05 Mar 2024 08:49:37 GMT", -3},        // the local fraction is dropped, not rounded
      {"Fri, 08 Mar 2024 08:49:40 GMT", 172800},    // three days ahead
      {"Sat, 02 Mar 2024 08:49:40 GMT", -172800},   // three days behind
      {"2024-03-05T08:49:45Z", -172800},            // not the fixed form: unchanged
      {"Tue, 05 Mar 2024 08:49:45 +0000", -172800}, // numeric offset: unchanged
  };
  for (const auto& [date, want] : cases) {
    client->observe_clock({{"date", date}});
    EXPECT_EQ(client->clock_skew(), want) << date;
  }
  // An answer without a Date header leaves the last skew in place.
  client->observe_clock({});
  EXPECT_EQ(client->clock_skew(), -172800);

  // Through a real answer's Date header.
  server.get("/dated", [](const httplib::Request&, httplib::Response& res) {
    // Ten seconds after the local 08:49:40, hence the skew of 10 below.
    res.set_header("Date", "Tue, 05 Mar 2024 08:49:50 GMT");
    res.set_header("x-kelmo-time", "k1");
    res.set_content("{}", "application/json");
  });
  (void)client->send_json_once("GET", "/dated", std::nullopt);
  EXPECT_EQ(client->clock_skew(), 10);
  // The stamp is kept with the wall and boot times of its arrival.
  ASSERT_TRUE(client->staff_anchor());
  EXPECT_EQ(client->staff_anchor()->stamp, "k1");
  EXPECT_EQ(client->staff_anchor()->wall_ms, kLocal);
  EXPECT_EQ(client->staff_anchor()->boot_ms, 5000);
}

// An empty stamp or one with non-ASCII bytes leaves the previous anchor in place. A printable
// stamp replaces it even if no time can be read from it, and server_ms is then empty.
TEST_F(ApiClientTest, AttendanceAnchor) {
  auto client = make_client(server);
  client->observe_clock({{"x-kelmo-time", "first"}});
  client->observe_clock({{"x-kelmo-time", ""}});
  EXPECT_EQ(client->staff_anchor()->stamp, "first");
  client->observe_clock({{"x-kelmo-time", "caf\xC3\xA9"}});  // not printable ASCII
  EXPECT_EQ(client->staff_anchor()->stamp, "first");
  client->observe_clock({{"x-kelmo-time", "unparseable but printable"}});
  EXPECT_EQ(client->staff_anchor()->stamp, "unparseable but printable");
  EXPECT_FALSE(client->staff_anchor()->server_ms());
  // Here the number between the dots is read as the server's milliseconds.
  client->observe_clock({{"x-kelmo-time", "v1.1700000000123." + std::string(64, 'a')}});
  EXPECT_EQ(client->staff_anchor()->server_ms(), 1700000000123);
}

// A token is due with 60 seconds or less to go: 60000 ms counts, 61000 does not. Without a staff
// credential nothing is due, whatever the expiry.
TEST_F(ApiClientTest, StaffTokenDue) {
  auto clock = std::make_shared<FakeClock>(kLocal);
  auto client = make_client(server, "d", std::nullopt, clock);
  // Sets the expiry relative to the fake local time: 60000 gives 2024-03-05T08:50:40.900Z. The
  // milliseconds must be written out, because dropping the .900 would move the expiry away from
  // the limit under test.
  auto expiry_in = [&](int64_t ms) {
    // Write the instant as RFC 3339 with milliseconds.
    const int64_t at = kLocal + ms;
    std::time_t secs = at / 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(at % 1000));
    client->set_staff_expiry(std::string(buf));
  };
  expiry_in(60000);
  EXPECT_FALSE(client->staff_token_due()) << "no staff credential yet";
  ASSERT_TRUE(client->set_staff_device("s").ok());
  EXPECT_TRUE(client->staff_token_due());
  expiry_in(61000);
  EXPECT_FALSE(client->staff_token_due());
  expiry_in(-1000);
  EXPECT_TRUE(client->staff_refresh_due());
  // A text that cannot be read clears the expiry instead of keeping the old one, and a token
  // without an expiry is not due.
  client->set_staff_expiry("not a date");
  EXPECT_FALSE(client->staff_expiry());
  EXPECT_FALSE(client->staff_token_due());
  client->set_staff_expiry("2025-01-01T00:00:00+02:00");
  EXPECT_EQ(client->staff_expiry(), 1735682400000);  // 22:00 UTC, 31 December 2024
}

// A configuration taken earlier keeps the token it was taken with, so a call that is under way
// does not change when the bearer does. The realtime client is the opposite case and sees the
// token being cleared.
TEST_F(ApiClientTest, ConfigurationIsASnapshot) {
  auto client = make_client(server);
  client->set_bearer("old");
  const ApiConfiguration before = client->config();
  client->set_bearer("new");
  EXPECT_EQ(before.bearer_token, "old");
  EXPECT_EQ(client->config().bearer_token, "new");
  EXPECT_EQ(before.user_agent, "palvo-core/0.1.0");
  EXPECT_EQ(before.base_path, server.base_url());
  // The live stream shares the bearer cell itself.
  auto live = client->realtime_client();
  client->set_bearer(std::nullopt);
  EXPECT_FALSE(live.bearer->get());
}

TEST_F(ApiClientTest, JsonCalls) {
  server.post("/sync/replay", [](const httplib::Request& req, httplib::Response& res) {
    // The blanks and the plus sign are part of the test: the sequence must still be read as 42.
    res.set_header("x-palvo-sync-seq", " +42 ");
    res.set_content(req.body, "application/json");
  });
  server.post("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  server.post("/refuse", [](const httplib::Request&, httplib::Response& res) {
    res.status = 409;
    res.set_content(R"({"code":"PERIOD_CLOSED","error":"closed"})", "application/json");
  });
  auto client = make_client(server);
  json::Value body = json::Value::object();
  body.add("a", 1);
  auto seq = client->post_json_seq_raw("/sync/replay", body);
  ASSERT_TRUE(std::holds_alternative<SeqAnswer>(seq));
  EXPECT_EQ(std::get<SeqAnswer>(seq).body, R"({"a":1})");
  EXPECT_EQ(std::get<SeqAnswer>(seq).sync_seq, 42);
  EXPECT_EQ(server.requests_when(1).at(0).header("Content-Type"), "application/json");

  // A 204 without a body is a success with an empty string, not a failure to parse JSON.
  auto empty = client->send_json_once("POST", "/empty", std::nullopt);
  ASSERT_TRUE(std::holds_alternative<std::string>(empty));
  EXPECT_EQ(std::get<std::string>(empty), "");

  auto refused = client->send_json_once("POST", "/refuse", body);
  ASSERT_TRUE(std::holds_alternative<CallFailure>(refused));
  const auto& f = std::get<CallFailure>(refused);
  EXPECT_EQ(f.status, 409);
  // The code and the text of the JSON error body end up in the error, next to the HTTP status.
  EXPECT_EQ(f.error, CoreError::server(409, "PERIOD_CLOSED", "closed"));

  // No slash is inserted: "echo" is appended as it stands.
  auto joined = client->send_json_once("GET", "echo", std::nullopt);
  ASSERT_TRUE(std::holds_alternative<CallFailure>(joined));
  EXPECT_FALSE(std::get<CallFailure>(joined).status) << "the path ran into the port number";
}

// The first refresh is held inside the handler while a second caller starts with the same old
// token. Whether the second waits for the running refresh or arrives after it has finished, one
// POST must serve both.
TEST_F(ApiClientTest, RefreshRunsOnceForConcurrentCallers) {
  Gate entered;
  Gate release;
  std::atomic<int> posts{0};
  server.post("/auth/staff/refresh", [&](const httplib::Request&, httplib::Response& res) {
    ++posts;
    entered.open();
    release.wait();
    res.set_content(R"({"token":"fresh","expires_at":"2099-01-01T00:00:00Z"})", "application/json");
  });
  auto client = make_client(server);
  ASSERT_TRUE(client->set_staff_device("staff").ok());
  // The bearer equals the token both callers pass, and the expiry lies in the past, so a refresh
  // is really needed.
  client->set_bearer("stale");
  client->set_staff_expiry("2000-01-01T00:00:00Z");

  Status a = ok_status(), b = ok_status();
  std::thread first([&] { a = client->refresh_staff(std::string("stale")); });
  // Waits until the first request has reached the handler; the second thread cannot be the one
  // that sends it.
  ASSERT_TRUE(entered.wait());
  std::thread second([&] { b = client->refresh_staff(std::string("stale")); });
  release.open();
  first.join();
  second.join();
  EXPECT_TRUE(a.ok());
  EXPECT_TRUE(b.ok());
  EXPECT_EQ(posts.load(), 1);
  EXPECT_EQ(client->bearer(), "fresh");
  // The answer's expiry in 2099 replaced the one from 2000.
  EXPECT_FALSE(client->staff_token_due());
  // The refresh carries no Authorization, only the staff credential.
  auto seen = server.requests_when(1).at(0);
  EXPECT_FALSE(seen.has_header("Authorization"));
  EXPECT_EQ(seen.header("X-Staff-Device"), "staff");

  // A caller without a token while the bearer is set and not due: no request.
  EXPECT_TRUE(client->refresh_staff(std::nullopt).ok());
  EXPECT_EQ(posts.load(), 1);
}

// A refresh that fails leaves the bearer and its expiry as they were. An unreadable answer is
// transient and may be tried again, while a 401 turns into an unauthenticated error with the
// server's code.
TEST_F(ApiClientTest, RefreshFailuresKeepTheOldToken) {
  std::string answer;
  int status = 200;
  // The handler reads answer and status by reference, so the test can change them between calls;
  // each call has returned before they are changed.
  server.post("/auth/staff/refresh", [&](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(answer, "application/json");
  });
  auto client = make_client(server);
  ASSERT_TRUE(client->set_staff_device("staff").ok());
  client->set_bearer("old");
  client->set_staff_expiry("2000-01-01T00:00:00Z");

  answer = "not json";
  EXPECT_EQ(client->refresh_staff(std::string("old")).error(), CoreError::transient("refresh: no token"));
  status = 401;
  answer = R"({"code":"DEVICE_REVOKED"})";
  EXPECT_EQ(client->refresh_staff(std::string("old")).error(), CoreError::unauthenticated("DEVICE_REVOKED"));
  EXPECT_EQ(client->bearer(), "old");
  EXPECT_TRUE(client->staff_expiry());

  status = 200;
  // The token is good although its expiry is not, so the token is taken.
  answer = R"({"token":"new","expires_at":"soon"})";
  EXPECT_TRUE(client->refresh_staff(std::string("old")).ok());
  EXPECT_EQ(client->bearer(), "new");
  EXPECT_FALSE(client->staff_expiry()) << "an unreadable expiry is cleared";
}

TEST_F(ApiClientTest, TimeOutsAreOffline) {
  Gate release;
  server.get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    release.wait();
    res.set_content("{}", "application/json");
  });
  NetLimits limits;
  // Short, so that the test ends quickly; the handler is held by the gate and cannot answer within
  // it.
  limits.request_timeout = std::chrono::milliseconds(300);
  auto client = make_client(server, "d", std::nullopt, std::make_shared<FakeClock>(kLocal), limits);
  auto out = client->send_json_once("GET", "/slow", std::nullopt);
  // Opened before the stop, so that the waiting handler can return.
  release.open();
  server.stop();  // the handler uses this test's gate
  ASSERT_TRUE(std::holds_alternative<CallFailure>(out));
  EXPECT_TRUE(std::get<CallFailure>(out).error.is_offline()) << std::get<CallFailure>(out).error.debug_string();
  // No answer arrived, so there is no status to report.
  EXPECT_FALSE(std::get<CallFailure>(out).status);
}

// The 302 itself comes back as the failure. The target is on the same server, so a followed
// redirect would show up as a second request, and the bearer would have gone with it.
TEST_F(ApiClientTest, RedirectsAreNotFollowed) {
  server.get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
  auto client = make_client(server);
  client->set_bearer("secret");
  auto out = client->send_json_once("GET", "/moved", std::nullopt);
  ASSERT_TRUE(std::holds_alternative<CallFailure>(out));
  EXPECT_EQ(std::get<CallFailure>(out).status, 302);
  EXPECT_EQ(server.requests_when(1).size(), 1u);
}

// A body of 4096 bytes against a limit of 1024: the call fails instead of returning a shortened
// text, and the message names the limit.
TEST_F(ApiClientTest, OversizedBodyIsAClearFailure) {
  server.get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(4096, 'x'), "application/json");
  });
  NetLimits limits;
  limits.max_body_bytes = 1024;
  auto client = make_client(server, "d", std::nullopt, std::make_shared<FakeClock>(kLocal), limits);
  auto out = client->send_json_once("GET", "/big", std::nullopt);
  ASSERT_TRUE(std::holds_alternative<CallFailure>(out));
  EXPECT_TRUE(std::get<CallFailure>(out).error.is_transient());
  EXPECT_NE(std::get<CallFailure>(out).error.detail().find("larger than 1024"), std::string::npos);
}

// A certificate that does not lead to a known authority must end the handshake before the request,
// and the bearer with it, is sent.
TEST(ApiClientTls, SelfSignedCertificateIsRefused) {
  testing::SelfSignedTlsServer tls;
  auto client = ApiClient::with_device(tls.base_url(), nullptr, std::nullopt, std::nullopt);
  ASSERT_TRUE(client.ok());
  (*client)->set_bearer("must-not-leak");
  auto out = (*client)->send_json_once("GET", "/x", std::nullopt);
  ASSERT_TRUE(std::holds_alternative<CallFailure>(out));
  EXPECT_TRUE(std::get<CallFailure>(out).error.is_offline()) << std::get<CallFailure>(out).error.debug_string();
  EXPECT_FALSE(tls.handshake_completed());
  // At least one connection shows that the client did reach the server, so the failure comes from
  // the handshake and not from a wrong address.
  EXPECT_GE(tls.connections(), 1);
}

// The size tells a whole bundle from a single certificate, and 27 is the length of the opening
// line it is compared with.
TEST(ApiClientTls, TrustAnchorsAreCompiledIn) {
  const std::string_view pem = trust_anchors_pem();
  EXPECT_GT(pem.size(), 100000u);
  EXPECT_EQ(pem.substr(0, 27), "-----BEGIN CERTIFICATE-----");
}

}  // namespace
}  // namespace palvo::http
