/*
 * Checks how the working scope (organisation, branch, period and time zone) follows from stored
 * preferences, the signed-in user, the loaded branch list and the shell path. The tests seed
 * h.prefs->values before the first read of a provider, because the state is built from those
 * values on that read. They then compare the state with what was written back to the preferences
 * and with the scopes handed to the gateway. Answers scripted on h.core are taken in when
 * h.clock.run_pending() runs, so the state can be checked both before and after a load.
 */
#include "harness.h"

#include "palvo/testing/app/service_records.h"

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

using testing::Harness;
using testing::user;

// A remembered branch is stored with the organisation it belongs to, and it counts only when that
// organisation matches the user's. Here org-9 differs from org-1, so the branch is dropped and the
// stored value is rewritten as org-1 with a null branch.
TEST(Scope, ARememberedBranchOfAnotherOrganisationIsReplaced) {
  Harness h(user("u1"));
  h.prefs->values["palvo.scope.branch"] = R"({"org":"org-9","branch":"b9"})";
  // This read builds the scope and causes the rewrite of the preference, so the check of the
  // stored text must come after it.
  EXPECT_FALSE(h.c.read(scopeProvider).branch_id);
  EXPECT_EQ(h.prefs->values["palvo.scope.branch"], R"({"org":"org-1","branch":null})");

  Harness same(user("u1"));
  same.prefs->values["palvo.scope.branch"] = R"({"org":"org-1","branch":"b1"})";
  EXPECT_EQ(same.c.read(scopeProvider).branch_id, "b1");
  // Asserted rather than expected, because back() on an empty vector is undefined behaviour.
  ASSERT_FALSE(same.gateway->scopes.empty());
  // A recorded scope is a pair of branch first, organisation second; the later checks on first and
  // second rely on that order.
  EXPECT_EQ(same.gateway->scopes.back(),
            std::make_pair(std::optional<std::string>("b1"), std::optional<std::string>("org-1")));
}

// The preset name survives in the preferences, but the custom dates do not come back with it. A
// new harness that finds "custom" stored falls back to last30Days and holds no custom range.
TEST(Scope, ACustomPeriodBecomesTheLastThirtyDaysAfterARestart) {
  Harness h(user("u1"));
  h.c.notifier(scopeProvider).set_custom_range("2026-03-01T00:00:00.000Z", "2026-03-02T23:59:59.999Z");
  EXPECT_EQ(h.c.read(scopeProvider).preset, "custom");
  EXPECT_EQ(h.prefs->values["palvo.scope.preset"], "custom");
  Harness restarted(user("u1"));
  // Only the stored preferences are carried over, which is what a restart keeps; the notifier's
  // state stays behind in h.
  restarted.prefs->values = h.prefs->values;
  EXPECT_EQ(restarted.c.read(scopeProvider).preset, "last30Days");
  EXPECT_FALSE(restarted.c.read(scopeProvider).custom);
}

// Who works in which branch: one who may choose keeps what they chose; one
// tied to a branch of their own works in it whatever is remembered or asked
// for, also when the branch list lacks it; one without a branch chooses freely.
TEST(Scope, APersonTiedToABranchWorksInItWhateverIsRememberedOrAsked) {
  // The three results are the branch at the start with b1 remembered, after set_branch("b2"), and
  // after set_branch(nullopt). A result of nullopt means that no single branch is in force.
  struct Case {
    const char* role;
    std::optional<std::string> own;
    bool may_pick;
    std::optional<std::string> at_start, after_pick, after_all;
  };
  const std::optional<std::string> none;
  // The own branches zm and md are missing from the served list of b1 and b2 on purpose. Rows two
  // and three thus show that loading the list does not drop a tied person's branch.
  const std::vector<Case> cases = {
      {"org_admin", std::string("zm"), true, std::string("b1"), std::string("b2"), none},
      {"branch_manager", std::string("zm"), false, std::string("zm"), std::string("zm"), std::string("zm")},
      {"teller", std::string("md"), false, std::string("md"), std::string("md"), std::string("md")},
      {"teller", none, false, std::string("b1"), std::string("b2"), none},
      // An owner whose permissions have not loaded yet is not held to a branch.
      {"org_admin", std::string("zm"), false, std::string("b1"), std::string("b2"), none},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.role) + " " + k.own.value_or("-"));
    auto person = user("u1", k.role);
    person.user.branch_id = k.own;
    Harness h(person);
    // Only true is forced. With false the provider keeps its own result, which the last row
    // depends on: an org_admin without that permission still moves from b1 to b2 to none.
    if (k.may_pick) h.c.override_value(canPickBranchProvider, true);
    h.prefs->values["palvo.scope.branch"] = R"({"org":"org-1","branch":"b1"})";
    h.core->answer_on("/branches", 200,
                      testing::full_record<api::Branch>(R"([{"id":"b1","is_active":true},{"id":"b2","is_active":true}])"));
    auto sub = h.c.listen(scopeProvider, [](const ScopeState&) {});
    EXPECT_EQ(h.c.read(scopeProvider).branch_id, k.at_start);
    h.clock.run_pending();  // the branch list loads, without the own branch
    EXPECT_EQ(h.c.read(scopeProvider).branch_id, k.at_start);
    h.c.notifier(scopeProvider).set_branch(std::string("b2"));
    EXPECT_EQ(h.c.read(scopeProvider).branch_id, k.after_pick);
    h.c.notifier(scopeProvider).set_branch(std::nullopt);
    EXPECT_EQ(h.c.read(scopeProvider).branch_id, k.after_all);
    // The headers carry the own branch of a manager or teller, else the scope's.
    const bool tied_role = std::string(k.role) == "branch_manager" || std::string(k.role) == "teller";
    // The org_admin rows show why the role is checked as well as the own branch: their own branch
    // is zm, yet after set_branch(nullopt) the last scope sent has no branch.
    EXPECT_EQ(h.gateway->scopes.back().first, tied_role && k.own ? k.own : k.after_all);
    sub.cancel();
  }
}

