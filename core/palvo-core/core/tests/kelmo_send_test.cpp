// Queued attendance requests: how they are read and sent to the attendance
// service over HTTP, what the answer leaves behind, and what becomes of a
// refused one in the command queue.

#include "palvo/cart/kelmo.h"
#include "palvo/core/kelmo_send.h"
#include "palvo/core/palvo_core.h"
#include "palvo/http/api_client.h"
#include "palvo/i18n/i18n.h"
#include "palvo/store/store.h"
#include "palvo/testing/http_server.h"
#include "palvo/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <map>

namespace palvo {
namespace {

using testing::TempDir;
using testing::TestHttpServer;

json::Value parse(std::string_view text) {
  auto p = json::parse(text);
  EXPECT_TRUE(p.ok()) << text;
  return p ? p.value() : json::Value();
}

// ---- Reading a queued request

TEST(KelmoRead, NumbersAndTextsOfAPayload) {
  const json::Value o = parse(
      R"({"int":1700000000123,"half":2.5,"neg_half":-2.5,"text":"12.5","plus":"+7","neg_text":"-2.5","word":"soon",)"
      R"("yes":true,"nul":null,"huge":1e30,"huge_text":"-1e30","obj":{},"str":"x","empty":""})");
  struct Case {
    const char* name;
    int64_t want;
  } cases[] = {
      {"int", 1700000000123},
      {"half", 3},
      {"neg_half", -3},
      {"text", 13},
      {"plus", 7},
      {"neg_text", -3},
      {"word", 0},
      {"yes", 0},
      {"nul", 0},
      {"missing", 0},
      {"huge", std::numeric_limits<int64_t>::max()},
      {"huge_text", std::numeric_limits<int64_t>::min()},
      {"obj", 0},
      {"empty", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(kelmo::i(o, c.name), c.want) << c.name;
  EXPECT_EQ(kelmo::i(parse("[1]"), "0"), 0);
  EXPECT_EQ(kelmo::s(o, "str"), "x");
  EXPECT_EQ(kelmo::s(o, "int"), "");
  EXPECT_EQ(kelmo::s(o, "missing"), "");
}

TEST(KelmoRead, PunchKeyOnlyTurnsLocationRefusalsOfACheckOut) {
  struct Case {
    const char* path;
    const char* code;
    const char* want;
  } cases[] = {
      {"/staff/me/check-out", "OUTSIDE_FENCE", "OUTSIDE_FENCE_OUT"},
      {"/staff/me/check-out", "LOCATION_REQUIRED", "LOCATION_REQUIRED_OUT"},
      {"/staff/me/check-out", "SHIFT_ENDED", "SHIFT_ENDED"},
      {"/staff/me/check-in", "OUTSIDE_FENCE", "OUTSIDE_FENCE"},
      {"/staff/me/check-out?x=1", "OUTSIDE_FENCE", "OUTSIDE_FENCE"},
  };
  for (const auto& c : cases) EXPECT_EQ(kelmo::punch_key(c.path, c.code), c.want) << c.path << " " << c.code;
}

TEST(KelmoRead, TheOfflineStampGoesWithRequestsThatWaitedLongerThanHalfAMinute) {
  const int64_t now = 1'800'000'000'000;
  auto read = [&](const std::string& payload) {
    auto r = kelmo::read_queued(payload, now);
    EXPECT_TRUE(r.ok()) << payload;
    return r.ok() ? json::write(r->body) : std::string("<error>");
  };
  const std::string stamp = R"("offline":{"lat":30.1})";
  const auto queued = [&](int64_t waited) { return std::to_string(now - waited); };

  EXPECT_EQ(read(R"({"path":"/p","body":{"a":1},"queued_ms":)" + queued(30000) + "," + stamp + "}"), R"({"a":1})");
  EXPECT_EQ(read(R"({"path":"/p","body":{"a":1},"queued_ms":)" + queued(30001) + "," + stamp + "}"),
            R"({"a":1,"offline":{"lat":30.1}})");
  // A stamp already in the body is replaced by the payload's.
  EXPECT_EQ(read(R"({"body":{"offline":1,"a":2},"queued_ms":)" + queued(60000) + "," + stamp + "}"),
            R"({"offline":{"lat":30.1},"a":2})");
  // No body: one holding only the stamp, null when the payload has none.
  EXPECT_EQ(read(R"({"queued_ms":)" + queued(60000) + "," + stamp + "}"), R"({"offline":{"lat":30.1}})");
  EXPECT_EQ(read(R"({"body":null,"queued_ms":)" + queued(60000) + "}"), R"({"offline":null})");
  // A fractional text is rounded; true reads as 0, so the request always waited.
  EXPECT_EQ(read(R"({"body":{},"queued_ms":")" + queued(30000) + R"(.4"})"), R"({})");
  EXPECT_EQ(read(R"({"body":{},"queued_ms":true})"), R"({"offline":null})");
  // No body and not late: nothing to send but null.
  EXPECT_EQ(read(R"({"queued_ms":)" + queued(10) + "}"), "null");
  // A stamp far in the future never overflows into "late".
  EXPECT_EQ(read(R"({"body":{},"queued_ms":9223372036854775807})"), "{}");

  auto no_path = kelmo::read_queued(R"({"body":{}})", now);
  ASSERT_TRUE(no_path.ok());
  EXPECT_EQ(no_path->path, "");

  auto junk = kelmo::read_queued("{not json", now);
  ASSERT_FALSE(junk.ok());
  EXPECT_TRUE(junk.error().is_validation());
  EXPECT_EQ(junk.error().field(), "payload");
  // A body that cannot hold the stamp is refused rather than sent without it.
  auto list = kelmo::read_queued(R"({"body":[1],"queued_ms":0})", now);
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error().field(), "payload");
}

TEST(KelmoRead, RefusalSentencesByCode) {
  const std::string fence_body = R"({"code":"OUTSIDE_FENCE","vars":{"distance_m":120.4,"radius_m":50}})";
  struct Case {
    const char* locale;
    const char* path;
    const char* code;
    std::string detail;
    std::string want;
  } cases[] = {
      {"en", "/staff/x", "NOT_ROSTERED", "Conflict: gone", "They aren't on that shift that day any more."},
      {"ar", "/staff/x", "NOT_ROSTERED", "Conflict: gone", i18n::tr("ar", "staff.err_not_rostered")},
      {"en", "/staff/me/check-out", "OUTSIDE_FENCE", fence_body,
       "You're 120 m from the branch. Clock out within 50 m."},
      {"en", "/staff/me/check-in", "OUTSIDE_FENCE", fence_body, "You're 120 m from the branch. Clock in within 50 m."},
      {"en", "/staff/x", "ADVANCE_OVER_CAP", R"({"vars":{"more_piastres":125000}})",
       "That's over the advance cap: at most EGP 1,250.00 more. Only the owner can approve it."},
      // Letter case matters: a code spelt otherwise is the plain sentence.
      {"en", "/staff/x", "not_rostered", "Conflict: gone", "gone"},
      {"en", "/staff/x", "SOMETHING_NEW", "Bad request: try later", "try later"},
      {"en", "/staff/x", "RATE_LIMITED", "Too many requests just now.", "Too many requests just now."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kelmo::refusal_sentence(c.locale, c.path, c.code, c.detail, nullptr), c.want) << c.code;
  }
}

// ---- What becomes of a refused queued request

store::OutboxItem item(std::string op, int64_t attempts = 0) {
  store::OutboxItem it;
  it.id = "k1";
  it.op_type = std::move(op);
  it.attempts = attempts;
  return it;
}

std::string describe(const queue::SendOutcome& o) {
  if (std::holds_alternative<queue::Acked>(o)) return "acked";
  if (auto* r = std::get_if<queue::Rejected>(&o)) return "rejected: " + r->reason;
  if (std::holds_alternative<queue::Refused>(o)) return "refused";
  if (std::holds_alternative<queue::SessionExpired>(o)) return "session expired";
  if (std::holds_alternative<queue::Offline>(o)) return "offline";
  if (std::holds_alternative<queue::Retry>(o)) return "retry";
  if (std::holds_alternative<queue::Paced>(o)) return "paced";
  return "waits";
}

TEST(KelmoRefusal, QueuedRefusalsFollowTheirRulesInOrder) {
  const std::string in_ar = "rejected: " + i18n::tr("ar", "staff.err_queued_refused_in");
  const std::string ar_period = "rejected: " + i18n::tr("ar", "staff.err_queued_period_closed");
  struct Case {
    const char* locale;
    const char* op;
    int64_t attempts;
    CoreError error;
    std::string want;
  } cases[] = {
      // Already on record.
      {"en", "kelmo_check_in", 0, CoreError::server(409, "ALREADY_CHECKED_IN", "dup"), "acked"},
      {"en", "kelmo_check_in", 0, CoreError::server(400, "ALREADY_CHECKED_IN", "Bad request: dup"),
       "rejected: Bad request: dup"},
      {"en", "kelmo_ping", 0, CoreError::server(409, "PERIOD_CLOSED", "closed"), "acked"},
      {"en", "kelmo_ping", 0, CoreError::server(400, "PERIOD_CLOSED", "closed"),
       "rejected: That month is already approved, so your offline punch wasn't recorded. Ask your manager."},
      {"ar", "kelmo_check_in", 0, CoreError::server(409, "PERIOD_CLOSED", "closed"), ar_period},
      {"en", "kelmo_check_out", 0, CoreError::server(409, "NOT_CLOCKED_IN", "x"),
       "rejected: You were already clocked out, so this clock-out wasn't recorded."},
      // The service's own sentence, exactly as it came.
      {"en", "kelmo_check_in", 0, CoreError::server(400, "PUNCH_TOO_OLD", "Conflict: too old"),
       "rejected: Conflict: too old"},
      {"en", "kelmo_check_in", 3, CoreError::server(409, "OUTSIDE_FENCE", "You're 120 m away."),
       "rejected: You're 120 m away."},
      // Final conflicts: the message when it says something, else the sentence by kind.
      {"en", "kelmo_check_in", 2, CoreError::server(409, "SHIFT_NOT_FOUND", "Conflict: That shift isn't there any more"),
       "rejected: That shift isn't there any more"},
      {"ar", "kelmo_check_in", 2, CoreError::server(409, "SHIFT_NOT_FOUND", "Conflict: That shift isn't there any more"),
       in_ar},
      {"en", "kelmo_check_in", 2, CoreError::server(409, "SHIFT_NOT_FOUND", "Conflict"),
       "rejected: Your offline clock-in was refused. Ask your manager to add it."},
      {"en", "kelmo_cover", 2, CoreError::server(409, "NOT_ROSTERED", "error"),
       "rejected: Your offline cover was refused. Ask your manager to add it."},
      // Other conflicts: done when sent before, or for a clock-out.
      {"en", "kelmo_check_in", 0, CoreError::server(409, "SOMETHING", "Conflict"),
       "rejected: Your offline clock-in was refused. Ask your manager to add it."},
      {"en", "kelmo_check_in", 1, CoreError::server(409, "SOMETHING", "Conflict"), "acked"},
      {"en", "kelmo_check_out", 0, CoreError::server(409, "", "Conflict"), "acked"},
      {"en", "kelmo_check_in", 1, CoreError::server(409, "OWNER_ONLY", "x"), "acked"},
      // Everything else goes through the queue's reading.
      {"en", "kelmo_cover", 0, CoreError::server(404, "SOMETHING", "Not found: shift"),
       "rejected: Your offline cover was refused. Ask your manager to add it."},
      {"en", "kelmo_check_in", 0, CoreError::server(422, "ABOVE_LIMIT", "error"),
       "rejected: Your offline clock-in was refused. Ask your manager to add it."},
      {"en", "kelmo_adjust", 0, CoreError::validation("amount", "Bad request: amount must be positive"),
       "rejected: amount must be positive"},
      {"en", "kelmo_check_out", 0, CoreError::forbidden("api", "Forbidden"),
       "rejected: Your offline clock-out was refused. Ask your manager to add it."},
      {"en", "kelmo_adjust", 0, CoreError::forbidden("api", "Forbidden"), "rejected: The server refused it"},
      {"en", "kelmo_punch_for", 0, CoreError::validation("", "Bad Request"),
       "rejected: The punch you made offline for a colleague was refused."},
      {"en", "kelmo_check_in", 0, CoreError::server(429, "RATE_LIMITED", "slow down"), "paced"},
      {"en", "kelmo_check_in", 0, CoreError::offline("down"), "offline"},
      {"en", "kelmo_check_in", 0, CoreError::unauthenticated("TOKEN_EXPIRED"), "session expired"},
      {"en", "kelmo_check_in", 0, CoreError::transient("reset"), "retry"},
      // A failing service says nothing about the punch: it is tried again, never given up.
      {"en", "kelmo_punch_for", 0, CoreError::server(500, "", "Internal Server Error"), "retry"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe(kelmo::queued_refusal(c.locale, item(c.op, c.attempts), c.error)), c.want)
        << c.op << " " << c.error.to_string();
  }
}

// ---- Sending over HTTP

constexpr const char* kStamp = "v1.1800000000000.0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

class KelmoSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.post("/auth/login", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"currency_code":"EGP","tax_rate":0.14,"token":"tok-1",)"
                      R"("tax_policy":{"service_charge_rate":0.12,"service_charge_taxable":true,"tax_inclusive":false,)"
                      R"("tax_rate":0.14},"user":{"id":"3f2504e0-4f89-11d3-9a0c-0305e82c3301","is_active":true,)"
                      R"("name":"Mona","role":"org_admin","org_id":"11111111-2222-3333-4444-555555555555"}})",
                      "application/json");
    });
    server.get("/auth/permissions", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"permissions":[]})", "application/json");
    });
    server.get("/authz/me", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.post("/auth/staff/refresh", [this](const httplib::Request&, httplib::Response& res) {
      ++refreshes;
      res.status = refresh_status;
      res.set_content(refresh_status == 200 ? R"({"token":"tok-fresh","expires_at":"2099-01-01T00:00:00Z"})"
                                            : R"({"code":"DEVICE_REVOKED"})",
                      "application/json");
    });
    server.post(R"(/staff/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(m);
      if (auto it = by_path.find(req.path); it != by_path.end()) {
        res.status = it->second.first;
        res.set_content(it->second.second, "application/json");
      } else if (req.get_header_value("Authorization") == "Bearer tok-fresh" && answer_after_refresh) {
        res.status = answer_after_refresh->first;
        res.set_content(answer_after_refresh->second, "application/json");
      } else {
        res.status = status;
        res.set_content(answer, "application/json");
      }
      if (!stamp.empty()) res.set_header("x-kelmo-time", stamp);
      // No kept-alive connection, so that stopping the server is quick.
      res.set_header("Connection", "close");
    });
    server.start();
    CoreOptions options;
    options.use_secret_service = false;
    auto made = PalvoCore::create(
        PalvoConfig{server.base_url(), "prod", (dir / "palvo_dashboard.db").string(), "en", std::nullopt}, options);
    ASSERT_TRUE(made.ok()) << made.error().to_string();
    core = made.value();
    auto signed_in = core->session().sign_in("a@b.c", "pw", std::nullopt);
    ASSERT_TRUE(signed_in.ok()) << signed_in.error().to_string();
  }
  void answer_with(int s, std::string body, std::string header = "") {
    std::lock_guard lock(m);
    status = s;
    answer = std::move(body);
    stamp = std::move(header);
  }
  store::OutboxItem queued(std::string op, std::string payload) {
    store::OutboxItem it;
    it.id = "cmd-1";
    it.op_type = std::move(op);
    it.payload = std::move(payload);
    return it;
  }
  json::Value anchor() {
    auto v = core->store().kv_get("kelmo:anchor");
    EXPECT_TRUE(v.ok() && v.value().has_value());
    return v.ok() && v.value() ? parse(*v.value()) : json::Value();
  }
  static int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }

  TempDir dir;
  TestHttpServer server;
  std::shared_ptr<PalvoCore> core;
  std::mutex m;
  int status = 200;
  std::string answer;
  std::string stamp;
  std::optional<std::pair<int, std::string>> answer_after_refresh;
  std::map<std::string, std::pair<int, std::string>> by_path;
  std::atomic<int> refreshes{0};
  int refresh_status = 200;
};

