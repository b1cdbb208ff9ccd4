#include "palvo/app/shell/route_host.h"
#include "palvo/app/shell/route_prefetch.h"
#include "palvo/app/shell/router.h"

#include "palvo/api/branches_api.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/scope.h"
#include "palvo/testing/app/service_records.h"
#include "shell_world.h"

#include <gtest/gtest.h>

#include <map>

namespace palvo::app::shell {
namespace {

using app::testing::user;
using testing::World;

// Texts marked with their language, so a test sees which table answered.
struct MarkedWords final : Words {
  std::string lang = "en";
  std::string text(const std::string& key, const std::string& fallback, const Json&) const override {
    // Only one key has a translation: "nav.invWaste" with lang "en" gives "[en] nav.invWaste". Any
    // other key returns the fallback, so a title without brackets came from the route's default.
    return key == "nav.invWaste" ? "[" + lang + "] " + key : fallback;
  }
  // Must name the same key as text(), or a caller that asks first would be told something text()
  // contradicts.
  bool exists(const std::string& key) const override { return key == "nav.invWaste"; }
  std::string language() const override { return lang; }
};

// The container is attached before the location is set, so the providers are in reach when the
// location arrives. The caller owns the host; declared after its World, it is destroyed before it.
std::unique_ptr<DashRouteHost> host_at(World& w, const std::string& location) {
  auto host = std::make_unique<DashRouteHost>();
  host->attach(w.container);
  host->setLocation(QString::fromStdString(location));
  return host;
}

// The cases separate permissions not yet known, failed to load, and loaded without the right. Each
// must give its own gate state, and only a page that asks for nothing may open before permissions
// are there.
TEST(RouteHost, TheGateFollowsThePermissionsAndNeverOpensOnAFailure) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;  // the stored permissions; none: nothing stored
    bool fails;                         // the service refuses the permissions
    const char* location;
    DashRouteHost::Gate gate;
  } cases[] = {
      {"ungated page", std::nullopt, false, "/settings", DashRouteHost::Gate::Open},
      {"a page gated by the entry that offers it", R"({"capabilities":["inventory.read"]})", false, "/orders",
       DashRouteHost::Gate::Restricted},
      {"loading", std::nullopt, false, "/inventory/waste", DashRouteHost::Gate::Loading},
      {"load failed", std::nullopt, true, "/inventory/waste", DashRouteHost::Gate::LoadError},
      {"granted", R"({"capabilities":["inventory.waste.read"]})", false, "/inventory/waste/",
       DashRouteHost::Gate::Open},
      {"not granted", R"({"capabilities":["inventory.read"]})", false, "/inventory/waste",
       DashRouteHost::Gate::Restricted},
      {"platform only", R"({"capabilities":["inventory.read"]})", false, "/orgs", DashRouteHost::Gate::Restricted},
  };
  // Each case gets a World of its own, so stored permissions and refusals do not reach the next
  // one.
  for (const auto& c : cases) {
    World w(user("u1", "branch_manager"));
    // The key ends in the user's id, so it must match the "u1" given to user() above.
    if (c.stored) w.prefs->values["palvo.authz.u1"] = *c.stored;
    if (c.fails) {
      w.core->refuse_on("/authz/me", ApiException(500, std::nullopt, "down"));
    } else {
      // This answer never completes. The gate can therefore rest only on the stored permissions,
      // and with none stored it stays at Loading however long the clock runs.
      w.core->routes.emplace("/authz/me", [](const ApiRequest&) { return Promise<ApiResponse>().future(); });
    }
    auto host = host_at(w, c.location);
    w.clock.run_pending();
    EXPECT_EQ(host->gate(), c.gate) << c.name;
    // Known is a separate question from the gate: a restricted or failing page is still a route of
    // the table, also when written with a trailing slash.
    EXPECT_TRUE(host->known()) << c.name;
  }
}

TEST(RouteHost, TheTitleIsTranslatedAndFollowsTheLanguage) {
  World w(user("u1"));
  auto words = std::make_shared<MarkedWords>();
  w.c.override_with(wordsProvider, [words](Ref&) -> std::shared_ptr<Words> { return words; });
  auto host = host_at(w, "/inventory/waste");
  EXPECT_EQ(host->title(), "[en] nav.invWaste");
  host->setLocation("/inventory/counts");
  EXPECT_EQ(host->title(), "Stock counts");  // no translation: the default title
  host->setLocation("/no/such/page");
  EXPECT_FALSE(host->known());
  EXPECT_EQ(host->title(), "");
  // An unknown path has no route and so no rights to ask for; the gate stays open and known() is
  // what tells it apart.
  EXPECT_EQ(host->gate(), DashRouteHost::Gate::Open);
}