// A remembered branch stands as long as the list is unknown, so b-old is in force at first. The
// loaded list holds only b1, and the drop must then reach the state, the gateway and the
// preferences alike.
TEST(Scope, ABranchGoneFromTheListIsDroppedWhenTheListLoads) {
  Harness h(user("u1"));
  h.prefs->values["palvo.scope.branch"] = R"({"org":"org-1","branch":"b-old"})";
  auto sub = h.c.listen(scopeProvider, [](const ScopeState&) {});
  ASSERT_EQ(h.c.read(scopeProvider).branch_id, "b-old");
  h.clock.run_pending();
  // The scope's own read of the branch list is in flight; it answers without the branch.
  ApiRequest* branches = nullptr;
  // Requests in sent and promises in pending share their positions, so the index found here picks
  // the promise that answers this request. The loop does not stop at a match, so the last request
  // for the path wins.
  size_t index = 0;
  for (size_t i = 0; i < h.core->sent.size(); ++i) {
    if (h.core->sent[i].path == "/branches") {
      branches = &h.core->sent[i];
      index = i;
    }
  }
  ASSERT_NE(branches, nullptr);
  EXPECT_EQ(*branches->query.find("include_warehouses"), std::vector<std::string>{"true"});
  // Completing the promise runs its callbacks at once, so the checks below need no further
  // run_pending().
  h.core->pending[index].complete(ApiResponse{
      200, {}, testing::full_record<api::Branch>(R"([{"id":"b1","is_active":true,"timezone":"Africa/Cairo"}])")});
  EXPECT_FALSE(h.c.read(scopeProvider).branch_id);
  EXPECT_FALSE(h.gateway->scopes.back().first);
  EXPECT_EQ(h.prefs->values["palvo.scope.branch"], R"({"org":"org-1","branch":null})");
  sub.cancel();
}

TEST(Scope, APlatformUserSelectingTheSameOrganisationKeepsTheRememberedBranch) {
  Harness h(user("p1", "super_admin"));
  h.prefs->values["palvo.scope.org"] = R"({"id":"org-7","logo":null})";
  h.prefs->values["palvo.scope.branch"] = R"({"org":"org-7","branch":"b7"})";
  EXPECT_EQ(h.c.read(orgIdProvider), "org-7");
  // Selecting the organisation already in force must not count as a change, or the remembered b7
  // would be lost.
  h.c.notifier(selectedOrgProvider).select("org-7", std::nullopt);
  EXPECT_EQ(h.gateway->scopes.back(),
            std::make_pair(std::optional<std::string>("b7"), std::optional<std::string>("org-7")));
  // A real change of organisation resets the branch, since b7 belongs to org-7. Both preferences
  // are rewritten for org-8.
  h.c.notifier(selectedOrgProvider).select("org-8", std::string("https://x/logo.png"));
  EXPECT_EQ(h.gateway->scopes.back().second, "org-8");
  EXPECT_EQ(h.prefs->values["palvo.scope.branch"], R"({"org":"org-8","branch":null})");
  EXPECT_EQ(h.prefs->values["palvo.scope.org"], R"({"id":"org-8","logo":"https://x/logo.png"})");
  EXPECT_EQ(h.c.read(orgIdProvider), "org-8");
}

}  // namespace
}  // namespace palvo::app

