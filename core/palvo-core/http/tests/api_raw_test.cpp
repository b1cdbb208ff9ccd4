/*
 * Checks how raw API calls become HTTP requests, how refusals and transport errors become
 * failures, and how answers and event streams come back. The pure parts, request building, failure
 * wording and file name encoding, run without a network, largely from tables of inputs and
 * expected results. The rest send calls through a real client to a loopback server, with a fixture
 * that supplies the client, the call context and a fake clock. Handlers run on the server's side
 * while the test waits, so gates order the two and must be opened before the server is stopped.
 * Failure messages are compared with the sentences returned by words, so wording and
 * classification are checked together.
 */
#include "palvo/http/api_raw.h"

#include "palvo/text.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "palvo/http/net.h"
#include "palvo/http/sse.h"
#include "palvo/testing/http_server.h"
#include "test_util.h"

namespace palvo::http::api_raw {
namespace {

using palvo::testing::TestHttpServer;
using testing::FakeClock;
using testing::Gate;

const std::string kBase = "https://api.example.com//";

std::string header_of(const HttpRequest& r, std::string_view name) {
  for (const auto& [n, v] : r.headers) {
    if (n == name) return v;
  }
  return "<none>";
}
// Also case-sensitive, so a count of 0 for "Authorization" says nothing about "authorization".
// Each comparison adds 0 or 1.
size_t count_of(const HttpRequest& r, std::string_view name) {
  size_t n = 0;
  for (const auto& h : r.headers) n += h.first == name;
  return n;
}

TEST(BuildRequest, MethodPathAndQuery) {
  // The method must come out trimmed and in capitals. The repeated key b keeps both values in
  // their order, the space becomes "+", and é becomes its two UTF-8 bytes, %C3%A9.
  RawCall call{" get ", "/items", {{"b", "x y"}, {"b", "2"}, {"q", "a&b=/é"}}, {}, NoBody{}};
  auto r = build_request(kBase, call, std::nullopt, std::nullopt, std::nullopt);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->method, "GET");
  EXPECT_EQ(r->url, "https://api.example.com/items?b=x+y&b=2&q=a%26b%3D%2F%C3%A9");
  EXPECT_EQ(count_of(*r, "Authorization"), 0u);