TEST_F(KelmoSendTest, AnAcceptedRequestGivesItsAnswerAndLeavesTheClockAnchor) {
  // An answer that is empty but for white space (a no-break space included) is null.
  answer_with(200, " \n\xC2\xA0");
  const int64_t before = core->context().corrected_now_ms();
  auto first = core->attendance().kelmo_send(queued("kelmo_check_in", R"({"path":"/staff/me/check-in","body":{"shift":"s1"},)"
                                                         R"("queued_ms":)" + std::to_string(now_ms()) + "}"));
  ASSERT_TRUE(first.ok()) << first.error().to_string();
  EXPECT_TRUE(first->is_null());
  auto seen = server.requests_when(2).back();  // the sign-in's requests came first
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.path, "/staff/me/check-in");
  EXPECT_EQ(seen.body, R"({"shift":"s1"})");
  EXPECT_EQ(seen.header("Authorization"), "Bearer tok-1");
  // No stamp from the service: the device's own clocks.
  json::Value a = anchor();
  EXPECT_TRUE(a.find("sig")->is_null());
  EXPECT_GE(a.find("server_ms")->as_i64().value_or(0), before);
  EXPECT_LE(a.find("server_ms")->as_i64().value_or(0), core->context().corrected_now_ms());

  // A stamp that does not read is passed over as well; text that is not JSON is null.
  answer_with(200, "<html>ok</html>", "v2.12.ab");
  auto second = core->attendance().kelmo_send(queued("kelmo_check_in", R"({"path":"/staff/me/check-in","body":{}})"));
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(second->is_null());
  EXPECT_TRUE(anchor().find("sig")->is_null());

  // The service's signed time becomes the anchor, exactly as it came.
  answer_with(200, "  {\"id\":\"p-9\"}\n", kStamp);
  server.clear_requests();
  auto third = core->attendance().kelmo_send(queued("kelmo_check_out", R"({"path":"/staff/me/check-out","queued_ms":"5",)"
                                                          R"("offline":{"at":"2026-03-01T07:00:00Z"}})"));
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(json::write(*third), R"({"id":"p-9"})");
  EXPECT_EQ(server.requests_when(1).at(0).body, R"({"offline":{"at":"2026-03-01T07:00:00Z"}})");
  a = anchor();
  EXPECT_EQ(a.find("sig")->text(), kStamp);
  EXPECT_EQ(a.find("server_ms")->as_i64(), 1800000000000);
  EXPECT_EQ(json::write(a).substr(0, 13), R"({"server_ms":)");

  // A payload that does not read is never sent.
  server.clear_requests();
  auto junk = core->attendance().kelmo_send(queued("kelmo_check_in", "{oops"));
  ASSERT_FALSE(junk.ok());
  EXPECT_EQ(junk.error().field(), "payload");
  EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(KelmoSendTest, RefusalsComeBackAsOneSentence) {
  struct Case {
    const char* path;
    int status;
    const char* body;
    CoreError want;
  } cases[] = {
      {"/staff/me/check-out", 409,
       R"({"code":"OUTSIDE_FENCE","vars":{"distance_m":120,"radius_m":50},"error":"Too far"})",
       CoreError::server(409, "OUTSIDE_FENCE", "You're 120 m from the branch. Clock out within 50 m.")},
      {"/staff/me/check-in", 409, R"({"code":"NOT_ROSTERED","error":"Conflict: not rostered"})",
       CoreError::server(409, "NOT_ROSTERED", "They aren't on that shift that day any more.")},
      {"/staff/attendance/punch", 400, R"({"code":"REASON_REQUIRED","error":"reason"})",
       CoreError::server(400, "REASON_REQUIRED", "Say why you're punching for them.")},
      {"/staff/me/check-in", 409, R"({"code":"PUNCH_TOO_OLD","vars":{"max_days":3}})",
       CoreError::server(409, "PUNCH_TOO_OLD", "That punch is more than 3 days old. Ask your manager to add it.")},
      {"/staff/me/check-in", 403, R"({"code":"PRIVACY_NOT_ACCEPTED","error":"privacy"})",
       CoreError::forbidden("PRIVACY_NOT_ACCEPTED", "Accept the location notice first, then try again.")},
  };
  for (const auto& c : cases) {
    answer_with(c.status, c.body);
    auto r = core->attendance().kelmo_srv("POST", c.path, json::Value::object());
    ASSERT_FALSE(r.ok()) << c.body;
    EXPECT_EQ(r.error(), c.want) << c.body << " gave " << r.error().to_string();
  }
  EXPECT_EQ(core->attendance().kelmo_srv("PO ST", "/staff/me/check-in", std::nullopt).error(), CoreError::internal("method"));
}

