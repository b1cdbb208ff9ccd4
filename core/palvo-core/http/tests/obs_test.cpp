#include "palvo/http/obs.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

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

// A frame's function and file, the thread's name and a file's path are
// scrubbed as a message is: what the scrubber removes there does not leave
// through a frame.
TEST(Scrub, FramesLeaveNoMoreThanAMessage) {
  Event e;
  const std::string home = "/home/mona@nile-roasters.example/palvo";
  const std::string token = "0123456789abcdef0123456789abcdef";
  e.stacktrace.push_back(StackFrame{0x1000, "sign_in(" + token + ")", home + "/palvo_dashboard", 0x400});
  e.stacktrace.push_back(StackFrame{0x2000, "ask", "/usr/lib/libc.so.6 01001234567", 0x800});
  e.thread = ThreadInfo{7, "Bearer " + token};
  e.debug_images.push_back(DebugImage{home + "/palvo_dashboard", 0x400, 0x100, "", ""});
  before_send(e);
  const std::string envelope = serialize_envelope(e);
  for (const std::string& left : {std::string("mona@"), token, std::string("01001234567")})
    EXPECT_EQ(envelope.find(left), std::string::npos) << left;
  EXPECT_EQ(e.stacktrace[0].function, "sign_in([redacted-secret])");
  EXPECT_EQ(e.stacktrace[0].package, "/home/[redacted-email]/palvo/palvo_dashboard");
  EXPECT_EQ(e.stacktrace[1].package, "/usr/lib/libc.so.6 [redacted-number]");
  EXPECT_EQ(e.thread->name, "Bearer [redacted]");
  EXPECT_EQ(e.debug_images[0].code_file, "/home/[redacted-email]/palvo/palvo_dashboard");
}

// A path is read folder by folder: a long path whose folders hold capitals
// and digits is no key, and keeps its file's name; a folder that is one is
// taken out alone.
TEST(Scrub, APathIsReadFolderByFolder) {
  const std::string key = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789AbCdEf";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/tmp/ciA1/build/ci/core/palvo-core/http/palvo_http_test", "/tmp/ciA1/build/ci/core/palvo-core/http/palvo_http_test"},
      {"/home/Sara2/Builds/Palvo2027/release/lib/libpalvo_core.so.1", "/home/Sara2/Builds/Palvo2027/release/lib/libpalvo_core.so.1"},
      {"/opt/" + key + "/palvo_dashboard", "/opt/[redacted-secret]/palvo_dashboard"},
      {"relative/01001234567/x", "relative/[redacted-number]/x"},
      {"/", "/"},
      {"", ""}};
  for (const auto& [path, want] : cases) {
    Event e;
    e.stacktrace.push_back(StackFrame{0x1000, "f", path, 0x400});
    e.debug_images.push_back(DebugImage{path, 0x400, 0x100, "", ""});
    before_send(e);
    EXPECT_EQ(e.stacktrace[0].package, want) << path;
    EXPECT_EQ(e.debug_images[0].code_file, want) << path;
  }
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

// The thread that captures a report is the one its frames show: a report
// made inside a comparator that the C library's binary search calls.
Reporter* g_reporting = nullptr;
int compare_and_report(const void* a, const void* b) {
  g_reporting->capture_bg("store.integrity", kLevelError, "check failed for owner@example.com");
  return std::memcmp(a, b, 1);
}

// Whether a program file was linked with its symbol table.
bool keeps_symbol_table(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Elf64_Ehdr eh{};
  if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh) || eh.e_ident[EI_CLASS] != ELFCLASS64) return false;
  for (uint16_t i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr sh{};
    in.seekg(static_cast<std::streamoff>(eh.e_shoff + i * sizeof(Elf64_Shdr)));
    if (!in.read(reinterpret_cast<char*>(&sh), sizeof sh)) return false;
    if (sh.sh_type == SHT_SYMTAB) return true;
  }
  return false;
}

