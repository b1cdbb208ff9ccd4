/*
 * Checks the tables behind navigation and the functions that read them: addresses are normalised,
 * old ones redirected, the rest matched to a route, and the route's rights decide the gate and the
 * rows of the sidebar. No container, router or clock is involved; values go in and results are
 * compared. Several tests read the real route and navigation tables, so a route added, renamed or
 * given other rights must be changed here as well. The two sides are also held against each other,
 * so that a page and the entry leading to it ask for the same rights.
 */
#include "palvo/app/shell/routes.h"
#include "palvo/app/shell/nav.h"
#include "palvo/app/shell/router.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

namespace palvo::app::shell {
namespace {

// Sets just what matching and gating read. Title and page stay empty, so these routes do not suit
// tests about either.
DashRoute route_at(std::string path, std::vector<std::string> capabilities = {}, bool platform_only = false) {
  DashRoute r;
  r.path = std::move(path);
  r.capabilities = std::move(capabilities);
  r.platform_only = platform_only;
  return r;
}

TEST(Paths, NormaliseKeepsRootAndCaseAndDropsTrailingSlashes) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"/", "/"}, {"///", "/"}, {"/orders/", "/orders"}, {"/orders///", "/orders"}, {"/Orders/", "/Orders"},
  };
  // Slashes are removed from the end, but a path made only of slashes keeps one: "///" gives "/",
  // while an empty path stays empty.
  for (const auto& [in, out] : cases) EXPECT_EQ(normalize_path(in), out) << in;
}

TEST(Paths, LegacyRedirectsKeepTheirQueriesAsTheTableSays) {
  // No value means the address is not an old one and is left alone. Each old address has its own
  // list of query keys that survive: from "/users" x=1 is dropped while edit and both branches
  // values stay, in their order; from "/menu" neither query nor fragment is kept.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/users?x=1&edit=5&branches=a&branches=b", "/access/users?edit=5&branches=a&branches=b"},
      {"/shifts?status=open&teller=t1", "/tills?status=open&teller=t1"},
      {"/menu/", "/menu/items"},
      {"/menu?x=1#frag", "/menu/items"},
      {"/permissions?user=u7&tab=x", "/access/roles?user=u7"},
      {"/inventory/", "/inventory/today"},
      {"/inventory/items", "/inventory/ingredients"},
      {"/inventory/reports", "/reports/inventory"},
      {"/inventory/transfers", std::nullopt},
      {"/menu/items", std::nullopt},
      {"/orders", std::nullopt},
  };
  for (const auto& [in, out] : cases) {
    auto got = resolve_legacy_redirect(Location::parse(in));
    if (out) {
      ASSERT_TRUE(got) << in;
      EXPECT_EQ(got->str(), *out) << in;
    } else {
      EXPECT_FALSE(got) << in;
    }
  }
}

TEST(Paths, FlattenAddsTheLeadingSlashAndKeepsTheTable) {
  // One route is written without its leading slash and one with it; both must come out with
  // exactly one.
  DashArea a{"x", {route_at("orders"), route_at("/floor")}, {}};
  auto flat = flatten_routes({a});
  ASSERT_EQ(flat.size(), 2u);
  EXPECT_EQ(flat[0].first, "/orders");
  EXPECT_EQ(flat[1].first, "/floor");
  size_t count = 0;
  for (const auto& [path, route] : flatten_routes(dash_areas())) {
    // The real table already writes its paths in full, so flattening changes none of them.
    EXPECT_EQ(path, route->path);
    ++count;
  }
  // Fixed on purpose: adding or removing a route means changing this number too.
  EXPECT_EQ(count, 67u);
  // The menu area's titles where no translation stands in for them.
  const std::map<std::string, std::pair<std::string, std::string>> menu_titles = {
      {"/menu/items", {"nav.menu", "Menu"}},
      {"/menu/items/:itemId", {"menu.studio.itemTitle", "Menu item"}},
      {"/menu/groups", {"menu.groups.title", "Choice groups"}},
      {"/menu/pricing", {"menu.pricing.title", "Pricing & availability"}},
      {"/menu/bases", {"modeling.bases.title", "Recipe bases"}},
      {"/menu/packaging", {"modeling.packaging.title", "Packaging rules"}}};
  // The loop below skips routes that are not in the map, so a menu page missing from the table
  // would pass unnoticed. This set records which ones were met, and the check after the loop names
  // those that were not.
  std::set<std::string> titled;
  for (const auto& [path, route] : flatten_routes(dash_areas())) {
    const auto it = menu_titles.find(path);
    if (it == menu_titles.end()) continue;
    titled.insert(path);
    EXPECT_EQ(route->title_key, it->second.first) << path;
    EXPECT_EQ(route->default_title, it->second.second) << path;
  }
  for (const auto& [path, title] : menu_titles) EXPECT_TRUE(titled.contains(path)) << path << " is not in the table";
  EXPECT_EQ(dash_areas().size(), 9u);
  // The order of the areas is part of the table, so its two ends are checked as well as its size.
  EXPECT_EQ(dash_areas().front().id, "overview");
  EXPECT_EQ(dash_areas().back().id, "admin");
}