TEST_F(KelmoSendTest, AnExpiredStaffTokenIsRenewedOnceAndTheRequestSentAgain) {
  // Not a staff session: an expired-token answer is returned as it is.
  answer_with(401, R"({"code":"TOKEN_EXPIRED"})");
  auto plain = core->api().send_json_raw("POST", "/staff/me/check-in", json::Value::object());
  ASSERT_TRUE(std::holds_alternative<http::CallFailure>(plain));
  EXPECT_EQ(std::get<http::CallFailure>(plain).error, CoreError::unauthenticated("TOKEN_EXPIRED"));
  EXPECT_EQ(refreshes.load(), 0);

  ASSERT_TRUE(core->api().set_staff_device("cred").ok());
  core->api().set_staff_expiry("2099-01-01T00:00:00Z");
  answer_after_refresh = std::pair{200, R"({"ok":true})"};
  auto renewed = core->attendance().kelmo_srv("POST", "/staff/me/check-in", json::Value::object());
  ASSERT_TRUE(renewed.ok()) << renewed.error().to_string();
  EXPECT_EQ(refreshes.load(), 1);
  EXPECT_EQ(core->api().bearer(), "tok-fresh");
  // The renewed token is kept for the next start.
  EXPECT_EQ(core->store().kv_get("staff:token_expires_at").value(), "2099-01-01T00:00:00+00:00");

  // Due before sending: renewed first. A renewal the service refuses ends it unsent.
  core->api().set_staff_expiry("2000-01-01T00:00:00Z");
  refresh_status = 401;
  server.clear_requests();
  auto stopped = core->attendance().kelmo_srv("POST", "/staff/me/check-in", json::Value::object());
  ASSERT_FALSE(stopped.ok());
  EXPECT_TRUE(stopped.error().is_unauthenticated());
  EXPECT_EQ(refreshes.load(), 2);
  for (const auto& r : server.requests()) EXPECT_NE(r.path, "/staff/me/check-in");
}

