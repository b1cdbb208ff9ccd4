/*
 * Checks the session from the native core up to the notifier: how core errors become ApiException,
 * how user records are read from JSON, how the gateway restores and signs in, and how the notifier
 * starts and ends a session. The gateway tests run on a fake core that logs its calls and a
 * transport answered by hand. The notifier tests use the harness, whose gateway and cache can be
 * told to fail or to hold answers back. Several tests call signed_in() first, because the session
 * has to be up before they change how the gateway behaves.
 */
#include "harness.h"

#include "palvo/testing/app/service_records.h"

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

using testing::Harness;
using testing::user;

// A core whose snapshots are set by the test and whose calls are kept as text in log, in call
// order, so that a test can check both what was asked and when. Signing in always fails, which
// exercises the error path.
class FakeCoreSession final : public port::CoreSession {
 public:
  std::optional<port::SessionSnapshot> cached, current;
  std::vector<std::string> log;
  Future<port::SessionSnapshot> dashboard_sign_in(const std::string&, const std::string&,
                                                  const std::optional<std::string>& org) override {
    // Only the presence of an organisation is logged, not its value.
    log.push_back(org ? "sign_in with org" : "sign_in");
    return Future<port::SessionSnapshot>::failed_with(port::PalvoError::unauthenticated("bad credentials"));
  }
  std::optional<port::SessionSnapshot> restore_session_cached() override { return cached; }
  std::optional<port::SessionSnapshot> current_session() override { return current; }
  Future<Done> logout(bool wipe) override {
    log.push_back(wipe ? "logout wipe" : "logout keep");
    return Future<Done>::ready(Done{});
  }
  void set_active_scope(const std::optional<std::string>& org, const std::optional<std::string>& branch) override {
    log.push_back("scope " + org.value_or("-") + " " + branch.value_or("-"));
  }
  void set_locale(const std::string& l) override { log.push_back("locale " + l); }
  // The angle brackets mark text that went through translation, so a test can tell "<err.generic>"
  // from words carried by the error itself.
  std::string tr(const std::string& key) override { return "<" + key + ">"; }
};

TEST(SessionErrors, PalvoErrorsMapToStatusCodeAndWords) {
  FakeCoreSession core;
  // Status 0 stands for errors without an HTTP status. A blank detail (" " or "") is replaced by a
  // general text, and an empty server code becomes no code at all. A validation error puts its
  // field before the detail with underscores as spaces: "branch_id" gives "branch id not a valid
  // uuid", while an empty field adds nothing.
  struct Case {
    port::PalvoError error;
    int status;
    std::optional<std::string> code;
    std::string message;
  } cases[] = {
      {port::PalvoError::offline("x"), 0, std::nullopt, "<err.offline_no_setup>"},
      {port::PalvoError::unauthenticated("Invalid credentials"), 401, std::nullopt, "Invalid credentials"},
      {port::PalvoError::unauthenticated(" "), 401, std::nullopt, "<err.generic>"},
      {port::PalvoError::forbidden("orders", "void"), 403, std::nullopt, "<err.not_allowed>"},
      {port::PalvoError::validation("branch_id", "not a valid uuid"), 422, "validation", "branch id not a valid uuid"},
      {port::PalvoError::validation("", "is required"), 422, "validation", "is required"},
      {port::PalvoError::server(500, "", "boom"), 500, std::nullopt, "boom"},
      {port::PalvoError::server(409, "CONFLICT", ""), 409, "CONFLICT", "<err.generic>"},
      {port::PalvoError::transient("timeout"), 0, std::nullopt, "<err.network>"},
      {port::PalvoError::internal("db"), 0, std::nullopt, "db"},
  };
  for (const auto& c : cases) {
    // The error is wrapped in an exception_ptr because that is how a failed future carries it.
    auto e = api_exception_of_core(core, std::make_exception_ptr(c.error));
    EXPECT_EQ(e.status(), c.status) << c.error.to_string();
    EXPECT_EQ(e.code(), c.code) << c.error.to_string();
    EXPECT_EQ(e.message(), c.message) << c.error.to_string();
    EXPECT_FALSE(e.details());
  }
  EXPECT_EQ(port::PalvoError::server(500, "X", "").to_string(), "PalvoError.server(status: 500, code: X, detail: )");
}