  // Each row breaks one rule and names the part at fault: the inner space in "GE T", a path with
  // no leading slash, an empty path, a space in a header name, a line break in a header value, a
  // malformed media type. The header value error gives the lower-cased name x-a and leaves the
  // value out.
  const std::pair<RawCall, CoreError> bad[] = {
      {{"GE T", "/x", {}, {}, NoBody{}}, CoreError::validation("method", "not an HTTP method: \"GE T\"")},
      {{"GET", "x", {}, {}, NoBody{}}, CoreError::validation("path", "must start with '/': \"x\"")},
      {{"GET", "", {}, {}, NoBody{}}, CoreError::validation("path", "must start with '/': \"\"")},
      {{"GET", "/x", {}, {{"bad name", "v"}}, NoBody{}}, CoreError::validation("headers", "not a header name: \"bad name\"")},
      {{"GET", "/x", {}, {{"X-A", "a\r\nInjected: 1"}}, NoBody{}}, CoreError::validation("headers", "not a header value for x-a")},
      {{"POST", "/x", {}, {}, MultipartBody{{}, {{"f", "a.txt", "hi", "not a type"}}}},
       CoreError::validation("files", "not a media type: \"not a type\"")},
  };
  // The whole error is compared, field and text, so rewording a validation message in
  // build_request means changing this table too.
  for (const auto& [c, want] : bad) {
    auto got = build_request(kBase, c, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_FALSE(got.ok()) << c.method << " " << c.path;
    EXPECT_EQ(got.error(), want) << got.error().debug_string();
  }
}

TEST(BuildRequest, HeadersScopeBearerAndBody) {
  // Header names given by the caller come out trimmed and in lower case, while those the builder
  // adds keep capitals, such as X-Org-Id. With the case-sensitive helpers, the spelling therefore
  // shows which side a header came from.
  RawCall call{"POST", "/x", {}, {{"Authorization", "Bearer theirs"}, {"Host", "evil"}, {" X-Org-Id ", "mine"},
                                   {"Content-Type", "application/merge-patch+json"}, {"X-Empty", ""}},
               JsonBody{"{\"a\":1}"}};
  // The branch is two spaces and must count as absent, so no X-Branch-Id is sent.
  Scope scope{"org-1", "  "};
  auto r = build_request(kBase, call, std::string("ours"), scope, "text/event-stream");
  ASSERT_TRUE(r.ok());
  // The bearer passed in replaces the caller's own Authorization header, and the caller's Host is
  // dropped. Both spellings are checked because two Authorization headers would otherwise go
  // unnoticed.
  EXPECT_EQ(header_of(*r, "Authorization"), "Bearer ours");
  EXPECT_EQ(count_of(*r, "authorization"), 0u);
  EXPECT_EQ(count_of(*r, "host"), 0u);
  // A caller's own organisation header wins over the scope: "mine" stays and "org-1" is not added
  // beside it.
  EXPECT_EQ(header_of(*r, "x-org-id"), "mine");
  EXPECT_EQ(count_of(*r, "X-Org-Id"), 0u);
  EXPECT_EQ(count_of(*r, "X-Branch-Id"), 0u) << "blank branch adds nothing";
  EXPECT_EQ(header_of(*r, "Accept"), "text/event-stream");
  // The caller's content type also wins over the one a JSON body would bring, so a merge patch
  // keeps its media type.
  EXPECT_EQ(count_of(*r, "Content-Type"), 0u);
  EXPECT_EQ(header_of(*r, "content-type"), "application/merge-patch+json");
  EXPECT_EQ(header_of(*r, "x-empty"), "");
  EXPECT_EQ(r->body, "{\"a\":1}");

  RawCall scoped{"GET", "/x", {}, {}, NoBody{}};
  // With no caller headers in the way, the scope supplies both headers, and " org " is trimmed to
  // "org".
  auto s = build_request(kBase, scoped, std::nullopt, Scope{" org ", "br"}, std::nullopt);
  EXPECT_EQ(header_of(*s, "X-Org-Id"), "org");
  EXPECT_EQ(header_of(*s, "X-Branch-Id"), "br");
}

TEST(BuildRequest, BridgeCallBodies) {
  // A bridged call may carry JSON text, form fields and files at once. Files decide the matter:
  // the body becomes multipart and the JSON is ignored.
  ApiCall with_files{"POST", "/up", {}, {{"Content-Type", "x/y"}}, "{\"ignored\":1}", {{"k", "v"}},
                     {{"file", "a.png", " image/png ", "PNG"}}};
  auto multipart = build_request(kBase, from_bridge(with_files), std::nullopt, std::nullopt, std::nullopt);
  ASSERT_TRUE(multipart.ok());
  EXPECT_EQ(multipart->body_kind, HttpRequest::BodyKind::Multipart);
  // The form field k comes first and the file second, so parts[1] is the file, with its media type
  // trimmed. The caller's "x/y" must not survive, since a multipart content type has to carry the
  // boundary that separates the parts.
  ASSERT_EQ(multipart->parts.size(), 2u);
  EXPECT_EQ(multipart->parts[1].content_type, "image/png");
  EXPECT_EQ(count_of(*multipart, "content-type"), 0u);

  // Form fields with neither a file nor JSON text do not make a body: the request goes out with
  // none.
  ApiCall form_only{"POST", "/f", {}, {}, std::nullopt, {{"k", "v"}}, {}};
  auto none = build_request(kBase, from_bridge(form_only), std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(none->body_kind, HttpRequest::BodyKind::None);
}

// Translation tables stand-in: a few keys, Arabic repeating English for one.
std::string fake_tr(std::string_view locale, std::string_view key) {
  static const std::map<std::string, std::string> en = {
      {"err.blocked_upstream", "Blocked by your network."},
      {"err.org_suspended", "Organisation suspended."},
      {"err.needs_param", "Wait {n} seconds."},
      {"err.owner_only", "Owners only."}};
  static const std::map<std::string, std::string> ar = {
      {"err.blocked_upstream", "محجوب"}, {"err.owner_only", "Owners only."}};
  // A key missing from the Arabic table falls through to English, so a caller can get English text
  // for an Arabic locale.
  if (is_arabic(locale)) {
    if (auto it = ar.find(std::string(key)); it != ar.end()) return it->second;
  }
  if (auto it = en.find(std::string(key)); it != en.end()) return it->second;
  // An unknown key is returned unchanged. The TOKEN_EXPIRED row below depends on this: its code
  // has no entry here, so the status sentence is expected rather than the raw key.
  return std::string(key);
}

TEST(FailureFromAnswer, Table) {
  struct Case {
    std::string locale;
    uint16_t status;
    std::string body;
    ApiFailureKind kind;
    std::optional<std::string> code;
    std::string message;
  };
  // The number given to words picks a sentence. In the table below 0 goes with 401, 1 with no
  // usable answer, 2 with 403, 3 with 404, 4 with 409, 5 with 400 and 422, 6 with 500, 7 with 429
  // and 8 with the rest.
  const std::string en = "en";
  const std::string ar = "ar_EG";
  // A translated code comes first, unless its text still holds a placeholder ("Wait {n} seconds.")
  // or the Arabic merely repeats the English. Next, in English, comes the server's detail without
  // its prefix: "Not found: Item 7" gives "Item 7". Blank text, or text that just names the
  // status, such as "Not Found", gives way to the status sentence. Kinds depend on the body too:
  // an empty 403 is blockedUpstream, a 403 with a JSON body is forbidden, and a 401 holding HTML
  // is offline.
  const Case cases[] = {
      {en, 403, "", ApiFailureKind::blockedUpstream, {}, "Blocked by your network."},
      {ar, 403, "", ApiFailureKind::blockedUpstream, {}, "محجوب"},
      {en, 401, "<html/>", ApiFailureKind::offline, {}, std::string(words(en, 1))},
      {en, 500, "oops", ApiFailureKind::transient, {}, std::string(words(en, 6))},
      {ar, 500, "oops", ApiFailureKind::transient, {}, std::string(words(ar, 6))},
      {en, 404, R"({"message":"Not found: Item 7"})", ApiFailureKind::server, {}, "Item 7"},
      {en, 404, R"({"message":"Not Found"})", ApiFailureKind::server, {}, std::string(words(en, 3))},
      {ar, 404, R"({"message":"Not found: Item 7"})", ApiFailureKind::server, {}, std::string(words(ar, 3))},
      {en, 422, R"({"message":"Unprocessable Entity"})", ApiFailureKind::validation, {}, std::string(words(en, 5))},
      {en, 403, R"({"code":"ORG_SUSPENDED","error":"x"})", ApiFailureKind::forbidden, "ORG_SUSPENDED", "Organisation suspended."},
      {en, 403, R"({"code":"OWNER_ONLY","error":"x"})", ApiFailureKind::forbidden, "OWNER_ONLY", "Owners only."},
      {ar, 403, R"({"code":"OWNER_ONLY","error":"x"})", ApiFailureKind::forbidden, "OWNER_ONLY", std::string(words(ar, 2))},
      {en, 409, R"({"code":"NEEDS_PARAM","error":"Conflict: taken "})", ApiFailureKind::server, "NEEDS_PARAM", "taken"},
      {en, 429, "", ApiFailureKind::server, {}, std::string(words(en, 7))},
      {en, 403, R"({"error":"  "})", ApiFailureKind::forbidden, {}, std::string(words(en, 2))},
      {en, 418, R"({"error":"error"})", ApiFailureKind::server, {}, std::string(words(en, 8))},
      {en, 401, R"({"code":"TOKEN_EXPIRED"})", ApiFailureKind::unauthenticated, "TOKEN_EXPIRED", std::string(words(en, 0))},
      // A database's or a decoder's words reach nobody: the status says it, in English too.
      {en, 400, R"({"error":"Database error: error returned from database: invalid input syntax for type inet: \"a b\""})",
       ApiFailureKind::validation, {}, std::string(words(en, 5))},
      {en, 409, R"({"error":"Database error: error returned from database: duplicate key value violates unique constraint \"uq\""})",
       ApiFailureKind::server, {}, std::string(words(en, 4))},
      {en, 400, R"({"error":"Bad request: Json deserialize error: missing field `name`"})", ApiFailureKind::validation, {},
       std::string(words(en, 5))},
  };
  for (const auto& c : cases) {
    const ApiFailure f = failure_from_answer(c.locale, c.status, c.body, fake_tr);
    EXPECT_EQ(f.kind, c.kind) << c.status << " " << c.body;
    EXPECT_EQ(f.status, c.status);
    EXPECT_EQ(f.code, c.code) << c.body;
    EXPECT_EQ(f.message, c.message) << c.locale << " " << c.status << " " << c.body;
    // The envelope is the raw body, kept even when it is not JSON, as with "<html/>". An empty
    // body leaves it unset instead of holding an empty string.
    EXPECT_EQ(f.envelope, c.body.empty() ? std::nullopt : std::optional<std::string>(c.body));
  }
}

