/*
 * Drives a real router through a World and checks where it ends up: redirects around sign-in,
 * history, the remembered filters of the tills page, leave guards, and the scope, sidebar and
 * branch-picker state beside it. Session and scope changes reach the router through a refresh
 * queued on the clock, so a test changes a notifier, runs the clock, and only then reads the
 * location. Direct navigation shows its result at once unless a leave guard holds it back until
 * its question is answered.
 */
#include "palvo/app/shell/router.h"
#include "palvo/app/shell/scope_pickers.h"

#include "palvo/app/services/scope.h"
#include "shell_world.h"

#include "palvo/api/authz_api.h"
#include "palvo/api/orgs_api.h"
#include "palvo/testing/app/service_records.h"

#include <gtest/gtest.h>

namespace palvo::app::shell {
namespace {

using app::testing::user;
using testing::World;

TEST(Router, AFreshStartSignsInAndReturnsWhereItWasAsked) {
  World w(std::nullopt);
  // The requested location travels as one encoded query value: "/" becomes %2F, and below "?"
  // becomes %3F and "=" becomes %3D, so its own query is not mixed up with that of the login page.
  EXPECT_EQ(w.at(), "/login?redirect=%2F");
  EXPECT_EQ(w.router->current().kind, DashRouter::Kind::sign_in);
  w.go("/tills?status=open");
  EXPECT_EQ(w.at(), "/login?redirect=%2Ftills%3Fstatus%3Dopen");
  w.c.notifier(sessionProvider).sign_in("a@b.co", "pw");
  w.clock.run_pending();  // the router refresh applies the redirect of a signed-in user on "/login"
  EXPECT_EQ(w.at(), "/tills?status=open");
  EXPECT_EQ(w.router->current().kind, DashRouter::Kind::page);
  // The route is matched on the path alone; the status filter stays in the location and plays no
  // part in the match.
  EXPECT_EQ(w.router->current().match->route->path, "/tills");
}

TEST(Router, ASignOutAskedForDropsTheLocationAndAnUnauthorisedOneKeepsIt) {
  World w(user("u1"));
  w.go("/orders");
  EXPECT_EQ(w.at(), "/orders");
  // The session was ended by the service and not by the user, so the location is kept and signing
  // in again leads back to it.
  w.c.notifier(sessionProvider).handle_unauthorized();
  w.clock.run_pending();
  EXPECT_EQ(w.at(), "/login?redirect=%2Forders");
  w.c.notifier(sessionProvider).sign_in("a@b.co", "pw");
  w.clock.run_pending();
  EXPECT_EQ(w.at(), "/orders");
  w.c.notifier(sessionProvider).sign_out();
  w.clock.run_pending();
  EXPECT_EQ(w.at(), "/login");
  w.go("/floor");
  // The reason for the sign-out still holds, so a location asked for afterwards is not carried
  // into the login address either.
  EXPECT_EQ(w.at(), "/login");
}

TEST(Router, WhileTheSessionLoadsNothingShowsAndUnknownPathsShowNotFound) {
  World w(user("u1"));
  EXPECT_EQ(w.router->current().kind, DashRouter::Kind::page);
  w.go("/no/such/page");
  EXPECT_EQ(w.router->current().kind, DashRouter::Kind::not_found);
  w.go("/onboarding");
  // The set-up page is a known route, but has a kind of its own because it is shown without the
  // shell around it.
  EXPECT_EQ(w.router->current().kind, DashRouter::Kind::outside_shell);
  w.go("/menu/");
  // An old address is replaced while navigating, so the location already reads as the new one
  // without running the clock.
  EXPECT_EQ(w.at(), "/menu/items");
}

TEST(Router, RemembersTheTillsFiltersAndDropsBranchBoundOnesAcrossBranches) {
  World w(user("u1"));
  // A branch is chosen before filters are set, so that the remembered ones belong to b1 and a
  // later switch has something to differ from.
  w.c.notifier(scopeProvider).set_branch(std::string("b1"));
  w.clock.run_pending();
  w.go("/tills?status=open&teller=t1&device=d1&flagged=1");
  w.go("/orders");
  w.go("/tills");
  EXPECT_EQ(w.at(), "/tills?status=open&teller=t1&device=d1&flagged=1");
  // Switching branch while the page shows reloads it without the branch-bound keys.
  w.c.notifier(scopeProvider).set_branch(std::string("b2"));
  w.clock.run_pending();
  // Teller and device go with the branch; status and flagged mean the same in any branch and stay.
  EXPECT_EQ(w.at(), "/tills?status=open&flagged=1");
  // Coming back after another switch restores only what is not branch-bound.
  w.go("/tills?status=closed&teller=t9");
  w.go("/orders");
  w.c.notifier(scopeProvider).set_branch(std::string("b3"));
  w.clock.run_pending();
  w.go("/tills");
  // Remembered under b2 were status=closed and teller=t9. Under b3 the teller is dropped, and
  // flagged=1 from the earlier visit does not come back, since the last visit replaced it.
  EXPECT_EQ(w.at(), "/tills?status=closed");
}

TEST(Router, TheTillsReportIsNotRememberedAndAnAddressWithFiltersWins) {
  World w(user("u1"));
  w.c.notifier(scopeProvider).set_branch(std::string("b1"));
  w.clock.run_pending();
  w.go("/tills?today=1&report=t7");
  w.go("/orders");
  w.go("/tills");
  // The report key opens one till's report and is left out of what is remembered, so coming back
  // does not reopen t7.
  EXPECT_EQ(w.at(), "/tills?today=1");
  // A link that opens a report, without filters, gets the last filters beside it.
  w.go("/orders");
  w.go("/tills?report=t8");
  // A report is not a filter, so this address counts as having none and the remembered today=1 is
  // added after it.
  EXPECT_EQ(w.at(), "/tills?report=t8&today=1");
  // An address with a filter of its own keeps it as it is.
  w.go("/orders");
  w.go("/tills?status=closed");
  // One filter in the address is enough to keep the remembered ones out: today=1 is not merged in.
  EXPECT_EQ(w.at(), "/tills?status=closed");
}

TEST(Router, ChangesInOneTurnMakeOneRefresh) {
  World w(user("u1"));
  w.go("/orders");
  const int before = w.router->refresh_count();
  w.c.notifier(scopeProvider).set_branch(std::string("b1"));
  w.router->refresh_soon();
  w.c.notifier(scopeProvider).set_branch(std::string("b2"));
  w.clock.run_pending();
  // Two branch changes and an explicit request fell into one turn and were served by a single
  // refresh.
  EXPECT_EQ(w.router->refresh_count(), before + 1);
  w.router.reset();  // nothing is delivered after disposal
  w.c.notifier(scopeProvider).set_branch(std::string("b3"));
  // Nothing is asserted here: the test passes if running the clock after the router is destroyed
  // does no harm.
  w.clock.run_pending();
}

TEST(Router, LeaveGuardsAskBeforeUnsavedEditsAreDropped) {
  World w(user("u1"));
  w.go("/orders");
  bool dirty = true;
  int asked = 0;
  Promise<bool> answer;
  // The guard is tied to a path and has two parts: whether there are edits to lose, and the
  // question whose answer, true, lets the user leave. Both refer to locals of this test.
  const uint64_t id = w.router->leave_guards().add(
      "/orders", [&] { return dirty; },
      [&] {
        ++asked;
        // A promise is completed once, so each question gets a fresh one; the test then answers
        // the latest.
        answer = Promise<bool>();
        return answer.future();
      });
  auto kept = w.router->go("/floor");
  // While the question is open the location has not moved.
  EXPECT_EQ(w.at(), "/orders");
  answer.complete(false);
  EXPECT_FALSE(kept.get());
  EXPECT_EQ(w.at(), "/orders");
  // A query change on the same page is not leaving it.
  w.go("/orders?status=open");
  // The edits are still unsaved, yet no second question was asked for the query change.
  EXPECT_EQ(asked, 1);
  auto left = w.router->go("/floor");
  answer.complete(true);
  EXPECT_TRUE(left.get());
  EXPECT_EQ(w.at(), "/floor");
  EXPECT_EQ(asked, 2);
  // Back asks too; a question that fails keeps the page.
  w.router->leave_guards().remove(id);
  w.router->leave_guards().add(
      "/floor", [] { return true; }, [] { return Future<bool>::failed_with(std::runtime_error("dialog gone")); });
  // There is an earlier entry to go back to, so the false comes from the guard on "/floor", whose
  // failed question counts as a refusal.
  EXPECT_FALSE(w.router->back().get());
  EXPECT_EQ(w.at(), "/floor");
  dirty = false;
}

TEST(Router, BackAndForwardWalkTheHistory) {
  World w(user("u1"));
  w.go("/orders");
  w.go("/floor");
  EXPECT_TRUE(w.router->can_go_back());
  w.router->back();
  EXPECT_EQ(w.at(), "/orders");
  EXPECT_TRUE(w.router->can_go_forward());
  w.router->forward();
  EXPECT_EQ(w.at(), "/floor");
  w.router->back();
  w.go("/bookings");  // a new entry drops what lay ahead
  EXPECT_FALSE(w.router->can_go_forward());
  w.router->back();
  // "/bookings" took the place of "/floor" in the history, so one step back from it is "/orders".
  EXPECT_EQ(w.at(), "/orders");
}

TEST(ScopeFromLocation, AppliesTheBranchThenThePeriodAndIgnoresWhatNamesNoPreset) {
  World w(user("u1"));
  // Returns the scope as it stands after the change has settled. The calls below build on each
  // other, so their order matters.
  auto apply = [&](const char* location) {
    apply_scope_from_location(w.c, Location::parse(location));
    w.clock.run_pending();
    return w.c.read(scopeProvider);
  };
  // The address uses a short preset name: "7d" is stored as "last7Days".
  EXPECT_EQ(apply("/orders?branchId=b1&preset=7d").branch_id, "b1");
  EXPECT_EQ(w.c.read(scopeProvider).preset, "last7Days");
  // A branch key that is present but empty clears the branch, unlike an absent key, which leaves
  // it alone.
  EXPECT_FALSE(apply("/orders?branchId=").branch_id);
  EXPECT_EQ(apply("/orders?preset=weekly").preset, "last7Days");         // not a preset: nothing changes
  EXPECT_EQ(apply("/orders?preset=custom&from=x").preset, "last7Days");  // "to" missing: nothing changes
  const auto custom = apply("/orders?preset=custom&from=2026-01-01T00:00:00Z&to=2026-01-31T23:59:59Z");
  EXPECT_EQ(custom.preset, "custom");
  ASSERT_TRUE(custom.custom);
  EXPECT_EQ(custom.custom->second, "2026-01-31T23:59:59Z");
  // Period keys count as scope here, while a page's own filter such as status does not.
  EXPECT_TRUE(carries_scope(Location::parse("/x?preset=mtd")));
  EXPECT_FALSE(carries_scope(Location::parse("/x?status=open")));
}

TEST(SidebarCollapsed, SurvivesARestartAndExpandingRemovesTheKey) {
  World w(user("u1"));
  EXPECT_FALSE(w.c.read(sidebarCollapsedProvider));
  w.c.notifier(sidebarCollapsedProvider).toggle();
  EXPECT_TRUE(w.c.read(sidebarCollapsedProvider));
  EXPECT_EQ(w.prefs->values[SidebarCollapsedNotifier::kPreference], "true");
  // A second World stands for the restarted application. The stored values are copied before the
  // sidebar state is first read, since that read is what picks them up.
  World restarted(user("u1"));
  restarted.prefs->values = w.prefs->values;
  EXPECT_TRUE(restarted.c.read(sidebarCollapsedProvider));
  restarted.c.notifier(sidebarCollapsedProvider).set(false);
  // Expanded is the default, so it is kept as an absent key and not as "false".
  EXPECT_EQ(restarted.prefs->values.count(SidebarCollapsedNotifier::kPreference), 0u);
}

TEST(BranchPicker, OnlyPlatformUsersAndOwnersPickABranch) {
  World platform(user("p1", "super_admin"));
  EXPECT_TRUE(platform.c.read(canPickBranchProvider));
  World staff(user("s1", "manager"));
  EXPECT_FALSE(staff.c.read(canPickBranchProvider));
  staff.core->answer_on("/authz/me", 200,
                        app::testing::full_record<api::MyAuthz>(R"({"capabilities":[],"owner":true,"user_id":"s1"})"));
  // Listening keeps the provider alive, so the permissions are fetched and a change reaches it
  // when the clock runs.
  auto sub = staff.c.listen(canPickBranchProvider, [](bool) {});
  staff.clock.run_pending();
  // Whatever else was asked for fails as offline. The right must still come true from the
  // permissions answer alone.
  for (auto& p : staff.core->pending) p.fail(std::make_exception_ptr(ApiException(0, std::nullopt, "offline")));
  staff.clock.run_pending();
  // The role is still manager and the capability list is empty: the owner flag is what grants it.
  EXPECT_TRUE(staff.c.read(canPickBranchProvider));
  sub.cancel();
}

}  // namespace
}  // namespace palvo::app::shell
