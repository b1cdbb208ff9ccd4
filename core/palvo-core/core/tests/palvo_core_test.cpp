/*
 * Exercises a whole core against a local HTTP server and a throwaway folder. A test sets the
 * answers the fixture's server gives, sometimes seeds rows into the database, builds a core
 * through make() and drives its session, sync, context and store. It then checks the returned
 * values, the requests the server recorded, the rows left in the store and the diagnostics. A
 * restart is played by letting one core go and building another on the same database path. The
 * error reporting switched on by the first test is process-wide, so that test has to find it still
 * off.
 */
#include "palvo/core/dashboard_summary.h"
#include "palvo/core/core_sync.h"
#include "palvo/core/palvo_core.h"
#include "palvo/core/reconfigure.h"
#include "palvo/http/api_client.h"
#include "palvo/http/obs.h"
#include "palvo/store/store.h"
#include "palvo/sync/assets.h"
#include "palvo/testing/http_server.h"
#include "palvo/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>

namespace palvo {
namespace {

using testing::TempDir;
using testing::TestHttpServer;
namespace fs = std::filesystem;

// Written in upper case, while the sign-in test expects the lower-case form back, so a comparison
// with this constant itself fails wherever a session has normalised the id.
constexpr const char* kUserId = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";

// `extra` is spliced in raw just before the closing brace, so it must bring its own leading comma:
// `,"open_till":5` adds a member, and `,"token":"again"` makes a second `token` key. The
// organisation id is sent in braces, and sign-in is expected to strip them.
std::string login_answer(const std::string& role = "org_admin", const std::string& extra = "") {
  return R"({"currency_code":"EGP","tax_rate":0.14,"token":"tok-1",)"
         R"("tax_policy":{"service_charge_rate":0.12,"service_charge_taxable":true,"tax_inclusive":false,"tax_rate":0.14},)"
         R"("user":{"id":")" +
         std::string(kUserId) + R"(","is_active":true,"name":"Mona","role":")" + role +
         R"(","org_id":"{11111111-2222-3333-4444-555555555555}"})" + extra + "}";
}

// An authorisation answer with every member, `members` in place of its limits.
std::string authz_answer(const std::string& members) {
  // The commas around `members` are written here, so it must hold at least one complete member and
  // no comma at either end. Key order and spacing matter too: one test cuts members out by
  // searching for their exact text.
  return R"({"ask_manager":[],"capabilities":["orders.read"],"epoch":1,)" + members +
         R"(,"owner":false,"platform":false,"role_kinds":[],"spec_version":1,"user_id":")" + kUserId + R"("})";
}

// `secs` since 1970 as an HTTP date, "Sun, 06 Nov 1994 08:49:37 GMT".
std::string http_date(int64_t secs) {
  // The fixed tables give the English names an HTTP date needs whatever the process locale is,
  // which strftime's %a and %b would not.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  // gmtime_r fills the caller's own struct in UTC, so it shares no static buffer with other
  // threads. The finished text is 29 characters, well within the 40 bytes of `out`.
  gmtime_r(&t, &tm);
  char out[40];
  std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday], tm.tm_mday,
                kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return out;
}

// GoogleTest builds a new fixture for each test, so folder, server and answers start fresh. The
// handlers read the fields below when a request arrives, which is why a test can change
// `login_body` or `replay_body` halfway through and have the next request see it.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.post("/auth/login", [this](const httplib::Request&, httplib::Response& res) {
      res.status = login_status;
      res.set_content(login_body, "application/json");
    });
    server.get("/auth/permissions", [this](const httplib::Request& req, httplib::Response& res) {
      res.status = permissions_status;
      // An unset `permissions_token` switches this check off. Otherwise a request with another
      // bearer gets 401 in place of `permissions_status`; the body is sent either way, so the
      // status alone has to tell the client it was refused.
      if (!permissions_token.empty() && req.get_header_value("Authorization") != "Bearer " + permissions_token)
        res.status = 401;
      res.set_content(R"({"permissions":[{"action":"read","granted":true,"resource":"orders"}]})", "application/json");
    });
    server.get("/authz/me", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(authz_body, "application/json");
    });
    server.post("/sync/replay", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(replay_body, "application/json");
    });
    server.start();
  }

  // Gives the same database path on each call, so a second make() in a test opens what the first
  // core left behind.
  PalvoConfig config() const {
    return PalvoConfig{server.base_url(), "prod", (dir / "palvo_dashboard.db").string(), "en", std::nullopt};
  }
  std::shared_ptr<PalvoCore> make() {
    CoreOptions options;
    // Without the secret service the sealing key lives in a file next to the database, named with
    // the suffix `.key`; the key file test relies on that.
    options.use_secret_service = false;
    auto core = PalvoCore::create(config(), options);
    EXPECT_TRUE(core.ok()) << (core.ok() ? "" : core.error().to_string());
    // A fatal ASSERT cannot be used in a function that returns a value, so failure is recorded by
    // EXPECT and passed on as null. Callers check the pointer before using it.
    return core.ok() ? core.value() : nullptr;
  }
  // Writes rows before any core exists, through the store itself.
  void seed(const std::vector<std::pair<std::string, std::string>>& rows) {
    auto store = store::Store::open(config().db_path);
    // A fatal failure here leaves this helper but not the test that called it. The store is a
    // local, so it is let go before the test builds its core on the same path.
    ASSERT_TRUE(store.ok());
    for (const auto& [k, v] : rows) ASSERT_TRUE(store.value()->kv_put(k, v).ok());
  }
  std::string file_bytes() const {
    std::ifstream in(config().db_path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // In SQLite's WAL mode recent writes can sit in the `-wal` file rather than the main one, so a
    // search of the database's bytes has to cover both. If there is no such file nothing is
    // appended, and the bytes already read are still returned.
    std::ifstream wal(config().db_path + "-wal", std::ios::binary);
    ss << wal.rdbuf();
    return ss.str();
  }

  TempDir dir;
  TestHttpServer server;
  int login_status = 200;
  int permissions_status = 200;
  std::string permissions_token;  // when set, the only token the permissions are given to
  std::string login_body = login_answer();
  // The second limit has a null amount, to show that null reads the same as a default-made Limits;
  // the first gives a plain number to compare with.
  std::string authz_body = authz_answer(R"("limits":{"orders.void":{"max_amount":500,"own":false},"b":{"max_amount":null}})");
  std::string replay_body = "{}";
};

