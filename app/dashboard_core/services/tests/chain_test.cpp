#include "harness.h"
#include "palvo/app/services/write_keys.h"

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

using testing::Harness;
using testing::offline_error;
using testing::user;

TEST(SessionGuard, A401OutsideLoginAndPublicPathsEndsTheSessionOnce) {
  struct Case {
    const char* path;
    bool ends;
  } cases[] = {{"/orders", true}, {"/auth/login", false}, {"/auth/login/pin", false}, {"/public/orgs/brand", false}};
  for (const auto& c : cases) {
    Harness h(user("u1"));
    ASSERT_TRUE(h.signed_in());
    h.core->refuse(ApiException(401, std::nullopt, "expired"));
    auto answer = h.get(c.path);
    ASSERT_TRUE(answer.has_error());
    EXPECT_EQ(as_api_exception(answer.error())->status(), 401) << c.path;  // the caller still gets the 401
    // In the program's words for an ended session, not the service's own.
    EXPECT_EQ(as_api_exception(answer.error())->message(), c.ends ? "Your session ended — sign in again." : "expired")
        << c.path;
    EXPECT_EQ(h.gateway->sign_outs, c.ends ? 1 : 0) << c.path;
    EXPECT_EQ(h.signed_in(), !c.ends) << c.path;
  }
}

TEST(SessionGuard, ABurstOf401sSignsOutOnceAndANewSessionCanEndAgain) {
  Harness h(user("u1"));
  for (int i = 0; i < 3; ++i) h.get("/orders");
  ASSERT_EQ(h.core->pending.size(), 3u);
  for (auto& p : h.core->pending) p.fail(std::make_exception_ptr(ApiException(401, std::nullopt, "expired")));
  EXPECT_EQ(h.gateway->sign_outs, 1);
  EXPECT_EQ(h.c.notifier(sessionProvider).last_sign_out_reason(), SignOutReason::unauthorized);
  h.c.notifier(sessionProvider).sign_in("b@x", "pw");
  h.core->refuse(ApiException(401, std::nullopt, "expired"));
  h.get("/orders");
  EXPECT_EQ(h.gateway->sign_outs, 2);
}

bool session_ended(const Future<ApiResponse>& answer) {
  if (!answer.has_error()) return false;
  try {
    std::rethrow_exception(answer.error());
  } catch (const SessionEndedError&) {
    return true;
  } catch (...) {
    return false;
  }
}

// The last person's reads, answered once they have signed out (before the
// next person signs in, or after), reach nobody: not the caller, not the
// saved answers; their late refusal does not end the next session; the
// public pages' reads and the next person's own answer as ever.
TEST(SessionBoundTransport, AnswersOfAnEndedSessionReachNobody) {
  for (const bool next_signed_in : {false, true}) {
    SCOPED_TRACE(next_signed_in ? "answered once the next person signed in" : "answered before anyone signed in again");
    Harness h(user("a"));
    ASSERT_TRUE(h.signed_in());
    auto read = h.get("/orders");
    auto refused = h.get("/tills");
    auto brand = h.get("/public/orgs/brand");
    std::optional<std::string> heard;
    auto events = h.transport()->stream(ApiRequest{"GET", "/events", {}, std::nullopt, {}, {}});
    auto sub = events.listen([&](const std::string& e) { heard = e; });
    ASSERT_EQ(h.core->pending.size(), 3u);
    ASSERT_TRUE(h.c.notifier(sessionProvider).sign_out().has_value());
    ASSERT_FALSE(h.signed_in());
    if (next_signed_in) {
      h.c.notifier(sessionProvider).sign_in("b", "pw");
      ASSERT_EQ(h.c.read(currentSessionProvider)->user.id, "u-b");
    }
    h.cache->log.clear();

    h.core->pending[0].complete(ApiResponse{200, {}, R"({"of":"a"})"});
    h.core->pending[1].fail(std::make_exception_ptr(ApiException(401, std::nullopt, "sign in first")));
    h.core->pending[2].complete(ApiResponse{200, {}, R"({"name":"Nile"})"});
    h.core->streams[0].add(R"({"of":"a"})");
    EXPECT_TRUE(session_ended(read));
    EXPECT_TRUE(session_ended(refused));
    EXPECT_EQ(heard, std::nullopt);
    // Nothing of the last person's is saved (the public page's words are no one's).
    EXPECT_EQ(h.cache->log, std::vector<std::string>{"save /public/orgs/brand"});
    EXPECT_EQ(h.gateway->sign_outs, 1);
    ASSERT_TRUE(brand.has_value());
    EXPECT_EQ(brand.get().body, R"({"name":"Nile"})");
    // Never asked again: that would ask it of the next person's session.
    EXPECT_EQ(web_retry(0, read.error()), std::nullopt);

    if (!next_signed_in) {
      h.c.notifier(sessionProvider).sign_in("b", "pw");
      ASSERT_EQ(h.c.read(currentSessionProvider)->user.id, "u-b");
    }
    EXPECT_EQ(h.c.read(currentSessionProvider)->user.id, "u-b");
    h.core->answer(200, R"({"of":"b"})");
    auto mine = h.get("/orders");
    ASSERT_TRUE(mine.has_value());
    EXPECT_EQ(mine.get().body, R"({"of":"b"})");
  }
}

