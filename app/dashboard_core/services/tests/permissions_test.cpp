/*
 * Follows a person's rights from their sources to the questions screens ask: role defaults, the
 * copy stored under palvo.authz and the user id, and the answer of /authz/me, all turned into an
 * Authz. The provider tests script the route, listen, run the clock's pending work and then read
 * the provider. The listener keeps a provider active between the steps. Further tests cover
 * refused reads, error wording, onboarding and the lifetime of permissions held per branch.
 */
#include "palvo/app/services/permissions.h"
#include "harness.h"
#include "palvo/app/services/disk_full.h"

#include <cerrno>
#include <cstring>

#include "palvo/testing/app/service_records.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace palvo::app {
namespace {

using testing::Harness;
using testing::user;

TEST(Permissions, RoleDefaultsFollowTheCapabilityCatalogue) {
  struct Case {
    const char* role;
    // The counts are exact, so a capability added to or taken from a role's defaults has to be
    // changed here as well.
    size_t count;
    bool owner;
  } cases[] = {{"org_admin", 156, true}, {"branch_manager", 102, false}, {"teller", 42, false},
               {"waiter", 20, false},    {"kitchen", 4, false},          {"auditor", 0, false}};
  for (const auto& c : cases) {
    auto d = defaults_for(c.role, "u1");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->capabilities.size(), c.count) << c.role;
    EXPECT_EQ(d->owner, c.owner) << c.role;
    EXPECT_EQ(d->role_kinds, std::vector<std::string>{c.role});
  }
  // An empty role has no record at all, whereas auditor above gets a record with no capabilities.
  EXPECT_FALSE(defaults_for("", "u1"));
  auto admin = Authz::from(defaults_for("org_admin", "u1"));
  // Being the owner of an organisation does not reach platform capabilities.
  EXPECT_FALSE(admin.can("platform.orgs.create"));
  EXPECT_TRUE(admin.can("org.settings.read"));
  auto kitchen = defaults_for("kitchen", "u1");
  EXPECT_EQ(kitchen->capabilities,
            (std::vector<std::string>{"kitchen.stations.read", "kitchen.display.read", "kitchen.bump", "pos.sign_in"}));
}

TEST(Permissions, PlatformUsersPassEveryTestAndEverywhereFallsBackToCan) {
  auto platform = Authz::platform_permissions();
  EXPECT_TRUE(platform.can("anything.at.all"));
  EXPECT_TRUE(platform.can_everywhere("orders.read"));
  EXPECT_TRUE(platform.can_any({"x"}));
  // Someone who passes every test has nothing to ask a manager for and no limits to apply.
  EXPECT_FALSE(platform.can_ask());
  EXPECT_FALSE(platform.limits_of());

  MyAuthz r;
  r.capabilities = {"orders.read", "hr.staff.read"};
  // Without an everywhere list, can_everywhere answers as can does.
  auto no_list = Authz::from(r);
  EXPECT_TRUE(no_list.can_everywhere("orders.read"));
  // Once the list is present it alone decides: orders.read is still a capability but is no longer
  // held everywhere.
  r.everywhere = std::vector<std::string>{"hr.staff.read"};
  r.ask_manager = {"hr.deductions.create"};
  auto with_list = Authz::from(r);
  EXPECT_FALSE(with_list.can_everywhere("orders.read"));
  EXPECT_TRUE(with_list.can_everywhere("hr.staff.read"));
  EXPECT_TRUE(with_list.can_ask());
  EXPECT_FALSE(Authz::none().loaded());
}