// A page asks for the rights that offer it: the deals and the stock routes
// and the review name their own; every other page the keys of the sidebar's
// or the settings rail's entry for it (a record's page those of its list, a
// tab that is a route those of the entry it lights); a page no entry gates
// opens for everyone, and so do the report pages, which gate themselves; the
// chat asks for the reports' right; the organisations' list is a platform
// user's.
TEST(Paths, APageAsksForTheRightsThatOfferIt) {
  using Keys = std::vector<std::string>;
  // An empty list is a statement too: the page must ask for nothing. Routes not listed here are
  // checked only against their entries further down.
  const std::map<std::string, Keys> gated = {
      {"/", {}},
      {"/settings", {}},
      {"/settings/brand", {}},
      {"/orders", {"orders.read"}},
      {"/menu/deals", {"menu.items.read"}},
      {"/menu/items/:itemId", {"menu.items.read"}},
      {"/menu/combos/:comboId", {"menu.items.read"}},
      {"/menu/pricing", {"menu.items.edit"}},
      {"/inventory/purchasing", {"purchasing.orders.read", "purchasing.suppliers.read"}},
      {"/inventory/settings", {"inventory.adjust"}},
      {"/staff/employees", {"hr.staff.read"}},
      {"/staff/setup", {"hr.rules.edit"}},
      {"/settings/links", {"org.settings.read"}},
      {"/settings/delivery-zones", {"delivery.settings.read"}},
      {"/onboarding", {"org.settings.read"}},
      {"/settings/kitchen-routing", {"kitchen.stations.edit"}},
      {"/talira", {"reports.read"}},
      {"/reports/operations", {}},
      {"/access/roles", {"staff.users.read", "staff.permissions.read"}},
      {"/access/review", {"approvals.review"}},
      {"/branches", {"branches.read"}},
      {"/orgs", {}}};
  for (const auto& [path, route] : flatten_routes(dash_areas())) {
    if (const auto it = gated.find(path); it != gated.end()) EXPECT_EQ(route->capabilities, it->second) << path;
    // Checked for every route, listed above or not, so a second platform-only page would fail
    // here.
    EXPECT_EQ(route->platform_only, path == "/orgs") << path;
    // Whatever entry offers the page, the page asks for no less.
    const bool gates_itself = path.starts_with("/reports/");
    // An entry without rights says nothing about its page, so it is skipped; the page may still
    // name rights of its own. Report pages are skipped because their routes ask for nothing even
    // when their entry does.
    for (const auto& leaf : nav_leaves())
      if (leaf.path == path && !leaf.capabilities.empty() && !gates_itself)
        EXPECT_EQ(route->capabilities, leaf.capabilities) << path;
    // Stricter than the sidebar check: a settings entry with an empty list requires an empty list
    // of its page. Platform-only entries are left out, since they go by the kind of user and not
    // by a capability list.
    for (const auto& group : settings_nav_groups())
      for (const auto& leaf : group.leaves)
        if (leaf.path == path && !leaf.platform_only) EXPECT_EQ(route->capabilities, leaf.capabilities) << path;
  }
}

TEST(Paths, RoutesMatchLiteralSegmentsBeforeParameters) {
  auto m = match_route(dash_areas(), "/menu/items/abc%20d/");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->route->path, "/menu/items/:itemId");
  ASSERT_EQ(m->params.size(), 1u);
  // The parameter is decoded and the trailing slash does not belong to it: "abc%20d/" gives "abc
  // d".
  EXPECT_EQ(m->params[0].second, "abc d");
  // The route with the parameter comes first on purpose. Taking the first match in table order
  // would give "/a/:id" for "/a/new".
  DashArea a{"x", {route_at("/a/:id"), route_at("/a/new")}, {}};
  EXPECT_EQ(match_route({a}, "/a/new")->route->path, "/a/new");
  EXPECT_EQ(match_route({a}, "/a/7")->route->path, "/a/:id");
  EXPECT_FALSE(match_route(dash_areas(), "/nowhere"));
  // A parameter stands for one segment, so an address with one segment too many matches nothing.
  EXPECT_FALSE(match_route(dash_areas(), "/menu/items/a/b"));
}