TEST(SessionGuard, StreamErrorsEndTheSessionAndStillReachTheListener) {
  Harness h(user("u1"));
  auto s = h.transport()->stream(ApiRequest{"POST", "/ai/chat/stream", {}, std::nullopt, {}, {}});
  int errors = 0;
  auto sub = s.listen([](const std::string&) {}, [&](std::exception_ptr) { ++errors; });
  h.core->streams[0].add_error(std::make_exception_ptr(ApiException(401, std::nullopt, "expired")));
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(h.signed_in());
}

TEST(OfflineTransport, SavedAnswersStandInWhileOfflineAndTheOldestTimeIsShown) {
  Harness h(user("u1"));
  h.c.read(sessionProvider);
  const int64_t t9 = h.clock.now_ms();
  h.core->answer(200, R"({"n":1})");
  h.get("/orders");
  h.clock.advance(3'600'000);
  h.core->answer(204, "");
  h.get("/tills");
  h.core->answer(500, "{}");
  h.get("/floor");  // not 2xx: not saved
  EXPECT_EQ(h.cache->rows.size(), 2u);

  h.core->refuse(offline_error());
  h.core->refuse(offline_error());
  h.core->refuse(offline_error());
  auto tills = h.get("/tills");
  auto orders = h.get("/orders");
  auto floor = h.get("/floor");
  EXPECT_EQ(tills.get().status, 200);
  EXPECT_EQ(*tills.get().headers.find("content-type"), "application/json");
  EXPECT_EQ(orders.get().body, R"({"n":1})");
  EXPECT_EQ(as_api_exception(floor.error())->status(), 0);  // nothing saved: the offline error
  EXPECT_EQ(h.c.read(offlineProvider).shown_saved_at_ms, t9);

  // The first answer from the service ends the offline spell and refreshes once.
  int refreshes = 0;
  auto sub = h.c.read(realtimeBusProvider)->invalidations().listen([&](const std::vector<std::string>& p) {
    if (p == std::vector<std::string>{"/"}) ++refreshes;
  });
  h.core->refuse(ApiException(404, "NOT_FOUND", "gone", palvo::json::parse(R"({"error":"gone"})").value()));
  h.get("/orders/9");
  h.core->answer(200);
  h.get("/orders");
  EXPECT_FALSE(h.c.read(offlineProvider).shown_saved_at_ms);
  EXPECT_EQ(h.c.read(offlineProvider).reconnects, 1);
  EXPECT_EQ(refreshes, 1);
  sub.cancel();
}