// The one test of this program that turns the error reports on: the process
// keeps them on from here. Each kind of trouble the core meets in the
// background reaches them and the diagnostics.
TEST_F(CoreTest, BackgroundTroubleReachesTheErrorReports) {
  // A precondition rather than a result: with reporting already on, the DSN set below would not be
  // what turned it on. Running this test twice in one process, as with --gtest_repeat, stops here.
  ASSERT_FALSE(http::obs::enabled()) << "another test turned the error reports on";
  TestHttpServer reports;
  reports.post("/api/7/envelope/", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
  reports.start();
  {
    // A file that fails its integrity check: a NOT NULL its rows break.
    auto store = store::Store::open(config().db_path);
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE(store.value()
                    ->with_conn([](store::Connection& c) {
                      // The order makes the damage. The NULL goes in while the column still allows
                      // it, then writable_schema lets the UPDATE rewrite the stored table text
                      // without checking existing rows. A connection that reads the schema
                      // afterwards finds a NOT NULL column holding a NULL, which the integrity
                      // check reports.
                      return c.exec(
                          "CREATE TABLE dmg(a); INSERT INTO dmg VALUES(NULL);"
                          "PRAGMA writable_schema=ON;"
                          "UPDATE sqlite_master SET sql='CREATE TABLE dmg(a NOT NULL)' WHERE name='dmg';"
                          "PRAGMA writable_schema=OFF;");
                    })
                    .ok());
  }
  // The trailing /7 is the project number, which turns into the path /api/7/envelope/ served
  // above. The variable has to be set before the core is created and is removed right after, so
  // cores built by later tests do not find it.
  setenv("PALVO_SENTRY_DSN", ("http://pub@127.0.0.1:" + std::to_string(reports.port()) + "/7").c_str(), 1);
  CoreOptions options;
  options.use_secret_service = false;
  // With no delay the background check need not be waited for, so its report can come within the
  // time this test watches the report server.
  options.integrity_delay = std::chrono::milliseconds(0);
  auto created = PalvoCore::create(config(), options);
  unsetenv("PALVO_SENTRY_DSN");
  ASSERT_TRUE(created.ok()) << created.error().to_string();
  auto core = created.value();
  ASSERT_TRUE(http::obs::enabled());
  const std::string message = "rebuilt 1 from the server (menu_item)";
  core->sync().warn("sync.checksum_repair", message);

  // Whether a report holding `text` arrives; others may come first.
  auto reported = [&](const std::string& text) {
    // Each round asks for one more request than the last and searches the whole list again. With
    // three reports already in, rounds one to three rescan them and round four waits for a new
    // one. A list shorter than n means no further report came, which ends the search.
    for (size_t n = 1;; ++n) {
      const auto seen = reports.requests_when(n);
      for (const auto& r : seen) {
        if (r.body.find(text) != std::string::npos) return true;
      }
      if (seen.size() < n) return false;
    }
  };
  // The two kinds differ in their diagnostic: a sync warning carries its tag in both places, while
  // the integrity failure has `store.integrity: ` in the report but not in the diagnostic. The
  // second pair stops at the colon because SQLite's own wording follows.
  const struct {
    const char* report;
    const char* diagnostic;
  } expected[] = {
      {"sync.checksum_repair: rebuilt 1 from the server (menu_item)",
       "sync.checksum_repair: rebuilt 1 from the server (menu_item)"},
      {"store.integrity: local store failed its integrity check: ", "local store failed its integrity check: "},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.report);
    EXPECT_TRUE(reported(e.report));
    bool noted = false;
    // rfind with position 0 can match only at the start, so this is a prefix test and a message
    // that merely contains the text does not count.
    for (const auto& d : core->diagnostics()) noted = noted || d.message.rfind(e.diagnostic, 0) == 0;
    EXPECT_TRUE(noted);
  }

  // An acknowledged ticket whose customer record cannot move to the
  // service's id: the record stays where it was, and the failure is reported.
  replay_body = R"({"id":"srv-1"})";
  // The key ends in the ticket's local id. Once the service answers with `srv-1`, the record
  // should move to `ticket_customer:srv-1`, the one key the trigger below refuses; other writes to
  // kv go through, so the rest of the drain is undisturbed.
  ASSERT_TRUE(core->store().kv_put("ticket_customer:tmp-1", R"({"customer_id":"c1","sent_seq":0})").ok());
  ASSERT_TRUE(core->store()
                  .with_conn([](store::Connection& c) {
                    return c.exec(
                        "CREATE TRIGGER kv_refused BEFORE INSERT ON kv WHEN NEW.k='ticket_customer:srv-1' "
                        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
                  })
                  .ok());
  store::NewOutboxOp ticket;
  // The same id appears as the operation's id, as `ticket_id` in the payload and as the ending of
  // the customer key above; these must agree for the acknowledgement to reach that record.
  ticket.id = "tmp-1";
  ticket.op_type = "open_ticket";
  ticket.idempotency_key = "tmp-1";
  ticket.payload = R"({"ticket_id":"tmp-1","request":{"branch_id":"00000000-0000-4000-8000-0000000000b1","items":[]}})";
  ticket.event_at = "2024-05-01T10:00:00+00:00";
  ticket.user_id = "teller-a";
  ASSERT_TRUE(core->store().enqueue(ticket).ok());
  core->api().set_bearer("tok-1");
  // The drain still succeeds: a customer record that cannot be moved is reported but does not fail
  // the acknowledged operation.
  ASSERT_TRUE(core->sync().drain().ok());
  EXPECT_EQ(core->store().kv_get("ticket_customer:tmp-1").value(),
            std::optional<std::string>(R"({"customer_id":"c1","sent_seq":0})"));
  // The text is built in layers: the place that failed, the error's kind, then the message raised
  // by the trigger. Changing the trigger's wording means changing it here and in the diagnostic
  // check below.
  EXPECT_TRUE(reported("customers.rekey_ticket_customer: internal: db: refused by the test"));
  bool noted = false;
  for (const auto& d : core->diagnostics())
    noted = noted || d.message == "customers.rekey_ticket_customer: internal: db: refused by the test";
  EXPECT_TRUE(noted);
}

TEST_F(CoreTest, ConstructionSettlesTheDeviceAndReadsTheLastRun) {
  seed({{"cart:context", "x"}, {"dashboard:active_scope", "{}"}, {"lan_device_id", ""}});
  auto core = make();
  ASSERT_TRUE(core);
  std::string id = core->lan_device_id();
  // 36 is the length of a hyphenated UUID: 32 hex digits and four hyphens.
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(core->lan_device_id(), id);
  // The seeded cart context does not outlive construction, whereas the stored scope `{}` does: it
  // reads as a scope with neither part set, which is different from having no scope.
  EXPECT_FALSE(core->store().kv_get("cart:context").value().has_value());
  ASSERT_TRUE(core->context().active_scope().has_value());
  EXPECT_EQ(*core->context().active_scope(), ActiveScopeView{});
  EXPECT_EQ(core_version(), "0.1.0");
  EXPECT_EQ(core->session().work_kind(), "");
  // The answer is true once per key within a core, and keys are counted apart, so `b2` is still
  // new after `b1` has been used up.
  EXPECT_TRUE(core->first_attempt("b1"));
  EXPECT_FALSE(core->first_attempt("b1"));
  EXPECT_TRUE(core->first_attempt("b2"));
}

TEST_F(CoreTest, StoredClockSkewIsReadStrictly) {
  // The whole text must be one signed 64-bit number. A sign is allowed but needs a digit after it,
  // and a leading space or trailing letter spoils it. Out of range gives 0 rather than the nearest
  // bound: 9223372036854775807 is kept, and one more reads as 0.
  struct Case {
    const char* stored;
    int64_t skew;
  } cases[] = {{"+15", 15}, {"-3", -3}, {"12a", 0}, {"", 0}, {" 7", 0}, {"+", 0}, {"9223372036854775808", 0},
               {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN}};
  for (const auto& c : cases) {
    // Each round overwrites the same row, and the core of the previous round has gone out of scope
    // by then.
    seed({{"clock_skew_secs", c.stored}});
    auto core = make();
    ASSERT_TRUE(core);
    EXPECT_EQ(core->context().clock_skew(), c.skew) << c.stored;
    // The clock is corrected by at most the two days the HTTP client keeps a
    // measured skew to, whatever was stored.
    const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    // Two days are 172,800,000 ms, and the extra 60,000 allow for time passing between the two
    // clock readings. INT64_MAX therefore comes back whole from clock_skew() yet moves the
    // corrected clock by no more than two days.
    EXPECT_LE(std::llabs(core->context().corrected_now_ms() - now_ms), 172800 * 1000 + 60000) << c.stored;
  }
}

TEST_F(CoreTest, InMemoryCoreKeepsNothingBesideIt) {
  CoreOptions options;
  options.use_secret_service = false;
  auto core = PalvoCore::create(PalvoConfig{server.base_url(), "prod", "", "ar", std::nullopt}, options);
  ASSERT_TRUE(core.ok()) << core.error().to_string();
  EXPECT_TRUE(core.value()->store().in_memory());
  EXPECT_TRUE(fs::is_empty(dir.path()));
  // The language passed to create was Arabic, which is written right to left; the other tests run
  // with `en`.
  EXPECT_TRUE(core.value()->context().is_rtl());
}

TEST_F(CoreTest, RefusesPlainHttpToAnotherHostAndBadDatabases) {
  CoreOptions options;
  options.use_secret_service = false;
  // The fixture's own server is also reached without TLS and is accepted, so it is the combination
  // of plain HTTP and a host elsewhere that is refused.
  auto remote = PalvoCore::create(PalvoConfig{"http://api.example.com", "prod", "", "en", std::nullopt}, options);
  ASSERT_FALSE(remote.ok());
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the core tries to open it.
  std::ofstream(dir / "junk.db") << "this is not a database, just text that is long enough to be looked at";
  auto junk = PalvoCore::create(PalvoConfig{server.base_url(), "prod", (dir / "junk.db").string(), "en", {}}, options);
  ASSERT_FALSE(junk.ok());
  // A file that is not a database ends the start with an internal error; it is not taken as a
  // reason to begin with a new store.
  EXPECT_TRUE(junk.error().is_internal());
}

TEST_F(CoreTest, SignInKeepsTheSessionSealedAndRestoresIt) {
  {
    auto core = make();
    ASSERT_TRUE(core);
    // Planted so that the login request can be seen to go out without it: the first recorded
    // request must have no Authorization header, even though a bearer is installed here.
    core->api().set_bearer("left-over");
    core->context().set_active_scope("old-org", "old-branch");
    // Blanks around both values are trimmed before sending, so the recorded body holds the bare
    // address and `secret`. The password is trimmed just like the address.
    auto snap = core->session().sign_in("  mona@example.com\t", " secret ", std::nullopt);
    ASSERT_TRUE(snap.ok()) << snap.error().to_string();
    // Ids come back in one form whatever the service sent: the user id is lowered from capitals,
    // and the organisation id below loses its braces.
    EXPECT_EQ(snap->user_id, "3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    EXPECT_EQ(snap->org_id, "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(snap->branch_id, std::nullopt);
    EXPECT_EQ(snap->tax_rate, 0.14);
    EXPECT_TRUE(snap->service_charge_taxable);
    // The login answer has no such member, so this shows that a missing flag reads as false rather
    // than failing the decode.
    EXPECT_FALSE(snap->require_table_for_orders);
    EXPECT_TRUE(snap->online);
    EXPECT_TRUE(snap->permissions_loaded);
    EXPECT_TRUE(core->session().has_permission("orders", "read"));
    EXPECT_FALSE(core->session().has_permission("orders", "create"));
    EXPECT_EQ(core->api().bearer(), "tok-1");
    // The previous user's scope does not carry over to the new session.
    EXPECT_FALSE(core->context().active_scope().has_value());
    EXPECT_EQ(core->store().kv_get("till:active_user").value(), snap->user_id);

    auto seen = server.requests();
    // The first three requests are fixed in order: login, permissions, then authorisation. The
    // size is a lower bound, so later requests do no harm, and a shorter list stops the test
    // before the indexing below.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0].path, "/auth/login");
    EXPECT_FALSE(seen[0].has_header("Authorization"));
    EXPECT_EQ(seen[0].body, R"({"email":"mona@example.com","password":"secret"})");
    EXPECT_FALSE(seen[0].header("X-Palvo-Device").empty());
    EXPECT_EQ(seen[1].path, "/auth/permissions");
    // The new token must be installed before the permissions are fetched; with the old one this
    // header would read `left-over`.
    EXPECT_EQ(seen[1].header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(seen[2].target, "/authz/me");
  }
  // No token in the clear anywhere in the database file.
  EXPECT_EQ(file_bytes().find("tok-1"), std::string::npos);

  auto core = make();
  ASSERT_TRUE(core);
  // A new core does not take up the stored session by itself; it stays signed out until
  // restore_cached() is called.
  EXPECT_FALSE(core->session().is_authenticated());
  auto restored = core->session().restore_cached();
  ASSERT_TRUE(restored.has_value());
  // A restored session starts offline, since it was read from disk without asking the service,
  // although its token is ready for use.
  EXPECT_FALSE(restored->online);
  EXPECT_EQ(restored->display_name, "Mona");
  EXPECT_EQ(core->api().bearer(), "tok-1");
  EXPECT_TRUE(core->session().is_authenticated());
}

// A key file that gives no key (here left empty, as by a writer stopped
// between creating and writing it) does not stop the start: a new key is
// made, the session sealed under the old one is dropped and the person signs
// in again; the rest of the database stays.
TEST_F(CoreTest, AnUnreadableKeyFileCostsOnlyTheSealedSession) {
  {
    auto core = make();
    ASSERT_TRUE(core);
    ASSERT_TRUE(core->session().sign_in("mona@example.com", "secret", std::nullopt).ok());
    ASSERT_TRUE(core->store().kv_put("kept:row", "still here").ok());
  }
  // Opening with trunc empties the file. It happens after the block above, so no core still holds
  // the old key.
  std::ofstream(config().db_path + ".key", std::ios::trunc).flush();

  auto core = make();
  ASSERT_TRUE(core) << "an empty key file stopped the start";
  EXPECT_FALSE(core->session().restore_cached().has_value());
  // The sealed bytes are removed from the store, not just skipped, so a later start does not meet
  // a session that its key cannot open.
  EXPECT_FALSE(core->store().blob_get("session:blob").value().has_value()) << "the sealed session is dropped";
  EXPECT_EQ(core->store().kv_get("kept:row").value(), "still here");
  bool said = false;
  for (const auto& d : core->diagnostics()) said = said || d.message.find("sign in again") != std::string::npos;
  EXPECT_TRUE(said);
  ASSERT_TRUE(core->session().sign_in("mona@example.com", "secret", std::nullopt).ok());
  // Letting this core go before building the next makes the last step a real restart: the session
  // must open with the key read back from the file.
  core.reset();
  auto later = make();
  ASSERT_TRUE(later);
  EXPECT_TRUE(later->session().restore_cached().has_value()) << "the new key seals the next session";
}

TEST_F(CoreTest, SignInRefusalsLeaveTheInstalledSessionAlone) {
  auto core = make();
  ASSERT_TRUE(core);
  // The session the refusals are measured against. The last two checks expect its token and user
  // to be unchanged after every failed attempt.
  ASSERT_TRUE(core->session().sign_in("a@b.c", "pw", std::nullopt).ok());
  struct Case {
    const char* email;
    const char* password;
    std::optional<std::string_view> org;
    const char* error;
  } cases[] = {
      {"  ", "", std::nullopt, "invalid: email: is required"},
      {"a@b.c", "\t", std::nullopt, "invalid: password: is required"},
      {"a@b.c", "pw", " 123 ", "invalid: org_id: not a valid uuid"},
  };
  for (const auto& c : cases) {
    auto r = core->session().sign_in(c.email, c.password, c.org);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().to_string(), c.error);
  }
  // Five of the answers have status 200 and fail in decoding: an unknown role, missing fields, an
  // `open_till` of the wrong type, one without its branch, and a repeated `token`, which is
  // refused rather than letting the last one win. Only the start of each error is compared, as the
  // rest depends on the decoder's wording.
  for (const auto& [status, body, prefix] : std::vector<std::tuple<int, std::string, std::string>>{
           {200, login_answer("chef"), "internal: decode: "},
           {200, R"({"currency_code":"EGP","token":"t"})", "internal: decode: missing field"},
           {200, login_answer("teller", R"(,"open_till":5)"), "internal: decode: "},
           {200, login_answer("teller", R"(,"open_till":{})"), "internal: decode: missing field `branch_id`"},
           {200, login_answer("teller", R"(,"token":"again")"), "internal: decode: duplicate field `token`"},
           {401, R"({"error":"bad credentials","code":"INVALID_CREDENTIALS"})", "auth required"},
       }) {
    login_status = status;
    login_body = body;
    auto r = core->session().sign_in("a@b.c", "pw", std::nullopt);
    ASSERT_FALSE(r.ok()) << body;
    EXPECT_TRUE(r.error().to_string().starts_with(prefix)) << r.error().to_string();
  }
  EXPECT_EQ(core->api().bearer(), "tok-1");
  EXPECT_EQ(core->session().current()->display_name, "Mona");
}

TEST_F(CoreTest, PermissionFetchFailureStillSignsIn) {
  // Sign-in succeeds without the permissions, but `permissions_loaded` stays false, so a caller
  // can tell "not known" from "nothing granted".
  permissions_status = 403;
  auto core = make();
  ASSERT_TRUE(core);
  // The organisation id is accepted without hyphens and sent with them, as the recorded body
  // shows.
  auto snap = core->session().sign_in("a@b.c", "pw", "11111111222233334444555555555555");
  ASSERT_TRUE(snap.ok());
  EXPECT_FALSE(snap->permissions_loaded);
  EXPECT_EQ(server.requests()[0].body,
            R"({"email":"a@b.c","org_id":"11111111-2222-3333-4444-555555555555","password":"pw"})");
  auto grants = core->session().fetch_authz("b 1");
  ASSERT_TRUE(grants.has_value());
  EXPECT_EQ(grants->limits.at("orders.void").max_amount, 500);
  EXPECT_EQ(grants->limits.at("b"), session::Limits{});
  // The branch goes into the query form-encoded, so the space in `b 1` becomes a plus sign.
  EXPECT_EQ(server.requests().back().target, "/authz/me?branch_id=b+1");
}

TEST_F(CoreTest, AnAuthorisationAnswerIsTakenOnlyWhole) {
  auto core = make();
  ASSERT_TRUE(core);
  ASSERT_TRUE(core->session().sign_in("a@b.c", "pw", std::nullopt).ok());
  const std::string limits = R"("limits":{"orders.void":{"max_amount":500}})";
  // Each body breaks one thing and stays valid JSON, so the refusal comes from that one thing. The
  // cut lengths match the text removed: `"epoch":1,` is 10 characters, `"role_kinds":[],` is 16,
  // and the user id is 36. The last amount, 9223372036854775808, is one above the largest signed
  // 64-bit value.
  const struct {
    const char* what;
    std::string body;
  } refused[] = {
      {"no user", R"({"ask_manager":[],"capabilities":[],"epoch":1,"limits":{},"owner":false,"platform":false,)"
                  R"("role_kinds":[],"spec_version":1})"},
      {"a user that is not an id", authz_answer(limits).replace(authz_answer(limits).find(kUserId), 36, "u")},
      {"no epoch", authz_answer(limits).replace(authz_answer(limits).find(R"("epoch":1,)"), 10, "")},
      {"no role kinds", authz_answer(limits).replace(authz_answer(limits).find(R"("role_kinds":[],)"), 16, "")},
      {"a limit past any whole number", authz_answer(R"("limits":{"orders.void":{"max_amount":1e30}})")},
      {"a limit with a fraction", authz_answer(R"("limits":{"orders.void":{"max_amount":2.5}})")},
      {"a limit past 64 bits", authz_answer(R"("limits":{"orders.void":{"max_amount":9223372036854775808}})")},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    authz_body = c.body;
    EXPECT_FALSE(core->session().fetch_authz(std::nullopt).has_value());
  }
  // Refused answers do not spoil the next one: a complete answer is taken at once. A negative
  // amount is still a whole number in range and is kept as sent.
  authz_body = authz_answer(R"("limits":{"orders.void":{"max_amount":-5,"own":true}})");
  auto grants = core->session().fetch_authz(std::nullopt);
  ASSERT_TRUE(grants.has_value());
  EXPECT_EQ(grants->limits.at("orders.void").max_amount, -5);
  EXPECT_TRUE(grants->limits.at("orders.void").own);
  EXPECT_EQ(grants->capabilities, std::vector<std::string>{"orders.read"});
}

TEST_F(CoreTest, LogoutEndsEverythingOfTheSession) {
  auto core = make();
  ASSERT_TRUE(core);
  ASSERT_TRUE(core->session().sign_in("a@b.c", "pw", std::nullopt).ok());
  // Set so there is a scope to lose; logout must clear it both in memory and in its stored row.
  core->context().set_active_scope("o", "b");
  ASSERT_TRUE(core->session().logout(false).ok());
  EXPECT_FALSE(core->session().current().has_value());
  EXPECT_FALSE(core->session().has_permission("orders", "read"));
  EXPECT_FALSE(core->api().bearer().has_value());
  EXPECT_FALSE(core->store().blob_get("session:blob").value().has_value());
  EXPECT_EQ(core->store().kv_get("staff:token_expires_at").value(), "");
  EXPECT_FALSE(core->context().active_scope().has_value());
  EXPECT_FALSE(core->store().kv_get("dashboard:active_scope").value().has_value());
  EXPECT_FALSE(core->session().restore_cached().has_value());
}

TEST_F(CoreTest, LogoutPutsCartsAwayAndMovesTheLegacyTill) {
  // Rows ending in `@table:` and a name belong to that table's cart, and `cart:context_tables`
  // lists the tables. T2 has a note but no lines, so it shows that logout goes by the list and not
  // just by which carts hold lines.
  seed({{"current_shift", R"({"id":"legacy-till","teller_id":"u-old","opening_cash":300})"},
        {"cart:lines", R"([{"item_id":"A","name":"Tea","unit_price_minor":100,"qty":1}])"},
        {"cart:lines@table:T1", R"([{"item_id":"A","name":"Tea","unit_price_minor":100,"qty":2}])"},
        {"cart:context_tables", R"(["T1","T2"])"},
        {"cart:note@table:T2", "stale"}});
  auto core = make();
  ASSERT_TRUE(core);
  ASSERT_TRUE(core->session().sign_in("a@b.c", "pw", std::nullopt).ok());
  // Signing in moved the legacy till into the ledger before naming the active user.
  EXPECT_FALSE(core->store().kv_get("current_shift").value().has_value());
  // The till is filed under the teller named in the old record: `teller_id` `u-old` gives the key
  // `device_till:u-old`, not the id of the person now signing in.
  EXPECT_EQ(core->store().kv_get("device_till:u-old").value(), std::optional<std::string>("legacy-till"));
  EXPECT_TRUE(core->store().kv_get("till:active_user").value().has_value());

  ASSERT_TRUE(core->session().logout(false).ok());
  // The table cart with lines was cleared; the main cart keeps its lines under the leaving user.
  EXPECT_EQ(core->store().kv_get("cart:lines@table:T1").value(), std::optional<std::string>("[]"));
  EXPECT_EQ(core->store().kv_get("cart:note@table:T2").value(), std::optional<std::string>(""));
  // The owner row is searched for the lower-case user id rather than compared whole, so its other
  // content is free to change.
  auto owner = core->store().kv_get("cart:owner").value();
  ASSERT_TRUE(owner.has_value());
  EXPECT_NE(owner->find("3f2504e0-4f89-11d3-9a0c-0305e82c3301"), std::string::npos);
  EXPECT_FALSE(core->store().kv_get("till:active_user").value().has_value());
}

TEST_F(CoreTest, StaffTokenKeepingAndTaxPolicy) {
  auto core = make();
  ASSERT_TRUE(core);
  core->session().keep_staff_token();  // no session: nothing written
  EXPECT_FALSE(core->store().kv_get("staff:token_expires_at").value().has_value());
  ASSERT_TRUE(core->session().sign_in("a@b.c", "pw", std::nullopt).ok());
  ASSERT_TRUE(core->api().set_staff_device("cred").ok());
  core->api().set_staff_expiry("2023-11-14T22:13:20.250Z");
  // A new bearer alone changes nothing on disk; keep_staff_token() is what writes it into the
  // sealed session together with its expiry.
  core->api().set_bearer("tok-2");
  core->session().keep_staff_token();
  // The expiry is rewritten in one form: the `Z` becomes `+00:00`, and the three digits of
  // milliseconds stay.
  EXPECT_EQ(core->store().kv_get("staff:token_expires_at").value(), "2023-11-14T22:13:20.250+00:00");

  // The values equal those of the login answer: tax rate 0.14, not inclusive, service charge 0.12
  // and taxable, no table required. The order of the arguments matters, as two are rates and three
  // are flags.
  core->session().adopt_tax_policy(0.14, false, 0.12, true, false);  // unchanged: nothing written
  EXPECT_FALSE(core->store().kv_get("org_config").value().has_value());
  // One changed rate writes the whole configuration, including the currency and organisation taken
  // from the session.
  core->session().adopt_tax_policy(0.1, false, 0.12, true, false);
  EXPECT_EQ(core->store().kv_get("org_config").value(),
            R"({"currency_code":"EGP","org_id":"11111111-2222-3333-4444-555555555555",)"
            R"("require_table_for_orders":false,"service_charge_rate":0.12,"service_charge_taxable":true,)"
            R"("tax_inclusive":false,"tax_rate":0.1})");

  // Opened while the first core is still alive, so what it restores can come only from the
  // database file they share, not from memory.
  auto fresh = make();
  auto restored = fresh->session().restore_cached();
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->tax_rate, 0.1);
  EXPECT_EQ(fresh->api().bearer(), "tok-2");

  // The token goes and the session is marked refused, but the person stays signed in. Being signed
  // in and holding a usable token are separate states.
  core->session().invalidate_borrowed_token();
  EXPECT_TRUE(core->session().refused());
  EXPECT_FALSE(core->api().bearer().has_value());
  EXPECT_TRUE(core->session().is_authenticated());
}

TEST_F(CoreTest, RefusedSessionTokenIsNotedOutsidePublicPaths) {
  auto core = make();
  ASSERT_TRUE(core);
  // Each of these three calls misses one condition: the path is public, the second flag is false,
  // or the first flag is false. A refusal is noted when both flags are true and the path is not
  // public, as in the fourth call.
  core->session().note_api_refusal(true, true, "/public/menu");
  core->session().note_api_refusal(true, false, "/orders");
  core->session().note_api_refusal(false, true, "/orders");
  EXPECT_FALSE(core->session().refused());
  EXPECT_TRUE(core->diagnostics().empty());
  core->session().note_api_refusal(true, true, "/orders");
  EXPECT_TRUE(core->session().refused());
  ASSERT_EQ(core->diagnostics().size(), 1u);
  EXPECT_EQ(core->diagnostics()[0].message, "dashboard call refused the session: /orders");
  EXPECT_EQ(core->diagnostics()[0].level, "warn");
}

TEST_F(CoreTest, ConnectivityRefreshKeepsTheServerClockAndBringsBackAnAcceptedSession) {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Five days are 432,000 seconds, and the stored skew is held to 172,800 either way. A 503 still
  // gives a usable clock, because its Date header counts whatever the status. A date in ISO form
  // is not an HTTP date, so no row is written.
  struct Case {
    int status;
    std::string date;
    std::optional<std::string> stored;
  } cases[] = {
      {200, http_date(now + 5 * 86400), "172800"},
      {503, http_date(now + 5 * 86400), "172800"},
      {503, http_date(now - 5 * 86400), "-172800"},
      {200, "2026-12-31T10:00:00Z", std::nullopt},
  };
  int status = 200;
  std::string date;
  server.get("/health", [&](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_header("Date", date);
  });
  // From here the permissions are given to this token alone, so a refused session recovers only if
  // it presents the token it was signed in with.
  permissions_token = "tok-1";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    // Each case needs an empty database. Without this, the skew stored by the case before would
    // still be there when the last one expects no row.
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    auto core = make();
    ASSERT_TRUE(core);
    ASSERT_TRUE(core->session().sign_in("a@b.c", "pw", std::nullopt).ok());
    core->session().mark_refused();
    status = c.status;
    date = c.date;
    // Any answer is the service's: the core is online and the session's
    // token, accepted by the service, is in use again.
    EXPECT_TRUE(core->sync().refresh_connectivity());
    EXPECT_FALSE(core->session().refused());
    EXPECT_EQ(core->store().kv_get("clock_skew_secs").value(), c.stored);
  }
}