TEST(SessionRecords, UsersReadLeniently) {
  auto parse = [](const char* t) { return palvo::json::parse(t).value(); };
  // Kept in named variables because from_json takes a pointer, which must not outlive the parsed
  // value.
  const Json absent = parse(R"({"name":"A"})"), inactive = parse(R"({"id":7,"is_active":false})");
  // A missing is_active counts as active, so only an explicit false switches a user off. A missing
  // id becomes the text "null", and the number 7 becomes "7".
  EXPECT_TRUE(SessionUser::from_json(&absent).active);
  EXPECT_EQ(SessionUser::from_json(&absent).id, "null");
  EXPECT_FALSE(SessionUser::from_json(&inactive).active);
  EXPECT_EQ(SessionUser::from_json(&inactive).id, "7");
  // Written back, a missing name or role is an empty string while the optional fields are null,
  // and the id stays a string.
  EXPECT_EQ(
      palvo::json::write(SessionUser::from_json(&inactive).to_json()),
      R"({"id":"7","name":"","role":"","email":null,"phone":null,"org_id":null,"branch_id":null,"is_active":false})");
  // An array where an object is expected is not an error: the record falls back to its defaults.
  const Json not_a_map = parse("[1]");
  EXPECT_EQ(SessionInfo::from_json(&not_a_map).currency_code, "EGP");
}

TEST(CoreSessionGateway, RestoreWaitsForMeAtMostFiveSecondsAndSignInMapsErrors) {
  ManualClock clock;
  auto core = std::make_shared<FakeCoreSession>();
  auto transport = std::make_shared<testing::ScriptedTransport>();
  CoreSessionGateway gw(core, transport, clock);
  // The core already knows a session, so restore has something to fall back on when /auth/me is
  // slow.
  core->current = port::SessionSnapshot{"u1", "Mona", "teller", "o1", "b1", "EGP"};
  auto restored = gw.restore();
  ASSERT_EQ(transport->sent.size(), 1u);
  EXPECT_EQ(transport->sent[0].path, "/auth/me");
  EXPECT_FALSE(restored.is_ready());
  // The wait ends at 5000 ms with the core's own snapshot. That snapshot has no email, which shows
  // that the result did not come from the service.
  clock.advance(5000);
  ASSERT_TRUE(restored.has_value());
  EXPECT_EQ(restored.get()->user.name, "Mona");
  EXPECT_FALSE(restored.get()->user.email);
  transport->pending[0].complete(
      ApiResponse{200,
                  {},
                  testing::full_record<api::MeResponse>(
                      R"({"currency_code":"USD","user":{"id":"u1","name":"M","role":"teller"}})")});
  EXPECT_EQ(restored.get()->currency_code, "EGP");  // the late answer changes nothing

  // Scripted before the second restore, so the answer is there in time and its email and currency
  // win over the snapshot.
  transport->answer(200,
                    testing::full_record<api::MeResponse>(
                        R"({"currency_code":"USD","user":{"id":"u1","name":"Mona S","role":"teller","email":"m@x"}})"));
  auto fresh = gw.restore();
  EXPECT_EQ(fresh.get()->user.email, "m@x");
  EXPECT_EQ(fresh.get()->currency_code, "USD");

  auto refused = gw.sign_in("a@x", "pw");
  EXPECT_EQ(as_api_exception(refused.error())->status(), 401);
  // The first entry being the sign-in also shows that neither restore logged a call on the core.
  // No organisation was passed, hence the plain "sign_in".
  EXPECT_EQ(core->log.front(), "sign_in");
  // Signing out through the gateway calls logout(false), which the fake logs as "logout keep".
  gw.sign_out();
  EXPECT_EQ(core->log.back(), "logout keep");
}

TEST(SessionNotifier, RestoreClaimsTheCacheAndSignOutClearsOnlyTheScopePreferences) {
  Harness h(user("u1"));
  // One key group goes and the rest stays: scope choices belong to the session, whereas the stored
  // permissions of u0 and the language outlive it.
  h.prefs->values = {
      {"palvo.scope.org", "{}"}, {"palvo.scope.branch", "{}"}, {"palvo.authz.u0", "{}"}, {"palvo.lang", "ar"}};
  ASSERT_TRUE(h.signed_in());
  EXPECT_EQ(h.cache->claimed, "u1");
  auto done = h.c.notifier(sessionProvider).sign_out();
  EXPECT_TRUE(done.has_value());
  EXPECT_FALSE(h.signed_in());
  EXPECT_EQ(h.prefs->values.count("palvo.scope.org"), 0u);
  EXPECT_EQ(h.prefs->values.count("palvo.authz.u0"), 1u);
  EXPECT_EQ(h.prefs->values.count("palvo.lang"), 1u);
  EXPECT_EQ(h.cache->log.back(), "wipe");
  EXPECT_EQ(h.c.notifier(sessionProvider).last_sign_out_reason(), SignOutReason::requested);
}