TEST(AreaScreens, AnAreaSetsThePagesOfItsOwnRoutesOnly) {
  // The shell's own table names no screen.
  for (const auto& [path, route] : flatten_routes(dash_areas())) EXPECT_TRUE(route->page.empty()) << path;
  const auto areas = areas_with_screens(
      {{"catalog_menu", {{"/menu/items/:itemId", "qrc:/studio.qml"}}}, {"overview", {{"/", "qrc:/home.qml"}}}});
  // Gathers every route that has a page, so the comparison also shows that no other route was
  // given one.
  std::map<std::string, std::string> pages;
  for (const auto& [path, route] : flatten_routes(areas)) {
    if (!route->page.empty()) pages[path] = route->page;
  }
  EXPECT_EQ(pages,
            (std::map<std::string, std::string>{{"/", "qrc:/home.qml"}, {"/menu/items/:itemId", "qrc:/studio.qml"}}));
  EXPECT_EQ(match_route(areas, "/menu/items/i7")->route->page, "qrc:/studio.qml");
  // The list route sits beside the item route in the same area and stays without a page, since
  // only the exact pattern named is set.
  EXPECT_TRUE(match_route(areas, "/menu/items")->route->page.empty());
  // A page for an area or a route the table does not hold is a wiring fault, never dropped quietly.
  const std::vector<AreaScreens> faults[] = {
      {{"kitchen", {{"/kitchen", "qrc:/k.qml"}}}},
      {{"catalog_menu", {{"/orders", "qrc:/o.qml"}}}},  // another area's route
      {{"catalog_menu", {{"/menu/items/", "qrc:/m.qml"}}}},
  };
  // The last case differs from a real route by its trailing slash alone: patterns are compared as
  // written, not normalised. The path of the faulty page is printed when no exception comes.
  for (const auto& f : faults) EXPECT_THROW(areas_with_screens(f), std::invalid_argument) << f[0].pages[0].path;
}

TEST(SafeReturnPath, KeepsOnlyPathsOfThisApplication) {
  // A path is kept whole, with its query and fragment. Two leading slashes are refused because
  // they name another host, not a path. The login page is refused in any spelling, as returning
  // there after signing in would lead nowhere.
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"/tills?status=open#x", "/tills?status=open#x"},
      {"/", "/"},
      {"//evil.example/x", std::nullopt},
      {"https://evil.example/", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"orders", std::nullopt},
      {"/login/", std::nullopt},
      {"/login?redirect=/x", std::nullopt},
  };
  // Both sides are optional, so "no path given" and "path refused" are each compared as an absent
  // value.
  for (const auto& [in, out] : cases) EXPECT_EQ(safe_return_path(in), out) << in.value_or("<none>");
}

TEST(GlobalRedirect, DecidesInTheTablesOrder) {
  using S = SessionStatus;
  auto at = [](const char* t) { return Location::parse(t); };
  // One row is one decision: the session, why it ended, whether set-up is still required, and the
  // address asked for. An absent expected value means the address stands.
  struct Case {
    S status;
    std::optional<SignOutReason> reason;
    // True while the user has to finish set-up first. Any other page then leads to "/onboarding",
    // and that page itself, also with a trailing slash, must stay put or the redirect would never
    // settle.
    bool onboarding;
    const char* requested;
    std::optional<std::string> expected;
  } cases[] = {
      {S::signed_out, std::nullopt, false, "/", "/login?redirect=%2F"},
      {S::signed_out, SignOutReason::unauthorized, false, "/tills?status=open",
       "/login?redirect=%2Ftills%3Fstatus%3Dopen"},
      {S::signed_out, SignOutReason::requested, false, "/tills?status=open", "/login"},
      {S::signed_out, std::nullopt, false, "/login", std::nullopt},
      {S::loading, std::nullopt, false, "/orders", std::nullopt},
      {S::loading, std::nullopt, false, "/menu", "/menu/items"},
      {S::signed_in, std::nullopt, false, "/login?redirect=%2Ftills%3Fstatus%3Dopen", "/tills?status=open"},
      {S::signed_in, std::nullopt, false, "/login?redirect=https://evil.example", "/"},
      {S::signed_in, std::nullopt, false, "/login", "/"},
      {S::signed_in, std::nullopt, true, "/orders", "/onboarding"},
      {S::signed_in, std::nullopt, true, "/onboarding/", std::nullopt},
      {S::signed_in, std::nullopt, false, "/onboarding", std::nullopt},
      {S::signed_in, std::nullopt, false, "/orders", std::nullopt},
  };
  // Two rows show the order. While the session loads, "/menu" is already replaced by "/menu/items"
  // but "/orders" is not sent to the login page. Once signed in, a return address that
  // safe_return_path() refuses falls back to "/" and not to the login page.
  for (const auto& c : cases)
    EXPECT_EQ(dash_redirect(c.status, c.reason, c.onboarding, at(c.requested)), c.expected) << c.requested;
}