TEST(Permissions, ReloadWhenBackOnlineOnlyInAContainerWiredForIt) {
  // The reload is wired by the registration call, per container: a container
  // that was not wired has no hook at all (nothing registers behind boot's back).
  ManualClock clock;
  Container bare(clock, web_retry);
  EXPECT_TRUE(bare.read(backOnlineHooksProvider)->hooks.empty());

  Harness h(user("w1", "waiter"));
  // The one hook comes from register_permissions in the Harness constructor.
  ASSERT_EQ(h.c.read(backOnlineHooksProvider)->hooks.size(), 1u);
  auto sub = h.c.listen(authzProvider, [](const Authz&) {});
  // Scripted before the pending work runs, because that is when the first read goes out.
  h.core->answer_on("/authz/me", 200, testing::full_record<api::MyAuthz>(R"({"capabilities":["orders.read"],"role_kinds":["waiter"],"user_id":"w1"})"));
  h.clock.run_pending();
  ASSERT_TRUE(h.c.read(authzProvider).can("orders.read"));
  // Counts on each call, so the same helper serves before and after the reload.
  const auto asked = [&] {
    return std::count_if(h.core->sent.begin(), h.core->sent.end(),
                         [](const ApiRequest& r) { return r.path == "/authz/me"; });
  };
  const auto before = asked();
  h.core->answer_on("/authz/me", 200,
                    testing::full_record<api::MyAuthz>(R"({"capabilities":["orders.read","orders.void"],"role_kinds":["waiter"],"user_id":"w1"})"));
  // Calls the hooks by hand with the container, standing in for the moment the connection returns.
  for (const auto& hook : h.c.read(backOnlineHooksProvider)->hooks) hook(h.c);
  h.clock.run_pending();
  // Exactly one more request: the hook must reload, and must not ask twice.
  EXPECT_EQ(asked(), before + 1);
  EXPECT_TRUE(h.c.read(authzProvider).can("orders.void"));
}

// Reads refused here for lack of a right, as a read's provider asks.
Provider<int> refusedHereProvider("refusedHereProvider", [](Ref& ref) {
  // Adds up the refusals, from 0 to 2. With only orders.read granted, inventory.read counts 1 and
  // orders.read 0, so the value is 1.
  return static_cast<int>(refused_read(ref, "inventory.read").has_value()) +
         static_cast<int>(refused_read(ref, "orders.read").has_value());
});

// A read refused without asking the service is told to the watcher, with the
// capability it needs; a read the person may make, or one asked before their
// rights are known, is not; an empty watcher stops the telling.
TEST(Permissions, AReadRefusedHereIsToldWithTheCapabilityItNeeds) {
  std::vector<std::string> told;
  // The watcher is set by a free function, outside any container, and it writes to the local list
  // by reference. It therefore has to be removed before this test ends.
  watch_refused_reads([&](const std::string& capability) { told.push_back(capability); });
  Harness h(user("w1", "waiter"));
  auto sub = h.c.listen(authzProvider, [](const Authz&) {});
  auto reads = h.c.listen(refusedHereProvider, [](int) {});
  // The provider has been built once by now, but with no rights loaded neither read may be
  // reported.
  EXPECT_TRUE(told.empty()) << "told before the rights were known";
  h.core->answer_on("/authz/me", 200, testing::full_record<api::MyAuthz>(R"({"capabilities":["orders.read"],"role_kinds":["waiter"],"user_id":"w1"})"));
  h.clock.run_pending();
  ASSERT_TRUE(h.c.read(authzProvider).can("orders.read"));
  EXPECT_EQ(h.c.read(refusedHereProvider), 1);
  EXPECT_EQ(told, std::vector<std::string>{"inventory.read"});
  watch_refused_reads({});
  // Forces the provider to run again. It still counts one refusal, while the list keeps its single
  // entry because nobody is watching.
  h.c.invalidate(refusedHereProvider);
  EXPECT_EQ(h.c.read(refusedHereProvider), 1);
  EXPECT_EQ(told, std::vector<std::string>{"inventory.read"});
}