// A receiver of live events, as an embedding program registers one.
class LiveEvents : public sync::realtime::EventListener {
 public:
  void on_event(const std::string& name, const std::string& data) override {
    std::lock_guard lock(m);
    events.push_back(name + "=" + data);
    cv.notify_all();
  }
  void on_connection(bool connected) override {
    std::lock_guard lock(m);
    connections.push_back(connected);
    cv.notify_all();
  }
  template <typename P>
  bool wait(P done) {
    // `done` runs with `m` held, so it may read the lists directly but must not lock `m` itself.
    // The result is the last answer of `done`, hence false if ten seconds pass without it holding.
    std::unique_lock lock(m);
    return cv.wait_for(lock, std::chrono::seconds(10), done);
  }
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> events;
  std::vector<bool> connections;
};

// The first pull that succeeds opens the branch's live stream for the
// registered receiver, once per core; while it is connected the live flag is
// set and an online refresh does not pull; sign-out stops it and drops the
// receiver. Without a receiver no stream opens.
TEST_F(CoreTest, TheFirstPullOpensTheLiveStreamAndSignOutEndsIt) {
  constexpr const char* kBranch = "6f1d9a52-3c41-4a8e-9b7d-2f0c1e5a7b90";
  // Atomic because the handlers that count run on the server's threads while the test reads the
  // totals.
  std::atomic<int> pulls{0}, streams{0};
  server.post("/sync/pull", [&](const httplib::Request&, httplib::Response& res) {
    ++pulls;
    res.set_content(R"({"full":false,"has_more":false,"server_time":"x"})", "application/json");
  });
  server.get("/health", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
  server.get("/realtime/stream", [&](const httplib::Request&, httplib::Response& res) {
    ++streams;
    // One event, then the stream stays open until the client goes.
    res.set_chunked_content_provider("text/event-stream", [sent = false](size_t, httplib::DataSink& sink) mutable {
      // The provider is called over and over for one response, and `sent` is kept inside the
      // lambda, so each stream gets the event once. The blank line ends the event; the receiver
      // then sees the name `order.created` and the data `{"n":1}`.
      if (!sent) {
        const std::string event = "id: 7\nevent: order.created\ndata: {\"n\":1}\n\n";
        sent = sink.write(event.data(), event.size());
      } else {
        // The pause keeps an idle stream from spinning while it waits for the client to go.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      // Returning false once the client has gone ends the response; returning true asks to be
      // called again.
      return sink.is_writable();
    });
  });
  // Installs a session directly instead of signing in, because the fixture's login answer yields
  // no branch and the stream is opened for one. The bearer is set as a step of its own.
  const auto signed_in = [&](PalvoCore& core) {
    session::SessionState state;
    state.snapshot.user_id = kUserId;
    state.snapshot.org_id = "11111111-2222-3333-4444-555555555555";
    state.snapshot.branch_id = kBranch;
    state.snapshot.online = true;
    state.token = "tok-1";
    core.session().persist_and_set(state);
    core.api().set_bearer("tok-1");
  };
  {
    auto core = make();
    ASSERT_TRUE(core);
    signed_in(*core);
    // This successful pull uses up the core's one chance to open the stream. The receiver
    // registered below therefore comes too late, and a second pull does not open one either.
    ASSERT_TRUE(core->sync().pull(false).ok());
    EXPECT_FALSE(core->sync().stream_open()) << "no receiver, no stream";
    core->sync().set_event_listener(std::make_shared<LiveEvents>());
    ASSERT_TRUE(core->sync().pull(false).ok());
    EXPECT_FALSE(core->sync().stream_open()) << "the reconciliation runs once per core";
  }
  // The first core went with the block above, so the folder can be emptied and the next core
  // starts with no rows from it.
  fs::remove_all(dir.path());
  fs::create_directories(dir.path());
  auto core = make();
  ASSERT_TRUE(core);
  signed_in(*core);
  auto events = std::make_shared<LiveEvents>();
  // The receiver has to be registered before the first pull, the reverse of the order tried on the
  // previous core.
  core->sync().set_event_listener(events);
  ASSERT_TRUE(core->sync().pull(false).ok());
  ASSERT_TRUE(events->wait([&] { return !events->events.empty(); }));
  EXPECT_EQ(events->events.front(), R"(order.created={"n":1})");
  EXPECT_TRUE(core->sync().realtime_live());
  const auto seen = server.requests();
  const auto stream = std::find_if(seen.begin(), seen.end(), [](const auto& r) { return r.path == "/realtime/stream"; });
  ASSERT_NE(stream, seen.end());
  // The topics travel as one parameter, their commas encoded as %2C, so the server sees a single
  // list and not several values.
  EXPECT_EQ(stream->target, std::string("/realtime/stream?branch_id=") + kBranch +
                                "&topics=delivery%2Ctickets%2Corders%2Cfloor%2Cbookings%2Ctills%2Csync%2Cpayment_methods");
  EXPECT_EQ(stream->header("Authorization"), "Bearer tok-1");

  // The feed is followed live: an online refresh makes no pull; one after
  // the session was offline does.
  const int before = pulls.load();
  EXPECT_TRUE(core->sync().refresh_connectivity());
  EXPECT_EQ(pulls.load(), before);
  core->session().set_online(false);
  EXPECT_TRUE(core->sync().refresh_connectivity());
  EXPECT_EQ(pulls.load(), before + 1);
  // Taken after the extra pull, so it covers the case where a pull succeeds while a stream is
  // already open.
  EXPECT_EQ(streams.load(), 1) << "a later pull opens no second stream";

  ASSERT_TRUE(core->session().logout(false).ok());
  EXPECT_FALSE(core->sync().stream_open());
  EXPECT_FALSE(core->sync().realtime_live());
}

// A core without a database folder (here in memory) keeps the branch's
// assets in the temporary folder, under its device id: a pull brings in the
// picture a synced row asks for.
TEST_F(CoreTest, ACoreWithoutAFolderKeepsItsAssetsInTheTemporaryFolder) {
  TempDir temp;
  const char* was = std::getenv("TMPDIR");
  // The value is copied before setenv changes the environment, since the pointer from getenv may
  // not survive that. An empty optional remembers that the variable was not set at all, which
  // decides how it is put back.
  const std::optional<std::string> tmpdir = was ? std::optional<std::string>(was) : std::nullopt;
  ::setenv("TMPDIR", temp.path().c_str(), 1);
  const std::string picture = "the picture";
  const std::string hash = sync::assets::sha256_hex(picture);
  // One tar member holding the picture, named by its digest, then the end.
  std::string header(512, '\0');
  // The digest is 64 hex characters, so with `.webp` the name takes 69 bytes and fits the 100-byte
  // name field at the start of a tar header.
  const std::string name = hash + ".webp";
  std::memcpy(header.data(), name.data(), name.size());
  char size[16];
  // Tar stores sizes as octal text: the picture is 11 bytes, which gives `00000000013`. Those
  // eleven digits go to offset 124, and the twelfth byte of the field stays zero as its end.
  std::snprintf(size, sizeof size, "%011o", static_cast<unsigned>(picture.size()));
  std::memcpy(header.data() + 124, size, 11);
  // Offset 156 holds the member's type, and the character 0 marks a regular file.
  header[156] = '0';
  std::string body = picture;
  // Tar contents fill whole blocks of 512 bytes, so the picture is padded with zeros. The true
  // length comes from the header, which is why the size is written before this resize has any part
  // in it.
  body.resize(512, '\0');
  // Two zero blocks end the archive, 2,048 bytes in all with the header and the padded picture.
  const std::string archive = header + body + std::string(1024, '\0');
  server.post("/sync/pull", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"full":false,"has_more":false,"server_time":"x"})", "application/json");
  });
  server.post("/sync/assets", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(archive, "application/x-tar");
  });
  CoreOptions options;
  options.use_secret_service = false;
  // make() is not used here because it always names a database file, which would give the core a
  // folder of its own.
  auto made = PalvoCore::create(PalvoConfig{server.base_url(), "prod", "", "en", std::nullopt}, options);
  ASSERT_TRUE(made.ok()) << made.error().to_string();
  auto core = made.value();
  session::SessionState state;
  state.snapshot.user_id = kUserId;
  state.snapshot.org_id = "11111111-2222-3333-4444-555555555555";
  state.snapshot.branch_id = "6f1d9a52-3c41-4a8e-9b7d-2f0c1e5a7b90";
  state.snapshot.online = true;
  state.token = "tok-1";
  core->session().persist_and_set(state);
  core->api().set_bearer("tok-1");
  // The row is planted as though an earlier pull had brought it. The pull answer above carries no
  // rows, so the `image_hash` here is what makes the core ask for the picture.
  ASSERT_TRUE(core->store().with_conn([&](store::Connection& c) {
    return c.exec("INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES('menu_item','m1','" +
                  *state.snapshot.branch_id + "',1,'{\"image_hash\":\"" + hash + "\"}')");
  }));
  ASSERT_TRUE(core->sync().pull(false).ok());
  const fs::path kept = temp.path() / ("palvo-assets-" + core->lan_device_id()) / (hash + ".webp");
  std::ifstream in(kept, std::ios::binary);
  // A missing file reads as no characters, which differs from the picture, so this covers both
  // that the file exists and that its bytes are right.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), picture) << kept;
  for (const auto& d : core->diagnostics()) EXPECT_EQ(d.message.find("assets"), std::string::npos) << d.message;
  // The environment belongs to the whole process, so the old state is put back, including being
  // unset, before later tests look for a temporary folder.
  if (tmpdir) ::setenv("TMPDIR", tmpdir->c_str(), 1);
  else ::unsetenv("TMPDIR");
}

