/*
 * Builds the dashboard's table of areas and routes and works out what an address means against it.
 * dash_areas makes the table once: make_areas lists the routes, then gate_by_navigation fills in
 * capabilities from the navigation entries. areas_with_screens attaches page addresses to a copy.
 * For an address, dash_redirect decides whether to go elsewhere, and match_route finds the route
 * with its parameters. Both trim trailing slashes through normalize_path, so "/tills/" and
 * "/tills" are one page.
 */
#include "palvo/app/shell/routes.h"

#include "palvo/app/shell/nav.h"
#include "palvo/text.h"

#include <algorithm>
#include <stdexcept>

namespace palvo::app::shell {

namespace {

DashRoute route(std::string path, std::string key, std::string title) {
  DashRoute r;
  r.path = std::move(path);
  r.title_key = std::move(key);
  r.default_title = std::move(title);
  return r;
}
DashRoute prefetched(DashRoute r) {
  r.prefetch = true;
  return r;
}
DashRoute needs(DashRoute r, std::vector<std::string> capabilities) {
  r.capabilities = std::move(capabilities);
  return r;
}

// Lists the area's own en and ar files first, then two files per feature, so n features give 2 +
// 2n paths and an empty list still gives two. in_folders picks the layout: "orders" of "sell" ends
// in "i18n/orders/en.json", while "schedule" of "team" ends in "i18n/schedule.en.json". The paths
// are only composed; nothing here checks that the files exist.
std::vector<std::string> translation_files(const std::string& area, const std::vector<std::string>& features,
                                           bool in_folders) {
  const std::string base = "packages/dashboard_" + area + "/assets/i18n/";
  std::vector<std::string> files{base + "en.json", base + "ar.json"};
  for (const auto& f : features) {
    for (const char* lang : {"en", "ar"}) {
      files.push_back(in_folders ? base + f + "/" + lang + ".json" : base + f + "." + lang + ".json");
    }
  }
  return files;
}

// A route without needs() leaves here with no capabilities, but that does not make it an open
// page: outside "reports", gate_by_navigation may still give it some. The area ids are keys as
// well: gate_by_navigation tests for "reports", areas_with_screens looks areas up by id, and
// match_route hands the id back.
std::vector<DashArea> make_areas() {
  std::vector<DashArea> areas;
  areas.push_back(
      {"overview", {prefetched(route("/", "nav.dashboard", "Dashboard"))}, translation_files("overview", {}, false)});
  {
    DashRoute tills = prefetched(route("/tills", "nav.tills", "Tills"));
    tills.remembered_keys = {"status", "teller", "device", "flagged", "today"};
    tills.scope_bound_keys = {"teller", "device"};
    areas.push_back(
        {"sell",
         {prefetched(route("/orders", "nav.orders", "Orders")), route("/floor", "floor.title", "Floor"),
          route("/bookings", "bookings.title", "Bookings"), tills, route("/customers", "customers.title", "Customers")},
         translation_files("sell", {"orders", "floor", "bookings", "tills", "customers"}, true)});
  }
  areas.push_back(
      {"catalog_menu",
       {prefetched(route("/menu/items", "nav.menu", "Menu")),
        route("/menu/items/:itemId", "menu.studio.itemTitle", "Menu item"),
        route("/menu/groups", "menu.groups.title", "Choice groups"),
        prefetched(route("/menu/pricing", "menu.pricing.title", "Pricing & availability")),
        route("/menu/bases", "modeling.bases.title", "Recipe bases"),
        route("/menu/packaging", "modeling.packaging.title", "Packaging rules")},
       translation_files("catalog_menu", {"items", "studio", "recipes", "groups", "pricing", "bases"}, false)});
  areas.push_back(
      {"catalog_offers",
       {route("/menu/combos", "combos.title", "Combos"), route("/menu/combos/:comboId", "combos.title", "Combos"),
        needs(route("/menu/deals", "deals.title", "Deals"), {"menu.items.read"}),
        prefetched(route("/discounts", "discounts.title", "Discounts"))},
       translation_files("catalog_offers", {"combos", "combo_editor", "deals", "discounts"}, false)});
  // The report pages gate themselves, each on its own right: their routes
  // carry no capability. The chat asks the service on the reports' right.
  areas.push_back(
      {"reports",
       {prefetched(route("/reports/operations", "reports.operations.title", "Operations")),
        prefetched(route("/reports/financial", "reports.financial.title", "Financial")),
        prefetched(route("/reports/inventory", "inventory.reports.title", "Inventory reports")),
        route("/reports/legal", "reports.legal.title", "Legal"), route("/reports/loyalty", "reports.loyalty.title", "Loyalty"),
        route("/reports/bundles", "reports.bundles.title", "Bundles"),
        route("/reports/staff", "reports.staff.title", "Staff discipline"),
        route("/reports/staff-pool", "staffPool.reportTitle", "Staff drinks"),
        route("/reports/tills", "reports.tills.title", "Till sessions"),
        needs(route("/talira", "talira.title", "Talira"), {"reports.read"})},
       translation_files("reports",
                         {"operations", "financial", "legal", "talira", "tills_report", "staff_pool_bundles",
                          "loyalty_inventory_staff"},
                         false)});
  areas.push_back(
      {"inventory",
       {prefetched(needs(route("/inventory/today", "nav.invToday", "Today"), {"inventory.read"})),
        prefetched(needs(route("/inventory/counts", "nav.invCounts", "Stock counts"), {"inventory.counts.read"})),
        prefetched(needs(route("/inventory/ingredients", "nav.ingredients", "Ingredients"), {"inventory.read"})),
        prefetched(needs(route("/inventory/purchasing", "nav.invPurchasing", "Purchasing"),
                         {"purchasing.orders.read", "purchasing.suppliers.read"})),
        prefetched(needs(route("/inventory/waste", "nav.invWaste", "Waste"), {"inventory.waste.read"})),
        prefetched(needs(route("/inventory/transfers", "nav.invTransfers", "Transfers"), {"inventory.transfers.read"})),
        prefetched(needs(route("/inventory/settings", "nav.invSettings", "Settings"), {"inventory.adjust"}))},
       translation_files("inventory",
                         {"today", "counts", "ingredients", "purchasing", "waste", "transfers", "inv_settings"},
                         false)});
  areas.push_back(
      {"team",
       {route("/staff/setup", "nav.staffSetup", "Set-up"), route("/staff/employees", "nav.employees", "Employees"),
        route("/staff/attendance", "nav.attendance", "Attendance"),
        route("/staff/shifts", "nav.workShifts", "Work shifts"), route("/staff/team", "nav.team", "Team"),
        route("/staff/approvals", "nav.approvals", "Approvals"), route("/staff/schedule", "nav.schedule", "Schedule"),
        route("/staff/requests", "nav.requests", "Requests"), route("/staff/payroll", "nav.payroll", "Payroll"),
        route("/staff/reports", "nav.staffReports", "Reports"),
        route("/staff/rules", "nav.attendanceRules", "Attendance rules")},
       translation_files("team",
                         {"schedule", "employees", "team_setup", "attendance", "payroll", "rules", "requests", "shifts",
                          "team_board", "approvals", "team_reports"},
                         false)});
  areas.push_back(
      {"setup",
       {route("/settings", "settings.appearance", "Appearance"),
        prefetched(route("/settings/brand", "settings.brand", "Brand")),
        route("/settings/links", "settings.linksPage", "Links page"),
        route("/settings/delivery", "nav.delivery", "Delivery"),
        needs(route("/settings/delivery-zones", "nav.deliveryZones", "Zone rings"), {"delivery.settings.read"}),
        route("/settings/bookings", "nav.bookings", "Bookings"), route("/settings/loyalty", "nav.loyalty", "Loyalty"),
        route("/settings/qr", "nav.qr", "QR codes"),
        route("/settings/combos", "nav.combosSettings", "Combos and deals"),
        prefetched(route("/settings/payment-methods", "nav.paymentMethods", "Payment methods")),
        prefetched(route("/settings/staff-pool", "nav.staffPool", "Staff drinks")),
        route("/settings/kitchen-stations", "nav.kitchenStations", "Stations"),
        route("/settings/kitchen-routing", "nav.kitchenRouting", "Order routing"),
        route("/settings/integrations", "nav.integrations", "Integrations"),
        prefetched(route("/settings/whatsapp", "nav.whatsapp", "WhatsApp"))},
       translation_files("setup",
                         {"booking_settings", "brand_appearance", "combo_settings", "delivery", "integrations",
                          "kitchen", "links", "loyalty", "payment_methods", "qr", "staff_pool", "whatsapp"},
                         true)});
  {
    DashRoute orgs = prefetched(route("/orgs", "nav.orgs", "Organizations"));
    orgs.platform_only = true;
    DashRoute devices = route("/devices", "nav.devices", "Devices");
    devices.remembered_keys = {"view", "days", "all"};
    areas.push_back(
        {"admin",
         {orgs, prefetched(route("/branches", "nav.branches", "Branches")),
          route("/branch-setup", "nav.branchSetup", "Branch setup"), devices,
          prefetched(route("/access/users", "nav.users", "Users")),
          prefetched(route("/access/roles", "nav.rolesPermissions", "Roles & Permissions")),
          prefetched(needs(route("/access/review", "access.review.title", "Review"), {"approvals.review"})),
          needs(route("/onboarding", "onboarding.title", "Let's open your café"), {"org.settings.read"})},
         translation_files("admin",
                           {"orgs", "users", "branches", "onboarding", "devices", "roles", "review", "branch_setup"},
                           false)});
  }
  return areas;
}

// A page is let into by the rights that offer it: the capabilities of the
// sidebar's or the settings rail's entry for its path (a record's page those
// of its list, "/menu/items/:itemId" those of "/menu/items"; a tab that is a
// route of its own those of the entry its section lights). A page opened by
// its address that no entry offers the person shows why instead of reading
// what the service refuses them. A route that names its own keeps them; the
// report pages gate themselves, each on the right its reads ask.
void gate_by_navigation(std::vector<DashArea>& areas) {
  struct Offer {
    std::string path;
    std::vector<std::string> capabilities;
  };
  // The best match below points into this vector, so it has to be complete before the routes are
  // walked: a later push_back could move its elements.
  std::vector<Offer> offers;
  for (const auto& leaf : nav_leaves()) {
    // An entry without capabilities makes no offer, so it does not shield its path: the route can
    // still take the rights of a shorter path that covers it.
    if (leaf.capabilities.empty()) continue;
    offers.push_back({leaf.path, leaf.capabilities});
    if (!leaf.section.empty()) offers.push_back({leaf.section, leaf.capabilities});
  }
  for (const auto& group : settings_nav_groups())
    for (const auto& leaf : group.leaves)
      if (!leaf.capabilities.empty()) offers.push_back({leaf.path, leaf.capabilities});
  for (auto& area : areas) {
    if (area.id == "reports") continue;
    for (auto& r : area.routes) {
      if (!r.capabilities.empty() || r.platform_only) continue;
      const Offer* best = nullptr;
      for (const auto& offer : offers) {
        // The added slash keeps the match to whole segments: "/menu/items" covers
        // "/menu/items/:itemId", but "/settings/delivery" does not cover
        // "/settings/delivery-zones". An offer for "/" covers the root page alone, since no route
        // begins with "//".
        const bool covers = r.path == offer.path || r.path.starts_with(offer.path + "/");
        // The longest covering path wins, whatever the order of the entries: for
        // "/menu/items/:itemId" an offer at "/menu/items" (11 characters) beats one at "/menu"
        // (5). Between equal paths the earlier offer stays, so a navigation leaf goes before a
        // settings leaf.
        if (covers && (best == nullptr || offer.path.size() > best->path.size())) best = &offer;
      }
      if (best != nullptr) r.capabilities = best->capabilities;
    }
  }
}

// Splits on slashes and drops the empty pieces: "/menu//items/" gives {"menu", "items"}, and both
// "" and "/" give an empty list. match_route depends on that, as the root page is the pattern
// without segments.
std::vector<std::string> segments(const std::string& path) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '/') {
      ++i;
      continue;
    }
    const size_t j = path.find('/', i);
    out.push_back(path.substr(i, j == std::string::npos ? std::string::npos : j - i));
    if (j == std::string::npos) break;
    i = j;
  }
  return out;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference and