TEST(Permissions, StoredCopyFirstThenTheServiceAndRoleDefaultsOn404) {
  Harness h(user("w1", "waiter"));
  // The key ends in the user's id, so the copy belongs to w1.
  h.prefs->values["palvo.authz.w1"] = R"({"capabilities":["orders.read"],"role_kinds":["waiter"]})";
  auto sub = h.c.listen(authzProvider, [](const Authz&) {});
  EXPECT_TRUE(h.c.read(authzProvider).can("orders.read"));  // opens with the stored copy
  // A 404 means the role's defaults apply. They replace the stored copy instead of adding to it: a
  // waiter has 20 capabilities and orders.read is not among them, so the right seen a moment ago
  // is gone.
  h.core->refuse_on("/authz/me",
                    ApiException(404, "NOT_FOUND", "no record", palvo::json::parse(R"({"error":"x"})").value()));
  h.clock.run_pending();
  // The scripted refusal was used up, which shows that the service really was asked.
  EXPECT_TRUE(h.core->routes.empty());
  auto a = h.c.read(authzProvider);
  EXPECT_EQ(a.record()->capabilities.size(), 20u);
  EXPECT_FALSE(a.owner());
  EXPECT_FALSE(a.can("orders.read"));

  h.core->answer_on(
      "/authz/me", 200,
      testing::full_record<api::MyAuthz>(
          R"({"capabilities":["orders.read","orders.void"],"role_kinds":["waiter"],"user_id":"w1","epoch":3})"));
  h.c.notifier(authzProvider).refresh();
  EXPECT_TRUE(h.c.read(authzProvider).can("orders.void"));
  // A good answer is also written back to the preferences, ready for the next start.
  auto stored = h.prefs->values["palvo.authz.w1"];
  EXPECT_NE(stored.find("orders.void"), std::string::npos);

  // Unlike the 404, a 500 is kept as an error, and the rights from the last good answer are not
  // held on to.
  h.core->refuse_on("/authz/me", ApiException(500, std::nullopt, "boom"));
  h.c.notifier(authzProvider).refresh();
  EXPECT_FALSE(h.c.read(authzProvider).can("orders.void"));
  EXPECT_TRUE(h.c.read(authzProvider).error());
  sub.cancel();
}

TEST(Permissions, ATellerWithoutAStoredCopySeesNothingUntilTheServiceAnswers) {
  Harness h(user("t1", "teller"));
  // A stored copy that cannot be parsed counts as none, so the permissions start out as not
  // loaded.
  h.prefs->values["palvo.authz.t1"] = "not json";
  auto sub = h.c.listen(authzProvider, [](const Authz&) {});
  EXPECT_FALSE(h.c.read(authzProvider).loaded());
  h.core->answer_on("/authz/me", 200, testing::full_record<api::MyAuthz>(R"({"capabilities":["till.open"]})"));
  h.clock.run_pending();
  EXPECT_TRUE(h.c.read(authzProvider).can("till.open"));
  sub.cancel();
}

TEST(Permissions, StaleRefusalsAndErrorMessages) {
  // The status and message stay the same, so only the code can make a difference.
  auto api = [](const char* code) { return std::make_exception_ptr(ApiException(409, code, "x")); };
  EXPECT_TRUE(is_stale_refusal(api("SWAP_STALE")));
  EXPECT_FALSE(is_stale_refusal(api("CONFLICT")));
  // The word in an ordinary exception's text is not enough; it has to be the code of an
  // ApiException.
  EXPECT_FALSE(is_stale_refusal(std::make_exception_ptr(std::runtime_error("SWAP_STALE"))));
  BuiltInWords words;
  EXPECT_EQ(error_message(api("X"), words), "x");
  // With neither a message nor a status to go by, the general sentence is used.
  EXPECT_EQ(error_message(std::make_exception_ptr(ApiException(0, std::nullopt, "")), words),
            "An unexpected error occurred.");
  // A database's or a decoder's words are said by the status.
  EXPECT_EQ(error_message(std::make_exception_ptr(ApiException(400, std::nullopt, "Database error: error returned from database: invalid input syntax for type inet: \"a b\"")), words),
            "Check the entries.");
  EXPECT_EQ(error_message(std::make_exception_ptr(ApiException(409, std::nullopt, "duplicate key value violates unique constraint")),
                          words),
            "Conflict.");
}