TEST_F(CoreTest, EffectiveScopeTakesEachPartFromTheScopeOrTheSession) {
  auto core = make();
  ASSERT_TRUE(core);
  EXPECT_EQ(core->effective_scope().error().to_string(), "auth required: not signed in");
  session::SessionState state;
  state.snapshot.user_id = "u";
  state.snapshot.org_id = "S";
  state.snapshot.branch_id = "B";
  core->session().persist_and_set(state);
  // Organisation and branch fall back separately: a scope naming only organisation `O` still takes
  // branch `B` from the session. Both come from the session only when the scope names neither.
  struct Case {
    std::optional<std::string> org, branch;
    std::string want_org;
    std::optional<std::string> want_branch;
  } cases[] = {
      {std::nullopt, std::nullopt, "S", "B"},
      {"O", std::nullopt, "O", "B"},
      {std::nullopt, "X", "S", "X"},
      {"O", "X", "O", "X"},
  };
  for (const auto& c : cases) {
    core->context().set_active_scope(c.org, c.branch);
    auto r = core->effective_scope();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->org_id, c.want_org);
    EXPECT_EQ(r->branch_id, c.want_branch);
  }
  // The row holds the last case of the loop, since each call to set_active_scope replaces the
  // stored scope.
  EXPECT_EQ(core->store().kv_get("dashboard:active_scope").value(), R"({"org_id":"O","branch_id":"X"})");
  state.snapshot.org_id.reset();
  state.snapshot.branch_id.reset();
  core->session().persist_and_set(state);
  core->context().set_active_scope(std::nullopt, std::nullopt);
  // Being signed in without an organisation is a different error from not being signed in, which
  // was checked at the start of the test.
  EXPECT_EQ(core->effective_scope().error().to_string(), "invalid: org_id: no organization selected");
  // These two look at the session alone, so their messages speak of the session and not of a
  // selection.
  EXPECT_EQ(core->session().org_branch().error().to_string(), "invalid: org_id: session has no org");
  EXPECT_EQ(core->session().branch_id().error().to_string(), "invalid: branch_id: session has no branch");
  state.snapshot.user_id = "";
  core->session().persist_and_set(state);
  EXPECT_FALSE(core->store().kv_get("till:active_user").value().has_value());
}