// A refusal the core words by its status names no field, so its words send
// nobody to a field marked for it: none is.
TEST(FailureFromAnswer, ARefusalOfNoFieldPointsAtNone) {
  for (const char* locale : {"en", "ar_EG"}) {
    // The table above pins this kind of refusal to its status sentence in English. Here the
    // wording of the sentence itself is tested, in both languages.
    const ApiFailure f =
        failure_from_answer(locale, 400, R"({"error":"Bad request: Json deserialize error: missing field `x`"})", fake_tr);
    for (const char* marked : {"highlighted", "المظللة"})
      EXPECT_EQ(palvo::text::ascii_lower(f.message).find(marked), std::string::npos) << locale << ": " << f.message;
  }
}

TEST(FailureUnreached, Table) {
  // The whole failure is compared, in the order status, code, message, kind, envelope.
  struct Case {
    CoreError error;
    ApiFailure want;
  };
  const std::string en = "en";
  // These errors arose without an ordinary answer to read. The blocked-upstream reason is turned
  // into a 403, and the no-answer prefix into the code "no_answer", while a plain "timed out" gets
  // no code. For unauthenticated errors "TOKEN_EXPIRED" becomes the code as well as the envelope,
  // but "bad token" stays in the envelope alone. Field errors are joined, so field "api" with text
  // "no" gives "api: no".
  const Case cases[] = {
      {CoreError::offline(std::string(net::kBlockedUpstream)),
       {403, {}, "Blocked by your network.", ApiFailureKind::blockedUpstream, std::string(net::kBlockedUpstream)}},
      {CoreError::offline("timed out"), {0, {}, std::string(words(en, 1)), ApiFailureKind::offline, {}}},
      {CoreError::offline(std::string(net::kNoAnswerPrefix) + "timed out"),
       {0, "no_answer", std::string(words(en, 1)), ApiFailureKind::offline, {}}},
      {CoreError::unauthenticated("TOKEN_EXPIRED"),
       {401, "TOKEN_EXPIRED", std::string(words(en, 0)), ApiFailureKind::unauthenticated, "TOKEN_EXPIRED"}},
      {CoreError::unauthenticated("bad token"),
       {401, {}, std::string(words(en, 0)), ApiFailureKind::unauthenticated, "bad token"}},
      {CoreError::forbidden("api", "no"), {403, {}, std::string(words(en, 2)), ApiFailureKind::forbidden, "api: no"}},
      {CoreError::validation("path", "bad"), {0, {}, std::string(words(en, 8)), ApiFailureKind::validation, "path: bad"}},
      {CoreError::server(409, "X", "d"), {409, {}, std::string(words(en, 8)), ApiFailureKind::server, "d"}},
      {CoreError::transient("t"), {0, {}, std::string(words(en, 1)), ApiFailureKind::transient, {}}},
      {CoreError::internal("db: x"), {0, {}, std::string(words(en, 8)), ApiFailureKind::internal, "db: x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_unreached(en, c.error, fake_tr), c.want) << c.error.debug_string();
  // A locale is Arabic by its language part, whether a hyphen or an underscore follows. "arx"
  // merely starts with the same letters and gets English.
  EXPECT_EQ(words("ar-SA", 3), "غير موجود.");
  EXPECT_EQ(words("arx", 3), "Not found.");
}

// The bridged road against a real loopback server.
class BridgedCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    auto c = ApiClient::with_device(server.base_url(), nullptr, "dev", std::nullopt, NetLimits{}, clock);
    // Guards the dereference on the next line. GoogleTest skips the test body when SetUp fails
    // fatally, so no test runs with a null client.
    ASSERT_TRUE(c.ok());
    client = *c;
    context.locale = "en";
    context.scope = Scope{"org-1", "br-1"};
    context.translate = fake_tr;
    // Records just the refusals that refusal_applies accepts, so the tests check that rule along
    // with the callback. The path is copied because the view need not outlive the call.
    context.note_refusal = [this](const ApiFailure& f, bool had_bearer, std::string_view path) {
      if (refusal_applies(f, had_bearer, path)) refusals.push_back(std::string(path));
    };
  }
  // Declared first and so destroyed last: the client and context are gone before the server is.
  TestHttpServer server;
  // Shared with the client, so token expiry is judged against this clock and not the machine's.
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  std::shared_ptr<ApiClient> client;
  CallContext context;
  std::vector<std::string> refusals;
};

TEST_F(BridgedCallTest, AnswerWithHeadersInOrder) {
  server.get("/items", [](const httplib::Request&, httplib::Response& res) {
    // In httplib set_header adds a header and does not replace one, so X-A is sent twice, with X-B
    // set in between.
    res.set_header("X-A", "1");
    res.set_header("X-B", "b");
    res.set_header("X-A", "2");
    res.set_content("[1]", "application/json");
  });
  // The call itself carries no headers. The bearer and device come from the client, the
  // organisation and branch from the context.
  client->set_bearer("tok");
  auto out = request(*client, ApiCall{"get", "/items", {{"q", "a b"}}, {}, std::nullopt, {}, {}}, context);
  ASSERT_TRUE(std::holds_alternative<ApiReply>(out));
  const auto& reply = std::get<ApiReply>(out);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "[1]");
  std::vector<ApiPair> xs;
  for (const auto& h : reply.headers) {
    // Keeps the test's own headers and drops those the server adds, such as the content length.
    // The prefix is in lower case, so this also needs names to arrive lower-cased.
    if (h.name.rfind("x-", 0) == 0) xs.push_back(h);
  }
  // Headers are expected sorted by name, while values of the same name keep the order they were
  // sent in: 1 before 2, then b.
  const std::vector<ApiPair> want = {{"x-a", "1"}, {"x-a", "2"}, {"x-b", "b"}};
  EXPECT_EQ(xs, want);
  auto seen = server.requests_when(1).at(0);
  EXPECT_EQ(seen.target, "/items?q=a+b");
  EXPECT_EQ(seen.header("Authorization"), "Bearer tok");
  EXPECT_EQ(seen.header("X-Org-Id"), "org-1");
  EXPECT_EQ(seen.header("X-Branch-Id"), "br-1");
  EXPECT_EQ(seen.header("X-Palvo-Device"), "dev");
}