// A full disk reads as one, whichever part met it: a file saved, the native
// store (directly or through a core call), the system's words.
TEST(ErrorMessages, AFullDiskSaysSoWhereverItWasMet) {
  BuiltInWords words;
  struct Case {
    std::exception_ptr error;
    bool full;
  };
  // The words alone do not decide. Through a core call they count with status 0, but the same text
  // under 409 is a refusal by the service. The fourth row takes its text from strerror, so it
  // follows the platform's own wording, and a different disk error stays an ordinary one.
  const Case cases[] = {
      {std::make_exception_ptr(DiskFullError("could not write /x.xlsx")), true},
      {std::make_exception_ptr(port::PalvoError::internal("db: database or disk is full")), true},
      {std::make_exception_ptr(ApiException(0, std::nullopt, "db: database or disk is full")), true},
      {std::make_exception_ptr(ApiException(0, std::nullopt, std::string("io: ") + std::strerror(ENOSPC))), true},
      {std::make_exception_ptr(port::PalvoError::internal("db: disk I/O error")), false},
      {std::make_exception_ptr(ApiException(409, std::string("X"), "database or disk is full")), false},
      {std::make_exception_ptr(std::runtime_error("could not write /x.xlsx: Permission denied")), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_disk_full(c.error), c.full);
    // Compares two truths, so the row fails both when a full disk lacks the sentence and when
    // another error is given it.
    EXPECT_EQ(error_message(c.error, words) == "The disk is full, so this couldn't be saved.", c.full);
  }
}

}  // namespace
}  // namespace palvo::app

namespace palvo::app {
namespace {

TEST(Onboarding, AnAdminOfAnUnfinishedOrganisationIsSentThereUntilSkipping) {
  testing::Harness h(testing::user("a1", "org_admin"));
  // The path holds the organisation id that the test user carries.
  h.core->answer_on("/orgs/org-1/onboarding", 200, testing::full_record<api::OnboardingStatus>(R"({"completed":false})"));
  auto sub = h.c.listen(sendsToOnboardingProvider, [](const bool&) {});
  EXPECT_TRUE(h.c.read(sendsToOnboardingProvider));
  // The optional is compared as a whole: false here means the service said unfinished, which
  // differs from not knowing.
  EXPECT_EQ(h.c.read(onboardingCompletedProvider), std::optional<bool>(false));
  h.c.notifier(onboardingSkippedProvider).skip();
  EXPECT_FALSE(h.c.read(sendsToOnboardingProvider));
  // Tests whether the optional holds a value, not the value in it. After skipping it must be
  // empty; one holding false would fail here.
  EXPECT_FALSE(h.c.read(onboardingCompletedProvider));
  sub.cancel();

  // No onboarding answer is scripted for the teller, and none is needed: the question is for an
  // admin, so the completion state stays empty.
  testing::Harness teller(testing::user("t1", "teller"));
  EXPECT_FALSE(teller.c.read(sendsToOnboardingProvider));
  EXPECT_FALSE(teller.c.read(onboardingCompletedProvider));
}

TEST(Permissions, PerBranchPermissionsAskForTheBranchAndStayFreshForAMinute) {
  testing::Harness h(testing::user("m1", "branch_manager"));
  // One answer is enough. The later steps only count requests and do not look at what comes back.
  h.core->answer_on("/authz/me", 200, testing::full_record<api::MyAuthz>(R"({"capabilities":["till.open"]})"));
  auto sub = h.c.listen(authzAtProvider, "b1", [](const AsyncValue<Authz>&) {});
  // A reference to the last request, used before any other is sent.
  const auto& sent = h.core->sent.back();
  EXPECT_EQ(sent.path, "/authz/me");
  EXPECT_EQ(*sent.query.find("branch_id"), std::vector<std::string>{"b1"});
  EXPECT_TRUE(h.c.read(authzAtProvider, "b1").value->can("till.open"));
  auto reads = [&] {
    return std::count_if(h.core->sent.begin(), h.core->sent.end(),
                         [](const ApiRequest& r) { return r.path == "/authz/me"; });
  };
  const auto before = reads();
  // Without a listener the value is kept only for a while, and the wait is measured from here.
  sub.cancel();
  h.clock.advance(59'000);
  sub = h.c.listen(authzAtProvider, "b1", [](const AsyncValue<Authz>&) {});
  h.clock.run_pending();
  EXPECT_EQ(reads(), before);  // still fresh
  sub.cancel();
  // 59 seconds plus 2 makes 61, just past the minute, so the next listener causes a new request.
  h.clock.advance(2'000);
  sub = h.c.listen(authzAtProvider, "b1", [](const AsyncValue<Authz>&) {});
  h.clock.run_pending();
  EXPECT_EQ(reads(), before + 1);
  sub.cancel();
}

}  // namespace
}  // namespace palvo::app