// pointers to its routes stay valid. The initialisation runs once even when several threads call.
const std::vector<DashArea>& dash_areas() {
  static const std::vector<DashArea> areas = [] {
    auto made = make_areas();
    gate_by_navigation(made);
    return made;
  }();
  return areas;
}

// An unknown area id or path throws std::invalid_argument instead of being passed over. Paths are
// compared as the table writes them: the screen for a menu item has to name "/menu/items/:itemId",
// not a filled-in address. A path given twice keeps the later address, and a route given no screen
// keeps what the table holds.
std::vector<DashArea> areas_with_screens(const std::vector<AreaScreens>& screens) {
  std::vector<DashArea> areas = dash_areas();
  for (const auto& screen : screens) {
    auto area = std::find_if(areas.begin(), areas.end(), [&](const DashArea& a) { return a.id == screen.area_id; });
    if (area == areas.end()) throw std::invalid_argument("no feature area \"" + screen.area_id + "\"");
    for (const auto& page : screen.pages) {
      auto r = std::find_if(area->routes.begin(), area->routes.end(),
                            [&](const DashRoute& candidate) { return candidate.path == page.path; });
      if (r == area->routes.end())
        throw std::invalid_argument("the area \"" + screen.area_id + "\" has no route \"" + page.path + "\"");
      r->page = page.url;
    }
  }
  return areas;
}