TEST(RouteHost, ThePageStorageIsPerPathAndAnotherOrganisationStartsAfresh) {
  auto platform = user("p1", "super_admin");
  // A platform user without an organisation of its own, so the organisation in force is the one
  // stored under the scope key below.
  platform.user.org_id.reset();
  World w(platform, /*with_router=*/false);
  w.prefs->values["palvo.scope.org"] = R"({"id":"o1","logo":null})";
  auto host = host_at(w, "/menu/items/");
  host->setBucketValue("scroll", 240);
  // A second host on the same container. The trailing slash of one and the query of the other both
  // fall away, leaving "/menu/items" as the key, so the 240 written through the first host is read
  // through the second.
  auto again = host_at(w, "/menu/items?category=c1");
  EXPECT_EQ(again->pageKey(), "/menu/items");
  EXPECT_EQ(again->bucketValue("scroll").toInt(), 240);
  // Nothing was stored for this path, so the default handed in comes back.
  EXPECT_EQ(host_at(w, "/menu/groups")->bucketValue("scroll", -1).toInt(), -1);

  // Compared with a reading taken here, so the test does not depend on where the count starts.
  const int before = host->generation();
  w.c.notifier(selectedOrgProvider).select("o1", std::nullopt);  // the same organisation
  w.clock.run_pending();
  EXPECT_EQ(host->generation(), before);
  w.c.notifier(selectedOrgProvider).select("o2", std::nullopt);
  w.clock.run_pending();
  EXPECT_EQ(host->generation(), before + 1);
  // The host stays on the same path, yet the value is gone: the storage belongs to the
  // organisation as well as to the path.
  EXPECT_FALSE(host->bucketValue("scroll").isValid());
}

TEST(DetailNavigation, ADetailPageGoesBackToTheListLocationItWasOpenedFrom) {
  World w(user("u1"));
  w.go("/menu/items?category=c1");
  // Recorded before navigating, because what is kept is the location the user is on at the time of
  // the call. The query of the target does not count: the lookup below finds it by the bare path.
  dash_opened_from(w.c, "/menu/items/i9?tab=recipe");
  w.go("/menu/items/i9");
  EXPECT_EQ(dash_back_target(w.c, "/menu/items/i9", "/menu/items"), "/menu/items?category=c1");
  // A copy opened from the item page returns where the item page would.
  dash_opened_from(w.c, "/menu/items/i10");
  // The user is on item i9 when i10 is recorded. The origin of i9 is passed on instead of i9
  // itself, so going back does not step through the copied item.
  EXPECT_EQ(dash_back_target(w.c, "/menu/items/i10", "/menu/items"), "/menu/items?category=c1");
  // Recording the page the user is on changes nothing.
  dash_opened_from(w.c, "/menu/items/i9");
  EXPECT_EQ(dash_back_target(w.c, "/menu/items/i9", "/menu/items"), "/menu/items?category=c1");
  // Nothing was recorded for i11, so the third argument, the plain list, is the answer.
  EXPECT_EQ(dash_back_target(w.c, "/menu/items/i11", "/menu/items"), "/menu/items");

  // The cross-area navigator is the router's while it lives.
  EXPECT_TRUE(w.c.notifier(routerLocationProvider).go("/orders"));
  EXPECT_EQ(w.at(), "/orders");
  w.router.reset();
  // With the router destroyed the navigator reports false, so a caller can tell that nothing
  // moved.
  EXPECT_FALSE(w.c.notifier(routerLocationProvider).go("/floor"));
}

TEST(DetailNavigation, WithoutARouterNothingIsRecorded) {
  World w(user("u1"), /*with_router=*/false);
  dash_opened_from(w.c, "/menu/items/i9");
  EXPECT_EQ(dash_back_target(w.c, "/menu/items/i9", "/menu/items"), "/menu/items");
}

// Counts which hooks ran and with what scope. The hooks hold a pointer to this object, so it must
// stay where it was built while they can still be called.
struct PrefetchWorld : World {
  std::map<std::string, int> warmed;
  std::vector<PrefetchScope> scopes;
  PrefetchWorld() : World(user("u1")) {
    auto hooks = c.read(routePrefetchHooksProvider);
    for (const char* path : {"/inventory/today", "/menu/items", "/orders", "/floor", "/customers"}) {
      // The path is a pointer to a string literal, so the copy held by the hook stays valid after
      // the loop.
      hooks->add(path, [this, path](const DashPrefetcher&, const PrefetchScope& scope) {
        ++warmed[path];
        scopes.push_back(scope);
      });
    }
  }
};