TEST_F(ReporterTest, AReportCarriesTheFramesOfItsThreadAndTheMachine) {
  TestHttpServer server;
  server.post("/api/42/envelope/", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
  server.start();
  std::string body;
  {
    ReporterOptions options;
    options.environment = "prod";
    Reporter reporter(store, *parse_dsn("http://pubkey@127.0.0.1:" + std::to_string(server.port()) + "/42"), options);
    g_reporting = &reporter;
    // Through a pointer, so that the search is the library's own frame whatever the build inlines.
    using Search = void* (*)(const void*, const void*, size_t, size_t, int (*)(const void*, const void*));
    Search volatile search = &bsearch;
    const char key = 'k', items[] = {'k'};
    EXPECT_NE(search(&key, items, 1, 1, compare_and_report), nullptr);
    g_reporting = nullptr;
    const auto seen = server.requests_when(1);
    ASSERT_EQ(seen.size(), 1u);
    body = seen[0].body;
  }
  // header, item header, the event
  const size_t second = body.find('\n', body.find('\n') + 1);
  ASSERT_NE(second, std::string::npos);
  const json::Value event = json::parse(body.substr(second + 1, body.find('\n', second + 1) - second - 1)).value();
  EXPECT_EQ(body.find("owner@example.com"), std::string::npos);

  const json::Value* threads = event.find("threads");
  ASSERT_NE(threads, nullptr) << "the event names no thread: " << json::write(event);
  const json::Value& thread = threads->find("values")->items().at(0);
  EXPECT_EQ(thread.find("id")->as_i64().value_or(0), static_cast<int64_t>(gettid()));
  EXPECT_TRUE(thread.find("current")->as_bool());
  const auto& frames = thread.find("stacktrace")->find("frames")->items();
  ASSERT_GE(frames.size(), 3u);
  const auto field = [](const json::Value& frame, const char* key) {
    const json::Value* v = frame.find(key);
    return v != nullptr && v->is_string() ? v->text() : std::string();
  };
  std::array<char, 4096> exe{};
  const std::string program(exe.data(), static_cast<size_t>(readlink("/proc/self/exe", exe.data(), exe.size() - 1)));
  // Newest last: the comparator, the library's search that called it, and the test that searched.
  const json::Value& comparator = frames[frames.size() - 1];
  const json::Value& search_frame = frames[frames.size() - 2];
  EXPECT_EQ(field(comparator, "package"), program);
  EXPECT_EQ(field(search_frame, "function"), "bsearch");
  EXPECT_NE(field(search_frame, "package").find("libc"), std::string::npos) << field(search_frame, "package");
  EXPECT_EQ(field(frames[frames.size() - 3], "package"), program);
  for (const json::Value& f : frames) {
    EXPECT_TRUE(field(f, "instruction_addr").starts_with("0x")) << json::write(f);
    EXPECT_EQ(field(f, "function").find("capture"), std::string::npos) << "the reporting code's own frames stay out";
  }
  if (keeps_symbol_table(program))
    EXPECT_NE(field(comparator, "function").find("compare_and_report(void const*, void const*)"), std::string::npos)
        << field(comparator, "function");
  // The files the frames run in, so the service can name the rest.
  bool libc_named = false;
  ASSERT_NE(event.find("debug_meta"), nullptr);
  for (const json::Value& image : event.find("debug_meta")->find("images")->items()) {
    if (field(image, "code_file") != field(search_frame, "package")) continue;
    libc_named = true;
    EXPECT_EQ(field(image, "type"), "elf");
    EXPECT_EQ(field(image, "debug_id").size(), 36u);
    EXPECT_FALSE(field(image, "code_id").empty());
  }
  EXPECT_TRUE(libc_named);

  utsname u{};
  ASSERT_EQ(uname(&u), 0);
  ASSERT_NE(event.find("contexts"), nullptr);
  const json::Value* os = event.find("contexts")->find("os");
  ASSERT_NE(os, nullptr);
  EXPECT_EQ(field(*os, "name"), "Linux");
  EXPECT_EQ(field(*os, "kernel_version"), u.release);
  const json::Value* device = event.find("contexts")->find("device");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(field(*device, "arch"), u.machine);
  EXPECT_GT(device->find("processor_count")->as_i64().value_or(0), 0);
  EXPECT_GT(device->find("memory_size")->as_i64().value_or(0), 0);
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