TEST_F(KelmoSendTest, AnUnreachableServiceIsOfflineAndLeavesTheAnchorAlone) {
  answer_with(200, "{}", kStamp);
  ASSERT_TRUE(core->attendance().kelmo_send(queued("kelmo_check_in", R"({"path":"/staff/me/check-in"})")).ok());
  const std::string kept = json::write(anchor());
  server.stop();
  auto r = core->attendance().kelmo_send(queued("kelmo_check_in", R"({"path":"/staff/me/check-in"})"));
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().is_offline()) << r.error().to_string();
  EXPECT_EQ(json::write(anchor()), kept);
  // The queue keeps it for a later drain.
  EXPECT_EQ(describe(core->attendance().kelmo_refusal(item("kelmo_check_in"), r.error())), "offline");
}

TEST_F(KelmoSendTest, OfflineQueuedPunchesDrainThroughTheQueue) {
  auto add = [&](const std::string& id, const std::string& op, int64_t attempts) {
    store::NewOutboxOp op_row;
    op_row.id = id;
    op_row.op_type = op;
    op_row.idempotency_key = id;
    op_row.payload = R"({"path":"/staff/me/)" + id + R"(","body":{},"queued_ms":0})";
    op_row.event_at = "2026-03-01T07:00:00Z";
    auto seq = core->store().enqueue(op_row);
    EXPECT_TRUE(seq.ok());
    if (attempts > 0) {
      EXPECT_TRUE(core->store().with_conn([&](store::Connection& c) {
        return c.exec("UPDATE outbox SET attempts=" + std::to_string(attempts) + " WHERE id='" + id + "'");
      }));
    }
    return seq.ok() ? *seq : 0;
  };
  auto row = [&](const std::string& id) {
    auto rows = core->store().with_conn([&](store::Connection& c) -> Result<std::vector<store::OutboxItem>> {
      auto st = c.prepare("SELECT " + std::string(store::kOutboxColumns) + " FROM outbox WHERE id=?1");
      if (!st) return st.error();
      st->bind(1, id);
      std::vector<store::OutboxItem> out;
      while (*st->step()) out.push_back(*store::map_item(*st));
      return out;
    });
    return rows && !rows->empty() ? rows->front() : store::OutboxItem{};
  };
  {
    std::lock_guard lock(m);
    by_path["/staff/me/in-twice"] = {409, R"({"code":"ALREADY_CHECKED_IN","error":"Conflict: already in"})"};
    by_path["/staff/me/out-refused"] = {409, R"({"code":"SHIFT_NOT_FOUND","error":"Conflict"})"};
    by_path["/staff/me/in-fenced"] = {409, R"({"code":"OUTSIDE_FENCE","vars":{"distance_m":300,"radius_m":50}})"};
  }
  add("in-twice", "kelmo_check_in", 0);
  add("out-refused", "kelmo_check_in", 0);
  add("in-fenced", "kelmo_check_in", 0);
  ASSERT_TRUE(core->sync().drain().ok());
  EXPECT_EQ(row("in-twice").status, "acked");
  EXPECT_EQ(row("out-refused").status, "dead");
  // The refusal's own sentence, worded for the person on the way.
  EXPECT_EQ(row("out-refused").last_error, "That shift isn't there any more. The list is up to date now.");
  EXPECT_EQ(row("in-fenced").status, "dead");
  EXPECT_EQ(row("in-fenced").last_error, "You're 300 m from the branch. Clock in within 50 m.");
}

}  // namespace
}  // namespace palvo