TEST_F(BridgedCallTest, RefusalIsNotedOnlyForTokenCallsOutsidePublicPaths) {
  // One pattern answers both /me and /public/me, so the two calls differ in path alone.
  server.get(R"(/(public/)?me)", [](const httplib::Request&, httplib::Response& res) {
    res.status = 401;
    res.set_content(R"({"error":"bad token"})", "application/json");
  });
  auto out = request(*client, ApiCall{"GET", "/me", {}, {}, std::nullopt, {}, {}}, context);
  ASSERT_TRUE(std::holds_alternative<ApiFailure>(out));
  EXPECT_EQ(std::get<ApiFailure>(out).kind, ApiFailureKind::unauthenticated);
  EXPECT_TRUE(refusals.empty()) << "no token was sent";
  // From here a token is sent. The refusal of /public/me must still leave the list empty, and the
  // one of /me must add the single entry.
  client->set_bearer("tok");
  (void)request(*client, ApiCall{"GET", "/public/me", {}, {}, std::nullopt, {}, {}}, context);
  EXPECT_TRUE(refusals.empty());
  (void)request(*client, ApiCall{"GET", "/me", {}, {}, std::nullopt, {}, {}}, context);
  EXPECT_EQ(refusals, std::vector<std::string>{"/me"});
}