Provider<std::vector<DashArea>> dashAreasProvider("dashAreasProvider", [](Ref&) { return dash_areas(); });

// Starts from an empty location, so the query is carried over only as far as the mode allows. With
// keys {"edit", "branches"}, "/users?branches=b1&x=2&edit=u1" becomes "/access/users" with
// edit=u1, then branches=b1; x is dropped. A key that is missing adds nothing.
Location LegacyRedirect::apply(const Location& location) const {
  Location out;
  out.path = new_path;
  switch (query) {
    case RedirectQuery::none:
      break;
    case RedirectQuery::all:
      out.query = location.query;
      break;
    case RedirectQuery::keys:
      // Key by key in the table's order, every value of each.
      for (const auto& key : keys) {
        for (const auto& item : location.query) {
          if (item.first == key) out.query.push_back(item);
        }
      }
      break;
  }
  return out;
}

// Old paths are compared whole, so the order of the rows does not matter and "/delivery" does not
// catch "/delivery/zones". No target is itself an old path, so one lookup settles an address; two
// rows pointing at each other would have dash_redirect answer each with the other.
const std::vector<LegacyRedirect>& legacy_redirects() {
  using enum RedirectQuery;
  static const std::vector<LegacyRedirect> table{
      {"/access", "/access/users", none, {}},
      {"/analytics", "/reports/operations", none, {}},
      {"/delivery/channels", "/menu/pricing", none, {}},
      {"/delivery", "/settings/delivery", none, {}},
      {"/delivery/settings", "/settings/delivery", none, {}},
      {"/delivery/zones", "/settings/delivery-zones", none, {}},
      {"/insights/inventory-reports", "/reports/inventory", none, {}},
      {"/insights/profitability", "/reports/operations", none, {}},
      {"/insights/sales", "/reports/operations", none, {}},
      {"/insights/tables", "/reports/operations", none, {}},
      {"/inventory", "/inventory/today", none, {}},
      {"/inventory/items", "/inventory/ingredients", none, {}},
      {"/inventory/reports", "/reports/inventory", none, {}},
      {"/kitchen/routing", "/settings/kitchen-routing", none, {}},
      {"/kitchen/stations", "/settings/kitchen-stations", none, {}},
      {"/menu", "/menu/items", none, {}},
      {"/menu/overrides", "/menu/pricing", none, {}},
      {"/menu/recipes", "/menu/items", none, {}},
      {"/permissions", "/access/roles", keys, {"user"}},
      {"/qr", "/settings/qr", none, {}},
      {"/reports/operations/profitability", "/reports/operations", none, {}},
      {"/reports/operations/tables", "/reports/operations", none, {}},
      {"/reports/sales", "/reports/operations", none, {}},
      {"/shifts", "/tills", all, {}},
      {"/users", "/access/users", keys, {"edit", "branches"}},
  };
  return table;
}