TEST(PageGate, NeverOpensWithoutLoadedPermissions) {
  // No rights and not platform-only: this page opens even when the permissions failed to load.
  const DashRoute open = route_at("/orders");
  const DashRoute waste = route_at("/inventory/waste", {"inventory.waste.read"});
  const DashRoute orgs = route_at("/orgs", {}, true);
  MyAuthz record;
  record.capabilities = {"inventory.read"};
  const Authz some = Authz::from(record);
  const Authz loading = Authz::none();
  // No record but an error, which is what sets a failure apart from permissions that are still
  // loading, where there is neither.
  const Authz failed = Authz::from(std::nullopt, std::make_exception_ptr(ApiException(500, std::nullopt, "down")));
  EXPECT_EQ(page_gate(open, failed), GateState::page);
  EXPECT_EQ(page_gate(waste, loading), GateState::loading);
  EXPECT_EQ(page_gate(waste, failed), GateState::load_error);
  // This route lists no capabilities, yet a failed load keeps it shut: being platform-only also
  // needs the permissions to be known.
  EXPECT_EQ(page_gate(orgs, failed), GateState::load_error);
  EXPECT_EQ(page_gate(waste, some), GateState::restricted);
  // Loaded permissions without the platform role give restricted, so the user gets a final answer
  // and not a loading state.
  EXPECT_EQ(page_gate(orgs, some), GateState::restricted);
  EXPECT_EQ(page_gate(orgs, Authz::platform_permissions()), GateState::page);
  record.capabilities.push_back("inventory.waste.read");
  // Built anew from the changed record, so the only difference from the restricted case above is
  // the one added capability.
  EXPECT_EQ(page_gate(waste, Authz::from(record)), GateState::page);
}

// Writes each group as one line, its label key and the paths of its entries in order, such as
// "nav.setup: /settings". A failing comparison then shows the missing or misplaced row directly.
std::vector<std::string> labels(const std::vector<NavGroup>& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups) {
    std::string s = g.label_key + ":";
    for (const auto& e : g.entries) s += " " + e.leaf.path;
    out.push_back(s);
  }
  return out;
}

TEST(Navigation, VisibilityFollowsCapabilitiesRoleAndSetup) {
  EXPECT_EQ(nav_leaves().size(), 50u);
  // Returns the filter that decides on one row. It keeps its own copy of the permissions, since
  // those made here are gone once the call returns.
  auto for_caps = [](std::vector<std::string> caps, bool setup = false) {
    MyAuthz r;
    r.capabilities = std::move(caps);
    const Authz a = Authz::from(r);
    return [a, setup](const NavLeaf& l) { return leaf_visible(l, a, setup); };
  };
  // Without any right the start page and the settings remain. Groups left with no visible entry
  // disappear with their label.
  EXPECT_EQ(labels(visible_nav_groups(for_caps({}))),
            (std::vector<std::string>{"nav.overview: /", "nav.setup: /settings"}));
  EXPECT_EQ(labels(visible_nav_groups(for_caps({"inventory.read"}))),
            (std::vector<std::string>{"nav.overview: /", "nav.reports: /reports/financial /reports/inventory",
                                      "nav.inventory: /inventory", "nav.setup: /settings"}));
  const Authz platform = Authz::platform_permissions();
  auto leaves = nav_leaves(visible_nav_groups([&](const NavLeaf& l) { return leaf_visible(l, platform, false); }));
  size_t visible = 0;
  // Each leaf is asked again, so one that came along with its group without being visible itself
  // would not be counted.
  for (const auto& l : leaves) visible += leaf_visible(l, platform, false) ? 1 : 0;
  EXPECT_EQ(visible, 49u);  // all but the set-up-only one
  auto shortcuts = bottom_shortcuts(for_caps({"inventory.read"}), "/reports/inventory/");
  ASSERT_EQ(shortcuts.size(), 2u);
  // A shortcut stands for its whole group: at "/reports/inventory/" the one leading to
  // "/reports/financial" is the active one.
  EXPECT_EQ(shortcuts[1].path, "/reports/financial");
  EXPECT_TRUE(shortcuts[1].active);
  EXPECT_FALSE(shortcuts[0].active);
  EXPECT_TRUE(bottom_shortcuts(for_caps({}), "//")[0].active);
}