TEST_F(BridgedCallTest, ExpiredStaffTokenIsRefreshedAndSentOnce) {
  // Atomic because the handler increments it on a server thread while the test reads it.
  std::atomic<int> refreshes{0};
  server.post("/auth/staff/refresh", [&](const httplib::Request&, httplib::Response& res) {
    ++refreshes;
    res.set_content(R"({"token":"fresh","expires_at":"2099-01-01T00:00:00Z"})", "application/json");
  });
  server.get("/orders", [](const httplib::Request& req, httplib::Response& res) {
    // Any token but the refreshed one is refused, so a reply proves that the resend carried the
    // new token.
    if (req.get_header_value("Authorization") != "Bearer fresh") {
      res.status = 401;
      res.set_content(R"({"code":"TOKEN_EXPIRED"})", "application/json");
      return;
    }
    res.set_content("[]", "application/json");
  });
  ApiCall call{"GET", "/orders", {}, {}, std::nullopt, {}, {}};
  client->set_bearer("old");
  // Not a staff device: answered as a failure at once.
  auto first = request(*client, call, context);
  ASSERT_TRUE(std::holds_alternative<ApiFailure>(first));
  EXPECT_EQ(refreshes.load(), 0);

  // Registering the staff device is what turns refreshing on: the same call with the same old
  // token now succeeds.
  ASSERT_TRUE(client->set_staff_device("staff").ok());
  // The first request is accounted for and then cleared, so that the count of three below covers
  // the second call alone.
  server.requests_when(1);
  server.clear_requests();
  auto second = request(*client, call, context);
  ASSERT_TRUE(std::holds_alternative<ApiReply>(second));
  EXPECT_EQ(refreshes.load(), 1);
  EXPECT_EQ(server.requests_when(3).size(), 3u);  // refused, refresh, resend
}

TEST_F(BridgedCallTest, DueStaffTokenIsRefreshedBeforeSending) {
  // Captured by reference, so the test can later switch the refresh endpoint from success to
  // refusal.
  int status = 200;
  server.post("/auth/staff/refresh", [&](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(status == 200 ? R"({"token":"fresh","expires_at":"2099-01-01T00:00:00Z"})"
                                  : R"({"code":"DEVICE_REVOKED"})",
                    "application/json");
  });
  server.get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
  ASSERT_TRUE(client->set_staff_device("staff").ok());
  client->set_bearer("old");
  const ApiCall call{"GET", "/x", {}, {}, std::nullopt, {}, {}};

  client->set_staff_expiry("2023-11-14T22:14:19Z");  // 59 s ahead of the fake clock
  ASSERT_TRUE(std::holds_alternative<ApiReply>(request(*client, call, context)));
  // The order matters: the refresh goes out first and the call second, already with the new token,
  // so no 401 is needed to trigger it.
  EXPECT_EQ(server.requests_when(1).at(0).path, "/auth/staff/refresh");
  EXPECT_EQ(server.requests_when(2).at(1).header("Authorization"), "Bearer fresh");

  server.clear_requests();
  // The expiry is set again because the refresh answered with one in 2099. With the case above,
  // this places the limit between 59 and 61 seconds ahead.
  client->set_staff_expiry("2023-11-14T22:14:21Z");  // 61 s ahead: not due
  (void)request(*client, call, context);
  // A single request means that the call went out without a refresh before it.
  EXPECT_EQ(server.requests_when(1).size(), 1u);

  server.clear_requests();
  status = 401;
  // Long past, so a refresh is due and now gets a 401. Its code must reach the caller as the
  // failure of the call.
  client->set_staff_expiry("2000-01-01T00:00:00Z");
  auto refused = request(*client, call, context);
  ASSERT_TRUE(std::holds_alternative<ApiFailure>(refused));
  EXPECT_EQ(std::get<ApiFailure>(refused).kind, ApiFailureKind::unauthenticated);
  EXPECT_EQ(std::get<ApiFailure>(refused).code, "DEVICE_REVOKED");
  EXPECT_EQ(server.requests_when(1).size(), 1u) << "the call itself is never sent";
}