TEST_F(CoreTest, BranchDayIsTheBranchZonesDay) {
  seed({{"branch_tz", "Africa/Cairo"}});
  auto core = make();
  using namespace std::chrono;
  // Cairo is UTC+2 in January: 21:30 and 23:59 local are 19:30 and 21:59 UTC.
  auto at = [](int h, int m) { return sys_days{} + days(19737) + hours(h) + minutes(m); };
  // Day 19737 is 15 January 2024. Both times fall on the 15th in Cairo, the later one a minute
  // before midnight.
  EXPECT_FALSE(core->context().crosses_branch_day(at(19, 30), at(21, 59)));
  // 22:01 UTC is 00:01 on the 16th in Cairo, so the two minutes between these times cross the
  // branch's midnight. Both are still the 15th in UTC, so a comparison by UTC day would answer
  // false.
  EXPECT_TRUE(core->context().crosses_branch_day(at(21, 59), at(22, 1)));
  // With no earlier time there is nothing to cross from, and the answer is false.
  EXPECT_FALSE(core->context().crosses_branch_day(std::nullopt, at(22, 1)));
  // An empty list shows that the seeded zone name was taken without a complaint.
  EXPECT_TRUE(core->diagnostics().empty());
}

TEST_F(CoreTest, DashboardSummaryAsksForTheScopeInForce) {
  server.get(R"(/reports/branches/([^/]+)/sales)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"branch_id":"6f1d9a52-3c41-4a8e-9b7d-2f0c1e5a7b90","branch_name":"Main","total_orders":2,)"
                    R"("voided_orders":0,"subtotal":1,"total_discount":0,"total_tax":0,"total_revenue":1,)"
                    R"("top_items":[],"by_category":[],"revenue_by_method":null})",
                    "application/json");
  });
  // Answers with the wrong content type on purpose, so the organisation report fails in a way the
  // last check can recognise.
  server.get(R"(/reports/orgs/([^/]+)/comparison)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("oops", "text/plain");
  });
  auto core = make();
  ASSERT_TRUE(core->session().sign_in("a@b.c", "pw", std::nullopt).ok());
  // Naming a branch selects the branch report; the organisation still comes from the session.
  core->context().set_active_scope(std::nullopt, "b 1");
  auto view = reports::summary_for(*core, "2024-05-01T00:00:00+02:00", "not a date");
  ASSERT_TRUE(view.ok()) << view.error().to_string();
  EXPECT_EQ(view->branch_name, "Main");
  // The report carries no currency, so this one comes from the session's login answer.
  EXPECT_EQ(view->currency_code, "EGP");
  // The end date cannot be read, so it is left out of the query instead of failing the call. The
  // start is sent with spaces in place of the `T` and before the offset; spaces become plus signs,
  // while the offset's own plus must be %2B to stay a plus.
  EXPECT_EQ(server.requests().back().target, "/reports/branches/b+1/sales?from=2024-05-01+00%3A00%3A00+%2B02%3A00&limit=10");

  // With no branch in the scope or the session, the same call turns to the organisation report.
  core->context().set_active_scope(std::nullopt, std::nullopt);
  auto org = reports::summary_for(*core, std::nullopt, std::nullopt);
  ASSERT_FALSE(org.ok());
  EXPECT_EQ(org.error().detail(),
            "decode: Received `text/plain` content type response that cannot be converted to "
            "`models::OrgComparisonReport`");
}