// Two rows of one label ("Inventory" of the stock and of the reports) are told
// apart by their groups, but for the one its group is named after.
TEST(Navigation, ARowWhoseLabelAnotherBearsIsNamedWithItsGroup) {
  // An empty group means the label alone is enough. "/tills" and "/reports/tills" share a label
  // and neither group is named after it, so both are given theirs; "/orders" has a label no other
  // row bears.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"/reports/inventory", "nav.reports"},
      {"/inventory", ""},
      {"/inventory/today", ""},
      {"/tills", "nav.sell"},
      {"/reports/tills", "nav.reports"},
      {"/inventory/settings", "nav.inventory"},
      {"/settings", "nav.setup"},
      {"/orders", ""},
      {"/reports/financial", ""},
  };
  for (const auto& [path, group] : rows) EXPECT_EQ(nav_naming_group(path), group) << path;
}

TEST(Navigation, TheMostSpecificLeafIsActive) {
  struct Case {
    const char* entry;
    const char* location;
    bool active;
  } cases[] = {
      {"/", "/", true},
      {"/", "//", true},
      {"/", "/orders", false},
      {"/menu/items", "/menu/items/abc", true},
      {"/settings", "/settings/loyalty", false},
      {"/settings/loyalty", "/settings/loyalty", true},
      {"/settings", "/settings/brand", true},
      {"/staff/attendance", "/staff/attendance/x", true},
      {"/staff/team", "/staff/attendance/x", false},
      {"/inventory/today", "/inventory", false},
      // The tabs of Users & Permissions are routes of their own.
      {"/access/users", "/access/roles", true},
      {"/access/users", "/access/review/", true},
      {"/access/users", "/access", true},
      {"/access/users", "/accessories", false},
      {"/branches", "/access/roles", false},
  };
  // The longest entry that fits the location wins. "/settings" is active at "/settings/brand",
  // which has no row, but not at "/settings/loyalty", which has one. Whole segments are compared,
  // so "/accessories" does not light "/access/users", and an entry is not active at an address
  // above it, as "/inventory/today" at "/inventory".
  for (const auto& c : cases) EXPECT_EQ(nav_active(c.entry, c.location), c.active) << c.entry << " at " << c.location;
}

// The sidebar scrolls as little as it must to show the active row whole:
// viewport 100 high over a column 500 high, the row 40 high.
TEST(Navigation, TheActiveRowIsRevealedByTheSmallestScroll) {
  // The offset is where the sidebar stands before the call; top is the row's start measured in the
  // column, not in the viewport.
  struct Case {
    double offset, top;
    double expected;
  } cases[] = {
      {0, 20, 0},       // already inside
      {0, 90, 30},      // below: its end comes to the viewport's end
      {200, 120, 120},  // above: its start comes to the viewport's start
      {0, 460, 400},    // the last row: the column's end
      {350, 0, 0},      // the first row: the top
      {0, 60, 0},       // exactly at the end: nothing moves
  };
  for (const auto& c : cases) {
    // A row at 90 ends at 130, so an offset of 30 brings that end to the viewport's end at 100.
    // The last row at 460 ends at 500 and gives 400, which is also the furthest the column can
    // scroll.
    EXPECT_DOUBLE_EQ(reveal_offset(c.offset, 100, c.top, c.top + 40, 500), c.expected) << c.offset << " " << c.top;
  }
  // A row taller than the viewport keeps its start in view; a column shorter
  // than the viewport never scrolls.
  EXPECT_DOUBLE_EQ(reveal_offset(0, 100, 200, 350, 500), 200);
  // The column of 80 fits into the viewport of 100, so the furthest scroll is held at 0 and the
  // old offset of 30 is given up.
  EXPECT_DOUBLE_EQ(reveal_offset(30, 100, 50, 90, 80), 0);
}

}  // namespace
}  // namespace palvo::app::shell