TEST_F(BridgedCallTest, UnreachableServiceIsOffline) {
  // The port is read while the server still runs, then reused as an address where nothing listens.
  const int port = server.port();
  server.stop();
  auto c = ApiClient::with_device("http://127.0.0.1:" + std::to_string(port), nullptr, std::nullopt, std::nullopt);
  auto out = request(**c, ApiCall{"GET", "/x", {}, {}, std::nullopt, {}, {}}, context);
  ASSERT_TRUE(std::holds_alternative<ApiFailure>(out));
  // Status 0 with neither code nor envelope: nothing was received, so there is nothing to pass on.
  EXPECT_EQ(std::get<ApiFailure>(out), (ApiFailure{0, {}, std::string(words("en", 1)), ApiFailureKind::offline, {}}));
}

// A write whose answer is held past the time limit went out: its failure
// says no answer came, unlike one to a service that is not there.
TEST_F(BridgedCallTest, AnAnswerThatNeverCameIsToldApartFromNoService) {
  Gate release;
  server.post("/menu-items", [&](const httplib::Request&, httplib::Response& res) {
    release.wait();
    res.set_content("{}", "application/json");
  });
  NetLimits limits;
  // Short enough to expire while the handler is held at the gate, so the request has arrived but
  // its answer has not.
  limits.request_timeout = std::chrono::milliseconds(300);
  auto slow = ApiClient::with_device(server.base_url(), nullptr, std::nullopt, std::nullopt, limits, clock);
  ASSERT_TRUE(slow.ok());
  auto out = request(**slow, ApiCall{"POST", "/menu-items", {}, {}, std::string("{}"), {}, {}}, context);
  // Opened before the assertions, because a failed one leaves the test at once and would leave the
  // handler waiting on a local gate.
  release.open();
  const int port = server.port();
  server.stop();  // the handler uses this test's gate
  ASSERT_TRUE(std::holds_alternative<ApiFailure>(out));
  EXPECT_EQ(std::get<ApiFailure>(out), (ApiFailure{0, "no_answer", std::string(words("en", 1)), ApiFailureKind::offline, {}}));

  // The same write to the same port, now with no listener. Kind and message match the case above,
  // so the missing code is what tells a caller that the write never reached a service.
  auto gone = ApiClient::with_device("http://127.0.0.1:" + std::to_string(port), nullptr, std::nullopt, std::nullopt);
  auto refused = request(**gone, ApiCall{"POST", "/menu-items", {}, {}, std::string("{}"), {}, {}}, context);
  ASSERT_TRUE(std::holds_alternative<ApiFailure>(refused));
  EXPECT_EQ(std::get<ApiFailure>(refused).code, std::nullopt);
  EXPECT_EQ(std::get<ApiFailure>(refused).kind, ApiFailureKind::offline);
}

TEST_F(BridgedCallTest, BadCallIsAValidationFailure) {
  // The path has no leading slash, so build_request rejects it. The request count of 0 shows that
  // this happens before anything is sent.
  auto out = request(*client, ApiCall{"GET", "nope", {}, {}, std::nullopt, {}, {}}, context);
  ASSERT_TRUE(std::holds_alternative<ApiFailure>(out));
  EXPECT_EQ(std::get<ApiFailure>(out).kind, ApiFailureKind::validation);
  EXPECT_EQ(std::get<ApiFailure>(out).envelope, "path: must start with '/': \"nope\"");
  EXPECT_EQ(server.request_count(), 0u);
}

// Streams.
std::vector<ApiStreamItem> run_stream(ApiClient& client, const CallContext& context, const std::string& path,
                                      std::stop_token stop = {}) {
  // Runs the stream on the calling thread and returns once it has ended, with the items in order
  // of arrival. The sink returns true to keep listening, so the end comes from the server, an
  // error or the stop token.
  std::vector<ApiStreamItem> items;
  stream(client, ApiCall{"GET", path, {{"topics", "floor,tills"}}, {}, std::nullopt, {}, {}}, context, stop,
         [&](ApiStreamItem item) {
           items.push_back(std::move(item));
           return true;
         });
  return items;
}

TEST_F(BridgedCallTest, StreamDeliversEventsAcrossChunks) {
  // The cuts fall inside the event name "floor", inside the JSON and before the final blank line,
  // so the parser must carry partial lines over. The ": ping" line is a comment and yields no
  // item.
  const std::vector<std::string> chunks = {"id: 1\nevent: fl", "oor\ndata: {\"a\":", "1}\n\n: ping\n\ndata: two\n",
                                           "\n"};
  server.get("/realtime/stream", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/event-stream", [&](size_t, httplib::DataSink& sink) {
      for (const auto& c : chunks) sink.write(c.data(), c.size());
      sink.done();
      return true;
    });
  });
  client->set_bearer("tok");
  auto items = run_stream(*client, context, "/realtime/stream");
  // The first item is the open notice. The second event names neither type nor id, so its type
  // returns to "message" while the id "1" carries over, as the event stream format requires.
  const std::vector<ApiStreamItem> want = {
      {true, "", "", std::nullopt, std::nullopt},
      {false, "floor", "{\"a\":1}", "1", std::nullopt},
      {false, "message", "two", "1", std::nullopt},
  };
  EXPECT_EQ(items, want);
  auto seen = server.requests_when(1).at(0);
  EXPECT_EQ(seen.header("Accept"), "text/event-stream");
  EXPECT_EQ(seen.header("Authorization"), "Bearer tok");
  EXPECT_EQ(seen.target, "/realtime/stream?topics=floor%2Ctills");
}