// A read that failed for the network with nothing saved: the offline state
// says so (the banner then claims no saved data), the service is looked for
// again by itself, soon and then less often, and once it answers everything
// is read again, once, with nobody pressing Retry; online, it is not looked
// for any more. A read that fails again soon after (however often it is
// read) does not bring the looks back to every second.
TEST(OfflineTransport, AReadFailedWithNothingSavedIsReadAgainOnceTheServiceAnswers) {
  Harness h(user("u1"));
  h.c.read(sessionProvider);
  h.core->refuse(offline_error());
  auto orders = h.get("/orders");
  ASSERT_TRUE(orders.has_error());
  EXPECT_TRUE(h.c.read(offlineProvider).failed_unsaved);
  EXPECT_FALSE(h.c.read(offlineProvider).shown_saved_at_ms);
  int refreshes = 0;
  auto sub = h.c.read(realtimeBusProvider)->invalidations().listen([&](const std::vector<std::string>& p) {
    if (p == std::vector<std::string>{"/"}) ++refreshes;
  });
  const auto looks = [&] {
    return std::count_if(h.core->sent.begin(), h.core->sent.end(), [](const ApiRequest& r) { return r.path == "/health"; });
  };
  struct Step {
    bool fails_read;  // a read fails for the network first
    int64_t after_ms;
    bool answers;  // the service answers by then
    long looks;    // looks made so far
    bool away;     // still not reached
  };
  const Step steps[] = {
      {false, 999, false, 0, true},   {false, 1, false, 1, true},  // a second after the failure
      {false, 1999, false, 1, true},  {false, 1, false, 2, true},  // then two seconds later
      {false, 4000, true, 3, false},                               // back: read again
      {false, 30000, false, 3, false},                             // online: no looks
      {true, 7999, true, 3, true},    {false, 1, true, 4, false},  // failed again soon: eight seconds on
  };
  for (const Step& step : steps) {
    if (step.fails_read) {
      h.core->refuse(offline_error());
      ASSERT_TRUE(h.get("/orders").has_error());
    }
    h.core->routes.erase("/health");
    if (step.answers) h.core->answer_on("/health", 200, R"({"status":"ok"})");
    else h.core->refuse_on("/health", offline_error());
    h.clock.advance(step.after_ms);
    EXPECT_EQ(looks(), step.looks) << "after " << step.after_ms << " ms";
    EXPECT_EQ(h.c.read(offlineProvider).away(), step.away) << "after " << step.after_ms << " ms";
  }
  EXPECT_EQ(h.c.read(offlineProvider).reconnects, 2);
  EXPECT_EQ(refreshes, 2);
  sub.cancel();
}

TEST(OfflineTransport, A403IsOfflineOnlyWithoutTheServicesEnvelope) {
  const auto envelope = palvo::json::parse(R"({"error":"forbidden"})").value();
  EXPECT_FALSE(is_offline_error(std::make_exception_ptr(ApiException(403, std::nullopt, "no", envelope))));
  EXPECT_TRUE(is_offline_error(std::make_exception_ptr(ApiException(403, std::nullopt, "blocked"))));
  EXPECT_TRUE(is_offline_error(std::make_exception_ptr(ApiException(0, std::nullopt, "offline"))));
  EXPECT_FALSE(is_offline_error(std::make_exception_ptr(std::runtime_error("bridge fault"))));
}

TEST(OfflineTransport, WritesOfflineFailWithTheCantSaveWordsAndEmptyTheRecentMemory) {
  Harness h(user("u1"));
  h.cache->recent_body = R"({"cached":true})";
  EXPECT_EQ(h.get("/reports/x").get().body, R"({"cached":true})");  // answered from recent memory
  EXPECT_TRUE(h.core->sent.empty());
  h.core->refuse(offline_error());
  auto write = h.post("/orders");
  const auto* e = as_api_exception(write.error());
  EXPECT_EQ(e->status(), 0);
  EXPECT_EQ(e->code(), "offline");
  EXPECT_EQ(e->message(), "You're offline, so this can't be saved.");
  h.core->answer(200, "{}");
  h.get("/reports/x");
  EXPECT_EQ(h.core->sent.size(), 2u);  // the write emptied the recent memory
}