// The native step must succeed before anything local is cleared. If it fails, the session and its
// scope preferences both stay, so the user can simply try again.
TEST(SessionNotifier, ARequestedSignOutWhoseNativeStepFailsStaysSignedIn) {
  Harness h(user("u1"));
  h.prefs->values = {{"palvo.scope.org", "{}"}};
  // Called for its effect: the session must be restored before the gateway is set to fail.
  h.signed_in();
  h.gateway->fail_sign_out = true;
  auto done = h.c.notifier(sessionProvider).sign_out();
  EXPECT_TRUE(done.has_error());
  EXPECT_TRUE(h.signed_in());
  EXPECT_EQ(h.prefs->values.count("palvo.scope.org"), 1u);
}

// With the reason unauthorized the local session ends whatever the native steps do, since the
// service no longer accepts it. The cache wipe is still attempted after the gateway has failed.
TEST(SessionNotifier, ASessionRefusedWith401EndsLocallyEvenWhenNativeStepsFail) {
  Harness h(user("u1"));
  h.prefs->values = {{"palvo.scope.org", "{}"}};
  h.signed_in();
  h.gateway->fail_sign_out = true;
  h.cache->fail_wipe = true;
  auto done = h.c.notifier(sessionProvider).sign_out(SignOutReason::unauthorized);
  EXPECT_FALSE(h.signed_in());
  EXPECT_EQ(h.prefs->values.count("palvo.scope.org"), 0u);
  EXPECT_EQ(h.cache->log.back(), "wipe");
  ASSERT_TRUE(done.has_error());  // and the failure is still reported
  // Both steps fail here, and the gateway's failure is the one reported.
  EXPECT_EQ(failure_text(done.error()), "ApiException(0): native sign-out failed");
}

// A sign-in still on its way when another person signs in does not put its
// session over theirs when it lands, whichever comes back first.
TEST(SessionNotifier, ASignInOvertakenByAnotherNeverStandsOverIt) {
  for (const bool first_lands_last : {true, false}) {
    Harness h;
    ASSERT_FALSE(h.signed_in());
    // Sign-ins now wait in held in the order they were made, so land(0) answers "a" and land(1)
    // answers "b".
    h.gateway->hold_sign_ins = true;
    auto first = h.c.notifier(sessionProvider).sign_in("a", "pw");
    auto second = h.c.notifier(sessionProvider).sign_in("b", "pw");
    ASSERT_EQ(h.gateway->held.size(), 2u);
    if (first_lands_last) {
      h.gateway->land(1);
      h.gateway->land(0);
    } else {
      h.gateway->land(0);
      h.gateway->land(1);
    }
    // The overtaken sign-in fails for its caller even when it lands first, while no other session
    // stands yet.
    EXPECT_TRUE(first.has_error()) << first_lands_last;
    ASSERT_TRUE(second.has_value()) << first_lands_last;
    // The session and the cache owner must agree; a late claim for "a" would leave the cache with
    // the wrong person.
    EXPECT_EQ(h.c.read(currentSessionProvider)->user.id, "u-b") << first_lands_last;
    EXPECT_EQ(h.cache->claimed, "u-b") << first_lands_last;
  }
}

TEST(SessionNotifier, SigningInAsAnotherUserClaimsTheCacheForThem) {
  Harness h(user("a"));
  h.signed_in();
  // There is no sign-out in between, so the claim has to move from the restored user to u-b as
  // part of the sign-in itself.
  h.c.notifier(sessionProvider).sign_in("b", "pw");
  EXPECT_EQ(h.cache->claimed, "u-b");
  EXPECT_EQ(h.c.read(currentSessionProvider)->user.id, "u-b");
}

}  // namespace
}  // namespace palvo::app