TEST(RoutePrefetch, OnlyPrefetchedRoutesWarmAndOnlyByTheirExactPath) {
  struct Case {
    const char* location;
    const char* warms;  // nullptr: nothing
  } cases[] = {
      {"/inventory", "/inventory/today"},  // a moved path warms its new place
      {"/menu/items/", "/menu/items"},
      {"/orders?status=open#top", "/orders"},
      {"/menu/items/abc", nullptr},  // a detail page never matches a pattern
      {"/floor", nullptr},           // the route declares no warm-up
      {"/no/such/page", nullptr},
  };
  for (const auto& c : cases) {
    PrefetchWorld w;
    // The result is true exactly where a warm-up is expected. "/floor" has a hook registered in
    // PrefetchWorld and still returns false, so a hook alone is not enough.
    EXPECT_EQ(prefetch_route(w.c, c.location), c.warms != nullptr) << c.location;
    if (c.warms) {
      // Comparing the whole map also catches a second path warmed along the way, or one hook run
      // twice.
      EXPECT_EQ(w.warmed, (std::map<std::string, int>{{c.warms, 1}})) << c.location;
      ASSERT_EQ(w.scopes.size(), 1u);
      EXPECT_EQ(w.scopes[0].org_id, "org-1");
    } else {
      EXPECT_TRUE(w.warmed.empty()) << c.location;
    }
  }
}

TEST(RoutePrefetch, AWarmUpFillsTheQueryCacheSoTheOpenedPageReadsNoMore) {
  World w(user("u1"), /*with_router=*/false);  // nothing else reads the branches yet
  w.c.read(routePrefetchHooksProvider)->add("/branches", [](const DashPrefetcher& p, const PrefetchScope&) {
    p(branchesProvider);
  });
  w.core->answer_on("/branches", 200, app::testing::full_record<api::Branch>(R"([{"id":"b1","is_active":true}])"));
  const auto asked = [&] {
    return std::count_if(w.core->sent.begin(), w.core->sent.end(),
                         [](const ApiRequest& r) { return r.path == "/branches"; });
  };
  ASSERT_TRUE(prefetch_route(w.c, "/branches"));
  w.clock.run_pending();
  EXPECT_EQ(asked(), 1);
  auto sub = w.c.listen(branchesProvider, [](const auto&) {});
  w.clock.run_pending();
  const auto list = w.c.read(branchesProvider);
  ASSERT_TRUE(list.value && *list.value);
  EXPECT_EQ((*list.value)->at(0).id, "b1");
  // Still one request after the page listened and read the list: it was served by the read the
  // warm-up made.
  EXPECT_EQ(asked(), 1);
  sub.cancel();
}

TEST(RoutePrefetch, AFailedWarmUpLeavesNoFailureForThePageToFind) {
  World w(user("u1"), /*with_router=*/false);
  w.c.read(routePrefetchHooksProvider)->add("/branches", [](const DashPrefetcher& p, const PrefetchScope&) {
    p(branchesProvider);
  });
  w.core->refuse_on("/branches", ApiException(503, std::nullopt, "Service down"));
  // True although the read is going to fail: the result says that a warm-up was started, not that
  // it succeeded.
  ASSERT_TRUE(prefetch_route(w.c, "/branches"));
  w.clock.run_pending();
  // The page opens later: it finds a fresh read under way, not the failure.
  auto sub = w.c.listen(branchesProvider, [](const auto&) {});
  const auto opened = w.c.read(branchesProvider);
  EXPECT_FALSE(opened.has_error());
  EXPECT_TRUE(opened.is_loading());
  ASSERT_FALSE(w.core->pending.empty());
  // The refusal was spent on the warm-up. The page's own read is the newest request, hence the
  // last one pending.
  w.core->pending.back().complete(
      ApiResponse{200, {}, app::testing::full_record<api::Branch>(R"([{"id":"b1","is_active":true}])")});
  w.clock.run_pending();
  const auto list = w.c.read(branchesProvider);
  ASSERT_TRUE(list.value && *list.value);
  EXPECT_EQ((*list.value)->size(), 1u);
  sub.cancel();
}

TEST(AreaOpeners, EmptyUnlessInstalledAndTheShellSetsOnlyTheAddEmployeeDialog) {
  PrefetchWorld w;
  const auto none = w.c.read(areaOpenersProvider);
  EXPECT_FALSE(none.customer_sheet);
  EXPECT_FALSE(none.order_sheet);
  EXPECT_FALSE(none.add_employee);

  // A second World, so that the override is in place before the openers are first read.
  PrefetchWorld installed;
  installed.c.override_value(areaOpenersProvider, shell_area_openers());
  const auto openers = installed.c.read(areaOpenersProvider);
  // The customer and order sheets are set by their areas, over the current screen.
  EXPECT_FALSE(openers.customer_sheet);
  EXPECT_FALSE(openers.order_sheet);
  ASSERT_TRUE(openers.add_employee);
  // The add-employee dialog opens in place over the screen that offers it.
  EXPECT_EQ(openers.add_employee->dialog, "qrc:/qt/qml/Palvo/Team/AddEmployeeDialog.qml");
}

}  // namespace
}  // namespace palvo::app::shell