// "/tills//" gives "/tills" and "//" gives "/", as the last remaining character is not removed.
// Slashes inside the path stay, and an empty path stays empty.
std::string normalize_path(const std::string& path) {
  if (path.size() <= 1) return path;
  std::string out = path;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::optional<Location> resolve_legacy_redirect(const Location& location) {
  const std::string path = normalize_path(location.path);
  for (const auto& r : legacy_redirects()) {
    if (r.old_path == path) return r.apply(location);
  }
  return std::nullopt;
}

// Each pointer refers to a route inside the areas passed in, so that vector has to outlive the
// result and stay unchanged. A path without a leading slash gets one in the copied text only.
std::vector<std::pair<std::string, const DashRoute*>> flatten_routes(const std::vector<DashArea>& areas) {
  std::vector<std::pair<std::string, const DashRoute*>> out;
  for (const auto& area : areas) {
    for (const auto& r : area.routes) {
      out.emplace_back(r.path.starts_with('/') ? r.path : "/" + r.path, &r);
    }
  }
  return out;
}

// Compares segment by segment and keeps the route with the most literal segments, the first in
// table order on a tie. "/menu/items/42" has three segments, so "/menu/items/:itemId" fits with
// two literals and itemId = "42", while "/menu/items" is dropped for its length. The result points
// into areas, which has to outlive it.
std::optional<RouteMatch> match_route(const std::vector<DashArea>& areas, const std::string& path) {
  const auto wanted = segments(normalize_path(path));
  std::optional<RouteMatch> best;
  // Starts below zero so that a match without literal segments still counts: "/" has no segments
  // and scores 0.
  int best_literals = -1;
  for (const auto& area : areas) {
    for (const auto& r : area.routes) {
      const auto pattern = segments(r.path);
      if (pattern.size() != wanted.size()) continue;
      RouteMatch m{&r, area.id, {}};
      int literals = 0;
      bool ok = true;
      for (size_t i = 0; i < pattern.size() && ok; ++i) {
        if (pattern[i].starts_with(':')) {
          // The parameter's name loses its colon, and only here is the wanted segment decoded;
          // literal segments are compared in their raw form.
          m.params.emplace_back(pattern[i].substr(1), decode_query_component(wanted[i]));
        } else if (pattern[i] == wanted[i]) {
          ++literals;
        } else {
          ok = false;
        }
      }
      if (ok && literals > best_literals) {
        best = std::move(m);
        best_literals = literals;
      }
    }
  }
  return best;
}

// Returns the text as given, query included, if it starts with a single slash. "//" is refused
// because such a reference names a host, and the login page because a signed-in user sent there
// would be redirected again. The login test uses the trimmed path, so "/login/?x=1" is refused
// too.
std::optional<std::string> safe_return_path(const std::optional<std::string>& raw) {
  if (!raw || raw->empty()) return std::nullopt;
  if (!raw->starts_with('/') || raw->starts_with("//")) return std::nullopt;
  const std::string path = normalize_path(Location::parse(*raw).path);
  if (path.empty() || path == "/login") return std::nullopt;
  return *raw;
}

// Returns the address to go to, or nullopt to stay; the first rule that fits decides. Retired
// paths come before the session is looked at. The login page comes before the status checks, or a
// signed-out visitor on it would be sent to it again. While the session loads, other pages stay
// where they are. A requested sign-out gives a plain "/login", any other one adds the address to
// return to.
std::optional<std::string> dash_redirect(SessionStatus status, std::optional<SignOutReason> last_sign_out,
                                         bool sends_to_onboarding, const Location& requested) {
  if (auto legacy = resolve_legacy_redirect(requested)) return legacy->str();
  const std::string path = normalize_path(requested.path);
  if (path == "/login") {
    if (status == SessionStatus::signed_in) return safe_return_path(requested.param("redirect")).value_or("/");
    return std::nullopt;
  }
  if (status == SessionStatus::loading) return std::nullopt;
  if (status == SessionStatus::signed_out) {
    if (last_sign_out == SignOutReason::requested) return std::string("/login");
    // Encoded so that a query inside the requested address stays part of this one parameter; the
    // login branch above reads it back with param("redirect").
    return "/login?redirect=" + encode_query_value(requested.str(false));
  }
  if (sends_to_onboarding && path != "/onboarding") return std::string("/onboarding");
  return std::nullopt;
}

}  // namespace palvo::app::shell