TEST_F(CoreTest, ReconfigureMarkerWipesOnceAndKeepsThePrinter) {
  // One row for each outcome: the device settings are cut down to the printer, the device id is
  // made anew, the migration mark is kept and the cart is dropped.
  seed({{"device_config", R"({"branch_id":"b","printer_host":"10.0.0.9","lan_hub":"h"})"},
        {"lan_device_id", "old-id"},
        {"migr:legacy", "1"},
        {"cart:lines", "[]"}});
  fs::create_directories(dir / "animations");
  fs::create_directories(dir / "outside");
  std::ofstream(dir / "outside" / "keep.txt") << "x";
  // The wipe removes `images` as well as `animations`. Making it a link to a folder with a file in
  // it shows whether removal follows links out of the data folder.
  fs::create_directory_symlink(dir / "outside", dir / "images");
  // The file's being there is the request for a wipe, so it has to exist before the core is built;
  // construction acts on it.
  std::ofstream(reconfigure::marker_path(config().db_path)) << "x";

  auto core = make();
  ASSERT_TRUE(core);
  EXPECT_NE(core->lan_device_id(), "old-id");
  // The branch and the hub are gone, and the expected text is built with the same functions from
  // the printer's host alone, so the test does not depend on how the settings are written out.
  EXPECT_EQ(core->store().kv_get("device_config").value(),
            device::to_json(device::printer_only(*device::from_json(R"({"printer_host":"10.0.0.9"})"))));
  EXPECT_EQ(core->store().kv_get("migr:legacy").value(), "1");
  EXPECT_FALSE(core->store().kv_get("cart:lines").value().has_value());
  // Removing the marker is what makes the wipe happen once; left in place, it would ask for
  // another at the next start.
  EXPECT_FALSE(fs::exists(reconfigure::marker_path(config().db_path)));
  EXPECT_FALSE(fs::exists(dir / "animations"));
  // The link is gone, what it pointed at is not.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "images")));
  EXPECT_TRUE(fs::exists(dir / "outside" / "keep.txt"));
}

}  // namespace
}  // namespace palvo