namespace palvo::app {
namespace {

TEST(Scope, OrganisationsSortCaseInsensitivelyThenExactly) {
  // Ignoring case, "cafe" and "Cafe" tie, and the exact comparison then puts the capital first.
  // The input has them the other way round, so a stable sort without that second step would fail
  // here.
  auto sorted = sorted_orgs({{"1", "cafe", {}, true, {}}, {"2", "Bistro", {}, true, {}}, {"3", "Cafe", {}, true, {}}});
  EXPECT_EQ(sorted[0].name, "Bistro");
  EXPECT_EQ(sorted[1].name, "Cafe");
  EXPECT_EQ(sorted[2].name, "cafe");
}

TEST(Scope, TheTimeZoneFollowsBranchOrganisationAndPermission) {
  const char* branches =
      R"([{"id":"b1","is_active":true,"timezone":"Asia/Dubai"},{"id":"b2","is_active":true,"timezone":"Europe/Paris"}])";
  // The rows show the order of precedence. A chosen branch gives its own zone (b2, Europe/Paris).
  // Without one, the organisation's zone is used if the user may read its settings, and
  // Africa/Cairo if it has none. Without that permission the zone of b1, Asia/Dubai, is used even
  // though the organisation has one.
  struct Case {
    const char* capabilities;  // the stored permissions
    std::optional<std::string> branch;
    const char* org;
    std::string zone;
  } cases[] = {
      {R"(["org.settings.read"])", std::nullopt, R"({"id":"org-1","name":"A"})", "Africa/Cairo"},
      {R"(["org.settings.read"])", std::nullopt, R"({"id":"org-1","name":"A","timezone":"Asia/Riyadh"})",
       "Asia/Riyadh"},
      {R"([])", std::nullopt, R"({"id":"org-1","name":"A","timezone":"Asia/Riyadh"})", "Asia/Dubai"},
      {R"(["org.settings.read"])", std::string("b2"), R"({"id":"org-1","name":"A"})", "Europe/Paris"},
  };
  for (const auto& c : cases) {
    testing::Harness h(testing::user("u1", "teller"));
    h.prefs->values["palvo.authz.u1"] = std::string(R"({"capabilities":)") + c.capabilities + "}";
    // The raw string ends with the opening quote of the branch value; the last piece closes that
    // quote and the object, giving "branch":"b2"}.
    if (c.branch) h.prefs->values["palvo.scope.branch"] = R"({"org":"org-1","branch":")" + *c.branch + "\"}";
    // The promise is gone once the lambda returns, so nothing can complete its future and the
    // stored permissions stay in force for the whole case.
    h.core->routes.emplace("/authz/me",
                           [](const ApiRequest&) { return Promise<ApiResponse>().future(); });  // never answers
    h.core->answer_on("/branches", 200, testing::full_record<api::Branch>(branches));
    h.core->answer_on("/orgs/org-1", 200, testing::full_record<api::Org>(c.org));
    auto sub = h.c.listen(activeTimezoneProvider, [](const std::string&) {});
    h.clock.run_pending();
    EXPECT_EQ(h.c.read(activeTimezoneProvider), c.zone) << c.capabilities << " " << c.org;
    // The zone is also stored, so that the next start can use it before anything has loaded.
    EXPECT_EQ(h.prefs->values["palvo.scope.tz"], c.zone);
    sub.cancel();
  }
}

TEST(Scope, BeforeAnythingLoadsTheRememberedZoneIsUsedWhenKnown) {
  testing::Harness h(testing::user("u1"));
  h.prefs->values["palvo.scope.tz"] = "Asia/Dubai";
  EXPECT_EQ(h.c.read(activeTimezoneProvider), "Asia/Dubai");
  testing::Harness unknown(testing::user("u1"));
  unknown.prefs->values["palvo.scope.tz"] = "Mars/Olympus";
  // A remembered name is checked through zoneKnownProvider before use; one that it rejects gives
  // way to Africa/Cairo.
  unknown.c.override_value(zoneKnownProvider, std::function<bool(const std::string&)>(
                                                  [](const std::string& z) { return z != "Mars/Olympus"; }));
  EXPECT_EQ(unknown.c.read(activeTimezoneProvider), "Africa/Cairo");
}

// Outside the inventory area a remembered warehouse is set aside, not erased: w1 gives no branch
// on the home screen and returns on an inventory path. An explicit set_branch replaces it for
// good.
TEST(Scope, ARememberedWarehouseWaitsForTheInventoryAreaAndAnExplicitChoiceForgetsIt) {
  testing::Harness h(testing::user("u1"));
  h.prefs->values["palvo.scope.branch"] = R"({"org":"org-1","branch":"w1"})";
  h.core->answer_on("/branches", 200,
                    testing::full_record<api::Branch>(
                        R"([{"id":"b1","is_active":true},{"id":"w1","is_active":true,"kind":"warehouse"}])"));
  auto sub = h.c.listen(scopeProvider, [](const ScopeState&) {});
  h.clock.run_pending();
  EXPECT_FALSE(h.c.read(scopeProvider).branch_id);  // the home screen shows no branch
  h.c.notifier(shellPathProvider).set("/inventory/counts");
  EXPECT_EQ(h.c.read(scopeProvider).branch_id, "w1");  // back inside inventory
  h.c.notifier(shellPathProvider).set("/");
  EXPECT_FALSE(h.c.read(scopeProvider).branch_id);
  // Chosen while w1 is set aside; without forgetting w1 here, the next move into inventory would
  // bring it back over b1.
  h.c.notifier(scopeProvider).set_branch(std::string("b1"));
  h.c.notifier(shellPathProvider).set("/inventory");
  EXPECT_EQ(h.c.read(scopeProvider).branch_id, "b1");  // the parked warehouse was forgotten
  sub.cancel();
}

}  // namespace
}  // namespace palvo::app