TEST_F(BridgedCallTest, AnEventPastTheLimitIsReportedAndTheStreamGoesOn) {
  // Three times the limit without a line end, in pieces: never kept whole.
  server.get("/realtime/stream", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/event-stream", [](size_t offset, httplib::DataSink& sink) {
      // The offset counts the bytes already written, so 0 marks the first call. It sends a
      // complete event and then starts the oversized one.
      std::string chunk = offset == 0 ? "data: before\n\ndata: " : "";
      // With a limit of 1048576 bytes the threshold is 3145728. The 20 opening bytes plus 48
      // pieces of 65536 make 3145748, so the next call ends the long line and sends a normal
      // event.
      if (offset > 3 * SseParser::kMaxEventBytes) {
        chunk = "\n\ndata: after\n\n";
        sink.write(chunk.data(), chunk.size());
        sink.done();
        return true;
      }
      chunk.append(64 * 1024, 'x');
      // Passing on the result of the write ends the provider if the client has gone.
      return sink.write(chunk.data(), chunk.size());
    });
  });
  std::vector<std::string> warnings;
  // A copy, so the warning hook, which refers to a local list, is not left in the fixture's
  // context.
  CallContext reporting = context;
  reporting.warn = [&](std::string_view category, std::string message) {
    warnings.push_back(std::string(category) + ": " + message);
  };
  auto items = run_stream(*client, reporting, "/realtime/stream");
  // The open notice and the two small events. The dropped one leaves no item behind, not even a
  // failure, and is reported through the warning instead.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].data, "before");
  EXPECT_EQ(items[2].data, "after");
  EXPECT_FALSE(items[2].failure);
  // One warning for the one event, although it ran to three times the limit.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "realtime.event_dropped: event stream /realtime/stream: an event larger than 1048576 bytes "
                         "was dropped");
}

TEST_F(BridgedCallTest, StreamRefusedGivesOneFailure) {
  server.get("/realtime/stream", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content(R"({"message":"Not found: stream"})", "application/json");
  });
  auto items = run_stream(*client, context, "/realtime/stream");
  // A refused stream gives no open notice, just the failure, worded by the same rules as an
  // ordinary answer: "Not found: stream" becomes "stream".
  ASSERT_EQ(items.size(), 1u);
  ASSERT_TRUE(items[0].failure);
  EXPECT_EQ(items[0].failure->status, 404);
  EXPECT_EQ(items[0].failure->message, "stream");
  EXPECT_FALSE(items[0].opened);
}

TEST_F(BridgedCallTest, AStreamRefusalWhoseBodyBreaksOffReadsAsEmpty) {
  server.get("/realtime/stream", [](const httplib::Request&, httplib::Response& res) {
    res.status = 403;
    // Promises more than it sends, then drops the connection.
    res.set_content_provider(200, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
      // Far fewer than the 200 bytes promised. Returning false then makes httplib drop the
      // connection.
      const std::string part = R"({"message":"Forbidden: no)";
      sink.write(part.data(), part.size());
      return false;
    });
  });
  auto items = run_stream(*client, context, "/realtime/stream");
  ASSERT_EQ(items.size(), 1u);
  ASSERT_TRUE(items[0].failure);
  EXPECT_EQ(items[0].failure->status, 403);
  EXPECT_EQ(items[0].failure->envelope, std::nullopt) << "nothing of a body that did not arrive whole";
  // With the partial body discarded this is a 403 with an empty body, which the failure table
  // classes as blocked upstream and not as forbidden.
  EXPECT_EQ(items[0].failure->kind, ApiFailureKind::blockedUpstream);
}

