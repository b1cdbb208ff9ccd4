#include "palvo/http/obs.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "palvo/testing/http_server.h"
#include "palvo/testing/temp_dir.h"
#include "test_util.h"

namespace palvo::http::obs {
namespace {

using palvo::testing::TestHttpServer;
using testing::FakeClock;

TEST(Scrub, Text) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"call 010 555 1234 now", std::nullopt},  // no run of seven digits, no "@"
      {"+201234567890", "[redacted-number]"},
      {"order 12 for 5551234", "order 12 for [redacted-number]"},
      {"mail a.b@example.com, then", "mail [redacted-email] then"},
      {"mail me@example.com, then", "mail [redacted-email] then"},
      {"user@localhost", "user@localhost"},       // an "@" but no ".": copied
      {"id:1234567 ok", "id:1234567 ok"},          // letters and ":" are not allowed characters
      {"a\t(010)-5551234\nb", "a\t[redacted-number]\nb"},
      {"12345678/12", "12345678/12"},
      {"x\xC2\xA0" "1234567", "x\xC2\xA0[redacted-number]"},  // a no-break space separates words
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(scrub_text(in), want) << in;
}

TEST(Scrub, DeniedKeysAndValues) {
  for (const char* key : {"customer_id", "CUSTOMER", "keyboard", "shipping", "Authorization", "x_token"})
    EXPECT_TRUE(is_denied_key(key)) << key;
  for (const char* key : {"status", "total", "order"}) EXPECT_FALSE(is_denied_key(key)) << key;

  auto v = json::parse(R"({"order":{"phone":5,"total":5,"list":["call 5551234",{"Email":true}]},"count":3})");
  ASSERT_TRUE(v.ok());
  redact_value(v.value());
  EXPECT_EQ(json::write(v.value()),
            R"({"order":{"phone":"[redacted]","total":5,"list":["call [redacted-number]",{"Email":"[redacted]"}]},"count":3})");
}

TEST(Scrub, Secrets) {
  const std::string hex(40, 'a');
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"plain words", std::nullopt},
      {"Authorization: Bearer eyJ.abc-def_1", "Authorization: Bearer [redacted]"},
      {"bearer   tok123 end", "bearer   [redacted] end"},
      {"GET https://api.example.com/x?token=abc&b=1#frag failed", "GET https://api.example.com/x#frag failed"},
      {"sha " + hex, "sha [redacted-secret]"},
      {"key dGhpcyBpcyBhIHNlY3JldCBrZXkgb2YgNDAgYnl0ZXMx ok", "key [redacted-secret] ok"},
      {"/reports/branches/b1/sales/timeseries/and/more/words", std::nullopt},
      {"id 0f8fad5b-d9cb-469f-a165-70867728950e", std::nullopt},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(scrub_secrets(in), want) << in;
}

TEST(Scrub, HookKeepsOnlyWhatMayLeave) {
  Event e;
  e.user = EventUser{"u-1", "a@b.co", "Ahmed", "10.0.0.1", json::Value::object()};
  e.message = "failed for a@b.co with Bearer abc.def";
  e.tags = {{"session_id", "s"}, {"where", "call 5551234"}};
  e.extra = json::Value::object();
  e.extra.add("customer", "Mona").add("count", 2);
  e.breadcrumbs.push_back(Breadcrumb{"to 01001234567", "http", json::Value::object()});
  e.breadcrumbs[0].data.add("url", "https://h/x?pin=1234");
  e.exceptions.push_back(ExceptionInfo{"Err5551234", "see 5551234"});
  e.server_name = "my-laptop.local";
  e.request = json::Value::object();
  e.request.add("data", "secret body");
  before_send(e);
  EXPECT_EQ(e.user->id, "u-1");
  EXPECT_FALSE(e.user->email || e.user->username || e.user->ip_address);
  EXPECT_EQ(e.message, "failed for [redacted-email] with Bearer [redacted]");
  EXPECT_EQ(e.tags.at("session_id"), "[redacted]");
  EXPECT_EQ(e.tags.at("where"), "call [redacted-number]");
  EXPECT_EQ(e.tags.at("pii.scrubbed"), "true");
  EXPECT_EQ(json::write(e.extra), R"({"customer":"[redacted]","count":2})");
  EXPECT_EQ(e.breadcrumbs[0].message, "to [redacted-number]");
  EXPECT_EQ(json::write(e.breadcrumbs[0].data), R"({"url":"https://h/x"})");
  EXPECT_EQ(e.exceptions[0].type, "Err5551234");
  EXPECT_EQ(e.exceptions[0].value, "see [redacted-number]");
  EXPECT_EQ(e.server_name, "palvo-pos-terminal");
  EXPECT_TRUE(e.request.is_null());
  EXPECT_EQ(serialize_envelope(e).find("secret body"), std::string::npos);
}

TEST(Dsn, Parse) {
  auto d = parse_dsn("https://pub:sec@o1.ingest.example.com:8443/sub/42");
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d->endpoint(), "https://o1.ingest.example.com:8443/sub/api/42/envelope/");
  EXPECT_EQ(d->auth_header(1.5),
            "Sentry sentry_key=pub, sentry_version=7, sentry_timestamp=1.500, sentry_client=palvo-core/0.1.0, "
            "sentry_secret=sec");
  EXPECT_EQ(parse_dsn("http://pub@127.0.0.1:9000/7")->endpoint(), "http://127.0.0.1:9000/api/7/envelope/");
  for (const char* bad : {"http://pub@example.com/1", "https://example.com/1", "https://pub@example.com/",
                          "not a dsn", "ftp://pub@127.0.0.1/1", "https://pub@host:x/1"}) {
    auto r = parse_dsn(bad);
    EXPECT_FALSE(r.ok()) << bad;
    if (!r.ok()) {
      EXPECT_EQ(r.error().field(), "PALVO_SENTRY_DSN");
    }
  }
}

class ReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = store::Store::open((dir / "palvo_dashboard.db").string());
    ASSERT_TRUE(s.ok());
    store = *s;
  }
  palvo::testing::TempDir dir;
  std::shared_ptr<store::Store> store;
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
};

TEST_F(ReporterTest, BackgroundReportsArePerSiteAndRateLimited) {
  ReporterOptions options;
  options.environment = "prod";
  options.db_path = "x.db";
  options.start_worker = false;
  options.clock = clock;
  Reporter reporter(store, *parse_dsn("http://k@127.0.0.1:1/1"), options);
  reporter.capture_bg("store.integrity", kLevelError, "check failed");
  clock->set_wall(clock->wall_ms() + 299999);
  reporter.capture_bg("store.integrity", kLevelError, "again");
  reporter.capture_bg("solo", kLevelWarning, "other site");
  clock->set_wall(clock->wall_ms() + 1);
  reporter.capture_bg("store.integrity", kLevelError, "third");

  std::vector<std::string> envelopes;
  while (auto e = reporter.channel()->try_pop()) envelopes.push_back(*e);
  ASSERT_EQ(envelopes.size(), 3u);
  EXPECT_NE(envelopes[0].find(R"("formatted":"store.integrity: check failed")"), std::string::npos);
  EXPECT_NE(envelopes[0].find(R"("bg.subsystem":"store")"), std::string::npos);
  EXPECT_NE(envelopes[0].find(R"("core.storage":"file")"), std::string::npos);
  EXPECT_NE(envelopes[0].find(R"("release":"palvo-core@0.1.0")"), std::string::npos);
  EXPECT_NE(envelopes[0].find(R"("fingerprint":["store.integrity"])"), std::string::npos);
  EXPECT_NE(envelopes[1].find(R"("bg.site":"solo")"), std::string::npos);
  EXPECT_EQ(envelopes[1].find("bg.subsystem"), std::string::npos);
  EXPECT_NE(envelopes[1].find(R"("level":"warning")"), std::string::npos);
  EXPECT_NE(envelopes[2].find("store.integrity: third"), std::string::npos);
}

TEST_F(ReporterTest, TokenInAMessageNeverReachesTheUpload) {
  TestHttpServer server;
  server.post("/api/42/envelope/", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
  server.start();
  {
    ReporterOptions options;
    options.environment = "prod";
    Reporter reporter(store, *parse_dsn("http://pubkey@127.0.0.1:" + std::to_string(server.port()) + "/42"), options);
    reporter.capture_bg("realtime.stream_stopped", kLevelWarning,
                        "401 for https://api.example.com/realtime/stream?token=s3cr3t with Bearer eyJhbGciOiJIUzI1NiJ9.e30.sig "
                        "from owner@example.com");
    const auto seen = server.requests_when(1);
    ASSERT_EQ(seen.size(), 1u);
    const auto& upload = seen[0];
    EXPECT_EQ(upload.header("Content-Type"), "application/x-sentry-envelope");
    EXPECT_EQ(upload.header("User-Agent"), "palvo-core/0.1.0");
    EXPECT_NE(upload.header("X-Sentry-Auth").find("sentry_key=pubkey"), std::string::npos);
    for (const char* secret : {"s3cr3t", "eyJhbGciOiJIUzI1NiJ9", "owner@example.com"})
      EXPECT_EQ(upload.body.find(secret), std::string::npos) << secret;
    EXPECT_NE(upload.body.find("Bearer [redacted]"), std::string::npos);
    EXPECT_NE(upload.body.find(R"("pii.scrubbed":"true")"), std::string::npos);
  }
  // Delivered rows are gone from the table.
  auto left = sentry_pending_count(*store);
  ASSERT_TRUE(left.ok());
  EXPECT_EQ(*left, 0u);
}

TEST_F(ReporterTest, ProcessWideStart) {
  unsetenv("PALVO_SENTRY_DSN");
  EXPECT_FALSE(init(store, "prod", "x.db"));
  setenv("PALVO_SENTRY_DSN", "   ", 1);
  EXPECT_FALSE(init(store, "prod", "x.db"));
  EXPECT_FALSE(enabled());
  capture_bg("store.integrity", kLevelError, "nothing happens while off");
  setenv("PALVO_SENTRY_DSN", "http://k@example.com/1", 1);
  EXPECT_FALSE(init(store, "prod", "x.db")) << "plain http to another host is refused";
  setenv("PALVO_SENTRY_DSN", " http://k@127.0.0.1:1/1 ", 1);
  EXPECT_TRUE(init(store, "prod", "x.db"));
  setenv("PALVO_SENTRY_DSN", "", 1);
  EXPECT_TRUE(init(store, "prod", "x.db")) << "a second start does not read the variable again";
  EXPECT_TRUE(enabled());
  unsetenv("PALVO_SENTRY_DSN");
}

}  // namespace
}  // namespace palvo::http::obs