// A write that went out and whose answer never came is not said to be
// offline: it may have been carried out. Sent again, the same write carries
// the same request key, so the service can answer it without doing it twice;
// once answered, the next write is another one with a key of its own.
TEST(OfflineTransport, AWriteWhoseAnswerNeverCameIsUnconfirmedAndGoesAgainUnderItsKey) {
  Harness h(user("u1"));
  const auto key_of = [](const ApiRequest& r) {
    const std::string* k = r.headers.find(kIdempotencyHeader);
    return k ? *k : std::string();
  };
  struct Case {
    const char* what;
    ApiException from_core;
    std::optional<std::string> code;
    const char* message;
    bool same_key_next;
  };
  const Case cases[] = {
      {"sent, no answer", ApiException(0, std::string(kNoAnswerCode), "Network error"), kUnconfirmedWriteCode,
       "We couldn't confirm this was saved: the connection was lost before the answer came. Check the list before "
       "saving again, or save again: it won't be saved twice.",
       true},
      {"not sent", offline_error(), std::string("offline"), "You're offline, so this can't be saved.", false},
      {"refused", ApiException(409, std::string("TAKEN"), "Taken"), std::string("TAKEN"), "Taken", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.core->sent.clear();
    h.core->refuse(c.from_core);
    auto write = h.post("/orders");
    const auto* e = as_api_exception(write.error());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code(), c.code);
    EXPECT_EQ(e->message(), c.message);
    h.core->answer(201, "{}");
    EXPECT_TRUE(h.post("/orders").has_value());
    h.core->answer(201, "{}");
    EXPECT_TRUE(h.post("/orders").has_value());
    ASSERT_EQ(h.core->sent.size(), 3u);
    const std::string first = key_of(h.core->sent[0]), again = key_of(h.core->sent[1]), next = key_of(h.core->sent[2]);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(again == first, c.same_key_next);
    EXPECT_NE(next, again) << "an answered write is done with its key";
  }
  // Another body is another write; a read carries no key, and one that got no
  // answer is read from what was saved like any read offline.
  h.core->sent.clear();
  h.core->refuse(ApiException(0, std::string(kNoAnswerCode), "Network error"));
  h.post("/orders");
  h.core->answer(201, "{}");
  h.transport()->send(ApiRequest{"POST", "/orders", {}, json::parse(R"({"n":2})").value(), {}, {}});
  h.core->refuse(ApiException(0, std::string(kNoAnswerCode), "Network error"));
  auto read = h.get("/orders");
  ASSERT_EQ(h.core->sent.size(), 3u);
  EXPECT_NE(key_of(h.core->sent[1]), key_of(h.core->sent[0]));
  EXPECT_EQ(key_of(h.core->sent[2]), "");
  EXPECT_EQ(as_api_exception(read.error())->code(), kNoAnswerCode);
}

TEST(OfflineTransport, InvalidationsOnTheBusMakeTheNextReadGoToTheService) {
  Harness h(user("u1"));
  h.transport();
  h.cache->recent_body = "{}";
  h.c.read(realtimeBusProvider)->invalidate({"/menu"});
  h.core->answer(200, "{}");
  h.get("/reports/x");
  EXPECT_EQ(h.core->sent.size(), 1u);
}

TEST(OfflineTransport, PeoplesPersonalDataIsNeverKept) {
  Harness h(user("u1"));
  h.cache->recent_body = "[]";
  for (const char* path : {"/staff/employees", "/staff/employees/linkable", "/staff/employees/e1", "/staff/payroll/current",
                           "/staff/payroll/periods/p1/payslips", "/staff/payroll/advances", "/staff/adjustments",
                           "/staff/reports/payroll-history"}) {
    h.core->answer(200, R"([{"phone":"+201001234567","national_id":"1"}])");
    EXPECT_NE(h.get(path).get().body, "[]") << path;  // not answered from the recent memory
  }
  for (const auto& entry : h.cache->log) {
    EXPECT_NE(entry.rfind("save", 0), 0u) << entry;
    EXPECT_NE(entry.rfind("recent", 0), 0u) << entry;
  }
  EXPECT_TRUE(h.cache->rows.empty());
  EXPECT_FALSE(kept_out_of_offline_cache("/staff/employeesx"));
  EXPECT_FALSE(kept_out_of_offline_cache("/staff/departments"));
  EXPECT_FALSE(kept_out_of_offline_cache("/staff/payrollx"));
  EXPECT_FALSE(kept_out_of_offline_cache("/staff/attendance/settings"));
}

TEST(OfflineTransport, SignedOutReadsAreNeitherLookedUpNorSaved) {
  Harness h;
  h.core->answer(200, "{}");
  h.get("/public/orgs/brand");
  h.core->refuse(offline_error());
  EXPECT_TRUE(h.get("/public/orgs/brand").has_error());
  EXPECT_TRUE(h.cache->log.empty());
}

TEST(CountedReads, CountsGetsInFlightOnly) {
  Harness h(user("u1"));
  auto qc = h.c.read(queryCacheProvider);
  h.get("/a");
  h.get("/b");
  h.post("/c");
  EXPECT_EQ(qc->reads_in_flight(), 2u);
  for (auto& p : h.core->pending) p.complete(ApiResponse{200, {}, "{}"});
  EXPECT_EQ(qc->reads_in_flight(), 0u);
}

}  // namespace
}  // namespace palvo::app