TEST_F(BridgedCallTest, StreamCancelAndListenerGone) {
  // One gate reports that the first event was written, the other lets the endless stream finish.
  Gate served;
  Gate finish;
  server.get("/realtime/stream", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/event-stream", [&](size_t offset, httplib::DataSink& sink) {
      if (offset == 0) {
        const std::string first = "data: one\n\n";
        sink.write(first.data(), first.size());
        served.open();
        return true;
      }
      // The wait is timed, so until the gate opens a comment line goes out about every 50 ms. That
      // keeps the stream open without producing further items.
      finish.wait(std::chrono::milliseconds(50));
      if (finish.is_open()) {
        sink.done();
        return true;
      }
      const std::string ping = ": ping\n";
      return sink.write(ping.data(), ping.size());
    });
  });

  // Cancellation: no failure item after the stop. The stop comes once the
  // client has handed on the first event (the server having written it says
  // nothing about when the client reads it).
  std::stop_source stop;
  std::vector<ApiStreamItem> items;
  Gate received;
  // The call blocks until the stream ends, so it needs its own thread for the test to request the
  // stop meanwhile.
  std::thread reader([&] {
    stream(*client, ApiCall{"GET", "/realtime/stream", {}, {}, std::nullopt, {}, {}}, context, stop.get_token(),
           [&](ApiStreamItem item) {
             // Read before the item is moved into the list, since a moved-from string can no
             // longer be relied on.
             const bool first_event = item.data == "one";
             items.push_back(std::move(item));
             if (first_event) received.open();
             return true;
           });
  });
  ASSERT_TRUE(served.wait());
  ASSERT_TRUE(received.wait());
  stop.request_stop();
  // The list is filled on the reader thread without a lock, so it may be read here only after the
  // join.
  reader.join();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].opened);
  EXPECT_EQ(items[1].data, "one");

  // A sink that stops listening ends the stream quietly.
  std::vector<ApiStreamItem> seen;
  stream(*client, ApiCall{"GET", "/realtime/stream", {}, {}, std::nullopt, {}, {}}, context, {},
         [&](ApiStreamItem item) {
           seen.push_back(std::move(item));
           // Accepts the open notice and declines the first event, which is still recorded. That
           // gives two items and no failure after them.
           return !seen.back().opened ? false : true;
         });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[1].failure);
  finish.open();
  server.stop();  // the handler uses this test's gates
}

TEST_F(BridgedCallTest, SilentStreamEndsOffline) {
  Gate finish;
  server.get("/realtime/stream", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/event-stream", [&](size_t offset, httplib::DataSink& sink) {
      (void)offset;
      (void)sink;
      finish.wait();  // silence until the client gives up
      return false;
    });
  });
  NetLimits limits;
  // Limits the silence between reads, so the test takes about a second of real time, whatever the
  // fake clock says.
  limits.stream_read_timeout = std::chrono::seconds(1);
  auto quiet = ApiClient::with_device(server.base_url(), nullptr, std::nullopt, std::nullopt, limits, clock);
  ASSERT_TRUE(quiet.ok());
  auto items = run_stream(**quiet, context, "/realtime/stream");
  // Lets the waiting handler return before the server is stopped and before an assertion can end
  // the test.
  finish.open();
  server.stop();  // the handler uses this test's gate  // the handler uses this test's gate
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].opened) << "the open notice comes with the answer's head";
  ASSERT_TRUE(items[1].failure);
  EXPECT_EQ(items[1].failure->kind, ApiFailureKind::offline);
}

// A file name cannot end the part's header or add one; a non-ASCII name keeps its UTF-8 form.
TEST(FilePartDisposition, NamesAreCleanedAndEncoded) {
  struct Case {
    const char* name;
    const char* want;
  };
  // The quote and the line break are removed, so the would-be header stays inside the file name as
  // plain text. The Arabic name has five letters of two UTF-8 bytes each: ten underscores in the
  // plain form, and the same ten bytes percent-encoded in the extended one.
  for (const Case& c : {
           Case{"latte.png", R"(Content-Disposition: form-data; name="image"; filename="latte.png")"},
           Case{"a\"b\r\nX-Evil: 1.png", R"(Content-Disposition: form-data; name="image"; filename="abX-Evil: 1.png")"},
           Case{"لاتيه.png",
                "Content-Disposition: form-data; name=\"image\"; filename=\"__________.png\"; "
                "filename*=UTF-8''%D9%84%D8%A7%D8%AA%D9%8A%D9%87.png"},
       }) {
    EXPECT_EQ(file_part_disposition("image", c.name), c.want) << c.name;
  }
}

TEST_F(BridgedCallTest, UploadsCarryTheCleanedFileName) {
  // Filled by the handler and read after the call has returned, by which time the handler has
  // finished its answer.
  std::string seen_name, seen_type, seen_bytes;
  server.server().Post("/up", [&](const httplib::Request& req, httplib::Response& res) {
    // If the part does not arrive under this name the strings stay empty and the checks below
    // fail.
    if (req.has_file("image")) {
      const auto f = req.get_file_value("image");
      seen_name = f.filename;
      seen_type = f.content_type;
      seen_bytes = f.content;
    }
    res.set_content("{}", "application/json");
  });
  ApiCall upload{"POST", "/up", {}, {}, std::nullopt, {}, {{"image", "a\"b\r\n.png", "image/png", "PNGDATA"}}};
  auto out = request(*client, upload, context);
  ASSERT_TRUE(std::holds_alternative<ApiReply>(out));
  // The name is read back by httplib's own multipart parser, so this covers the request as sent
  // and not just the header text.
  EXPECT_EQ(seen_name, "ab.png");
  EXPECT_EQ(seen_type, "image/png");
  EXPECT_EQ(seen_bytes, "PNGDATA");
}

}  // namespace
}  // namespace palvo::http::api_raw
