// A branch's kitchen stations in the demo (each with an optional network
// printer), the routes that send a category or a dish to a station, and the
// branch's routing mode with the mode in effect.
#include "palvo/api/kitchen_api.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/settings/setup_mocks.h"

#include <algorithm>
#include <cctype>

namespace palvo::app::mock {

namespace {

// Strips both ends and keeps inner spaces; text made only of blanks becomes empty, which the
// station handlers use to refuse a name.
std::string kitchen_trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Deleting a station only stamps deleted_at, so code that reads stations has to pass through this
// test or deleted ones reappear.
bool live(const Row& r) { return is_none(member(r, "deleted_at")); }

MockTable& stations(MockDb& db) { return db.table("kitchen_stations"); }

// An absent and an empty branch_id are refused alike.
std::string branch_param(const MockRequest& r) {
  const auto b = r.q("branch_id");
  if (!b || b->empty()) r.bad_request("Query deserialize error: missing field `branch_id`");
  return *b;
}

// Refuses a key that is absent, null or not a string; an empty string passes. The value points
// into the local body, so the text is handed back as a string of its own.
std::string body_text(const MockRequest& r, const char* key) {
  const Json body = r.json();
  const Json* v = member(body, key);
  if (v == nullptr || !v->is_string()) r.bad_request(std::string("Json deserialize error: missing field `") + key + "`");
  return v->text();
}

// The checks run from existence to organization to branch: an unknown or deleted branch is "not
// found", a branch of another organization is forbidden, and require_branch then decides for the
// caller. Platform staff skip the organization comparison but not the last check. The returned row
// lets a caller read the branch's organization.
const Row& branch_access(const MockRequest& r, const std::string& branch) {
  const Row* b = r.db->has_table("branches") ? r.db->table("branches").find(branch) : nullptr;
  if (b == nullptr || !live(*b)) r.not_found("Branch not found");
  if (r.persona != Persona::platform && text_of(*b, "org_id") != r.org_id()) {
    r.fail(MockResponse::forbidden("Not assigned to this branch"));
  }
  r.require_branch(branch);
  return *b;
}

// Finds by id alone, without looking at branch or organization, so callers must follow it with
// branch_access on the station's own branch.
Row& live_station(const MockRequest& r, const std::string& id) {
  Row* s = stations(*r.db).find(id);
  if (s == nullptr || !live(*s)) r.not_found("Station not found");
  return *s;
}

// Helps keep one default station per branch: callers run it just before they store a new default.
// In a branch where Bar is the default, making Kitchen the default passes Kitchen's id as the
// exception, and Bar loses the flag. With no exception given, it clears the flag on all live
// stations of the branch.
void clear_default(MockDb& db, const std::string& branch, const std::string& except = "") {
  std::vector<std::string> ids;
  for (const Row& s : stations(db).view()) {
    const Json* d = member(s, "is_default");
    if (live(s) && text_of(s, "branch_id") == branch && d && d->is_bool() && d->as_bool() && text_of(s, "id") != except) {
      // The ids are collected first and updated afterwards, so the table is not changed while its
      // view is being walked.
      ids.push_back(text_of(s, "id").value_or(""));
    }
  }
  Json patch = Json::object();
  patch.add("is_default", false);
  for (const auto& id : ids) stations(db).update(id, patch);
}

// A printer's address is kept without surrounding spaces; a port is 1 to 65535.
Json printer_ip(const std::optional<std::string>& ip) {
  // Absent and blank both become JSON null, which means no address.
  if (!ip) return Json();
  const std::string t = kitchen_trimmed(*ip);
  return t.empty() ? Json() : Json(t);
}
// No port is a valid choice and becomes null. A value out of range ends the request, so callers
// run this before they change any row.
Json printer_port(const MockRequest& r, const std::optional<int64_t>& port) {
  if (!port) return Json();
  if (*port < 1 || *port > 65535) r.bad_request("Printer port must be between 1 and 65535");
  return Json(*port);
}

// A null brand leaves out all three printer fields, and ip is read only when a brand is given.
// Without an updated time, the row counts as unchanged since it was created.
Row station_row(const std::string& branch_key, const std::string& key, const std::string& name, int order,
                const char* brand, const char* ip, bool is_default, bool active, const char* updated) {
  Row row = Json::object();
  row.add("id", KitchenSeed::station_id(branch_key, key));
  row.add("org_id", SeedIds::cafe_org());
  row.add("branch_id", MockSeed::branch_id_of(branch_key));
  row.add("name", name);
  row.add("name_translations", Json::object());
  row.add("sort_order", order);
  if (brand) {
    row.add("printer_brand", brand);
    row.add("printer_ip", ip);
    row.add("printer_port", 9100);
  }
  row.add("is_default", is_default);
  row.add("is_active", active);
  row.add("created_at", "2026-03-02T08:00:00.000Z");
  row.add("updated_at", updated ? updated : "2026-03-02T08:00:00.000Z");
  return row;
}

// Only the first and fourth branches get stations, with Bar as the default in both. Pastry is the
// odd case: no printer and switched off, yet seeded routes of the fourth branch point at it. The
// other branches show the page with no stations.
std::vector<Row> seed_stations() {
  const std::string first = seed_branches()[0].key, fourth = seed_branches()[3].key;
  return {station_row(fourth, "bar", "Bar", 0, "epson", "192.168.10.21", true, true, nullptr),
          station_row(fourth, "kitchen", "Kitchen", 1, "star", "192.168.10.22", false, true, nullptr),
          station_row(fourth, "pastry", "Pastry", 2, nullptr, nullptr, false, false, "2026-08-14T09:00:00.000Z"),
          station_row(first, "bar", "Bar", 0, "epson", "192.168.1.60", true, true, nullptr),
          station_row(first, "kitchen", "Kitchen", 1, "star", "192.168.1.61", false, true, nullptr)};
}

// table_key does two jobs: it is the field name the target is stored under, and it picks whether
// the target is resolved as a category or as a dish. The station key must be one that
// seed_stations uses for the same branch, since the id is built from both keys; any other would
// point at no station.
Row route_row(const char* table_key, const std::string& branch_key, const std::string& target, const char* station) {
  Row row = Json::object();
  const std::string key = table_key;
  row.add("id", mock_uuid("kitchen-route:" + key + ":" + branch_key + ":" + target));
  row.add("branch_id", MockSeed::branch_id_of(branch_key));
  row.add(key, key == "category_id" ? MockSeed::category_id(target) : MockSeed::menu_item_id(target));
  row.add("station_id", KitchenSeed::station_id(branch_key, station));
  return row;
}

// The fourth branch has its categories spread over all three stations; the first has a shorter
// set, with nothing for tea, juice or bakery.
std::vector<Row> seed_category_routes() {
  const std::string first = seed_branches()[0].key, fourth = seed_branches()[3].key;
  std::vector<Row> rows;
  for (const char* c : {"hot", "iced", "tea", "juice"}) rows.push_back(route_row("category_id", fourth, c, "bar"));
  rows.push_back(route_row("category_id", fourth, "bakery", "pastry"));
  rows.push_back(route_row("category_id", fourth, "breakfast", "kitchen"));
  for (const char* c : {"hot", "iced"}) rows.push_back(route_row("category_id", first, c, "bar"));
  rows.push_back(route_row("category_id", first, "breakfast", "kitchen"));
  return rows;
}

// These dishes have a route of their own, kept in a separate table from the category routes.
std::vector<Row> seed_item_routes() {
  const std::string fourth = seed_branches()[3].key;
  return {route_row("menu_item_id", fourth, "croissant", "kitchen"), route_row("menu_item_id", fourth, "cookie", "pastry")};
}

// The first branch stores "both" and the third "off". The rest have no row, so
// kitchen_effective_mode works out their mode, which lets the demo show chosen and automatic modes
// side by side.
std::vector<Row> seed_modes() {
  std::vector<Row> rows;
  for (const auto& [i, mode] : std::vector<std::pair<size_t, const char*>>{{0, "both"}, {2, "off"}}) {
    Row row = Json::object();
    row.add("branch_id", MockSeed::branch_id_of(seed_branches()[i].key));
    row.add("mode", mode);
    rows.push_back(std::move(row));
  }
  return rows;
}

// mode is what was chosen, or null when nothing was; effective is always filled. A branch storing
// "off" answers "off" twice, while one without a row answers null and then "kds" or "till".
Json mode_answer(MockDb& db, const std::string& branch) {
  Json out = Json::object();
  const Row* row = db.table("kitchen_routing_modes").first_where(
      [&](const Row& r) { return text_of(r, "branch_id") == branch; });
  const auto stored = row ? text_of(*row, "mode") : std::nullopt;
  out.add("mode", stored ? Json(*stored) : Json());
  out.add("effective", kitchen_effective_mode(db, branch));
  return out;
}

// Registers the PUT and DELETE pair for one kind of route, so categories and dishes follow the
// same rules. The handlers run after this call has ended, so they capture table and key by value;
// references would dangle.
void route_handlers(MockServer& server, const std::string& path, const std::string& table, const std::string& key) {
  server.on("PUT", path, [table, key](MockRequest& r) {
    r.require_cap("kitchen.stations.edit");
    const std::string branch = body_text(r, "branch_id");
    const std::string target = body_text(r, key.c_str());
    const std::string station = body_text(r, "station_id");
    branch_access(r, branch);
    const Row* s = stations(*r.db).find(station);
    // A station of another branch is refused even if the caller may use both branches. Being
    // switched off is no obstacle: is_active is not looked at.
    if (s == nullptr || !live(*s) || text_of(*s, "branch_id") != branch) {
      r.bad_request("Station does not belong to this branch");
    }
    MockTable& routes = r.db->table(table);
    // Removing before inserting keeps one route per branch and target. Sending "tea" to Bar and
    // then to Kitchen leaves the Kitchen row alone; repeating the same request leaves one row,
    // under a new id.
    routes.remove_where([&](const Row& x) { return text_of(x, "branch_id") == branch && text_of(x, key) == target; });
    Row row = Json::object();
    row.add("id", r.db->new_id(table));
    row.add("branch_id", branch);
    row.add(key, target);
    row.add("station_id", station);
    routes.insert(row, false);
    return MockResponse::empty();
  });
  // The client names the route to remove in the query.
  server.on("DELETE", path, [table, key](MockRequest& r) {
    r.require_cap("kitchen.stations.edit");
    const auto branch_q = r.q("branch_id");
    const auto target_q = r.q(key);
    if (!branch_q || branch_q->empty()) r.bad_request("Query deserialize error: missing field `branch_id`");
    if (!target_q || target_q->empty()) r.bad_request("Query deserialize error: missing field `" + key + "`");
    const std::string branch = *branch_q;
    const std::string target = *target_q;
    branch_access(r, branch);
    // Removing a route that does not exist changes nothing and gets the same empty answer, so the
    // request can be repeated.
    r.db->table(table).remove_where(
        [&](const Row& x) { return text_of(x, "branch_id") == branch && text_of(x, key) == target; });
    return MockResponse::empty();
  });
}

}  // namespace

namespace KitchenSeed {
// Stations and routes both take their ids from here, which is what makes the seeded routes meet
// the seeded stations. The branch key is part of the text because two branches each have a "bar".
std::string station_id(const std::string& branch_key, const std::string& station_key) {
  return mock_uuid("kitchen-station:" + branch_key + ":" + station_key);
}
}  // namespace KitchenSeed

// A stored mode wins and is returned as it stands, without a look at stations or screens.
// Otherwise the answer is "kds" when the branch has a working station and a screen, and "till"
// when either is lacking.
std::string kitchen_effective_mode(MockDb& db, const std::string& branch) {
  const Row* row = db.table("kitchen_routing_modes").first_where(
      [&](const Row& r) { return text_of(r, "branch_id") == branch; });
  if (row) {
    if (const auto mode = text_of(*row, "mode")) return *mode;
  }
  // Counts a station that is not deleted and is switched on; a branch whose stations are all
  // switched off is treated like one with none.
  const bool any = stations(db).first_where([&](const Row& s) {
    const Json* a = member(s, "is_active");
    return live(s) && text_of(s, "branch_id") == branch && a && a->is_bool() && a->as_bool();
  }) != nullptr;
  // Tickets go to screens only where the branch has a kitchen screen in
  // service; a demo that holds no devices at all keeps to the stations.
  const bool screen = !db.has_table("devices") || db.table("devices").first_where([&](const Row& d) {
    // The device must belong to this branch, be of kind "kds" and not be retired. Once a devices
    // table exists, even an empty one, a branch without such a device falls back to "till".
    return text_of(d, "branch_id") == branch && text_of(d, "kind") == std::optional<std::string>("kds") &&
           is_none(member(d, "retired_at"));
  }) != nullptr;
  return any && screen ? "kds" : "till";
}

void register_kitchen_mocks(MockServer& server, MockDb& db) {
  // The handlers below look these four tables up by name without checking that they exist, so the
  // seeding comes with the registration. A table that is already there is left to its owner.
  seed_table_if_absent(db, "kitchen_stations", [] { return seed_stations(); });
  seed_table_if_absent(db, "category_station_routes", [] { return seed_category_routes(); });
  seed_table_if_absent(db, "menu_item_station_routes", [] { return seed_item_routes(); });
  seed_table_if_absent(db, "kitchen_routing_modes", [] { return seed_modes(); });

  server.on("GET", "/kitchen/stations", [](MockRequest& r) {
    r.require_cap("kitchen.stations.read");
    const std::string branch = branch_param(r);
    branch_access(r, branch);
    std::vector<Row> list;
    // Stations that are switched off stay in the list, so they can be switched on again; only
    // deleted ones are dropped.
    for (const Row& s : stations(*r.db).view()) {
      if (live(s) && text_of(s, "branch_id") == branch) list.push_back(s);
    }
    auto lower = [](std::string t) {
      std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
      return t;
    };
    // Sorts by sort_order and settles ties by name without regard to case. With equal orders,
    // "bar" comes before "Kitchen", which a plain byte comparison would reverse. Stations equal in
    // both keep their table order.
    std::stable_sort(list.begin(), list.end(), [&](const Row& a, const Row& b) {
      if (int_of(a, "sort_order") != int_of(b, "sort_order")) return int_of(a, "sort_order") < int_of(b, "sort_order");
      return lower(text_of(a, "name").value_or("")) < lower(text_of(b, "name").value_or(""));
    });
    return MockResponse::ok(Json(json::Array(list.begin(), list.end())));
  });
  server.on("POST", "/kitchen/stations", [](MockRequest& r) {
    r.require_cap("kitchen.stations.create");
    const auto body = r.body_as([](const Json& j) { return api::CreateStationRequest::from_json(j); });
    // The row is kept because the new station takes its organization from the branch, not from the
    // caller; platform staff may be working in a branch of any organization.
    const Row& branch = branch_access(r, body.branch_id);
    const std::string name = kitchen_trimmed(body.name);
    if (name.empty()) r.bad_request("Station name is required");
    const Json ip = printer_ip(body.printer_ip);
    const Json port = printer_port(r, body.printer_port);
    // Comes after the name and printer checks, so a refused request does not cost the branch its
    // current default. It needs no exception, as the new station is not in the table yet.
    if (body.is_default.value_or(false)) clear_default(*r.db, body.branch_id);
    Row row = Json::object();
    row.add("id", r.db->new_id("kitchen_stations"));
    row.add("org_id", text_of(branch, "org_id").value_or(""));
    row.add("branch_id", body.branch_id);
    row.add("name", name);
    row.add("name_translations", Json::object());
    row.add("sort_order", body.sort_order.value_or(0));
    row.add("printer_brand", body.printer_brand ? Json(body.printer_brand->wire()) : Json());
    row.add("printer_ip", ip);
    row.add("printer_port", port);
    // A station created without these fields is not the default but is switched on, and sorts with
    // order 0.
    row.add("is_default", body.is_default.value_or(false));
    row.add("is_active", body.is_active.value_or(true));
    return MockResponse::created(stations(*r.db).insert(row, true));
  });
  server.on("PATCH", "/kitchen/stations/{id}", [](MockRequest& r) {
    r.require_cap("kitchen.stations.edit");
    const Row& station = live_station(r, r.param("id"));
    // id and branch are copied out as text, so later steps do not depend on the row while the
    // table is being updated.
    const std::string id = text_of(station, "id").value_or("");
    const std::string branch = text_of(station, "branch_id").value_or("");
    branch_access(r, branch);
    const Json raw = r.json();
    // Looks at the raw body so that a blank name gets its own message before the request is
    // decoded. A name left out passes, and the stored one stays.
    if (const Json* n = member(raw, "name"); n && n->is_string() && kitchen_trimmed(n->text()).empty()) {
      r.bad_request("Station name cannot be empty");
    }
    const auto body = r.body_as([](const Json& j) { return api::UpdateStationRequest::from_json(j); });
    Json patch = Json::object();
    if (body.name) patch.add("name", kitchen_trimmed(*body.name));
    if (body.sort_order) patch.add("sort_order", *body.sort_order);
    // For the printer fields, leaving a key out and sending null mean different things, and the
    // decoded request holds no value in either case. The raw body settles it: without the key the
    // stored value stays, while {"printer_ip": null} clears the address.
    if (member(raw, "printer_brand")) patch.add("printer_brand", body.printer_brand ? Json(body.printer_brand->wire()) : Json());
    if (member(raw, "printer_ip")) patch.add("printer_ip", printer_ip(body.printer_ip));
    if (member(raw, "printer_port")) patch.add("printer_port", printer_port(r, body.printer_port));
    if (body.is_default) patch.add("is_default", *body.is_default);
    if (body.is_active) patch.add("is_active", *body.is_active);
    // Runs once the whole patch is built, because printer_port can still refuse the request above.
    // This station is excepted, as the patch sets its own flag in the next step.
    if (body.is_default.value_or(false)) clear_default(*r.db, branch, id);
    return MockResponse::ok(stations(*r.db).update(id, patch));
  });
  server.on("DELETE", "/kitchen/stations/{id}", [](MockRequest& r) {
    r.require_cap("kitchen.stations.delete");
    const Row& station = live_station(r, r.param("id"));
    const std::string id = text_of(station, "id").value_or("");
    branch_access(r, text_of(station, "branch_id").value_or(""));
    Json patch = Json::object();
    // The row stays in the table and live() hides it from then on, so a second delete of the same
    // station answers "Station not found".
    patch.add("deleted_at", r.db->now_iso());
    stations(*r.db).update(id, patch);
    return MockResponse::empty();
  });
  server.on("GET", "/kitchen/routes", [](MockRequest& r) {
    r.require_cap("kitchen.stations.read");
    const std::string branch = branch_param(r);
    branch_access(r, branch);
    // Cuts a route table down to this branch and to two fields, the target and its station; the
    // route's own id is not sent, as routes are removed by branch and target.
    auto of = [&](const char* table, const char* key) {
      Json list = Json::array();
      for (const Row& x : r.db->table(table).view()) {
        if (text_of(x, "branch_id") != branch) continue;
        Json item = Json::object();
        item.add(key, text_of(x, key).value_or(""));
        item.add("station_id", text_of(x, "station_id").value_or(""));
        list.push(item);
      }
      return list;
    };
    Json out = Json::object();
    out.add("categories", of("category_station_routes", "category_id"));
    out.add("items", of("menu_item_station_routes", "menu_item_id"));
    return MockResponse::ok(out);
  });
  route_handlers(server, "/kitchen/routes/category", "category_station_routes", "category_id");
  route_handlers(server, "/kitchen/routes/item", "menu_item_station_routes", "menu_item_id");
  // The routing page's categories, for a demo where the menu does not answer them.
  on_if_absent(server, "GET", "/categories", [](MockRequest& r) {
    r.require_cap("menu.categories.read");
    const auto org = r.q("org_id");
    if (!org || org->empty()) r.bad_request("Query deserialize error: missing field `org_id`");
    r.require_same_org(org);
    std::vector<Row> list;
    // The table's rows come first, since they carry changes made in the demo; the seed is used
    // when no such table exists. The constant reference keeps the vector built here alive until
    // the handler ends.
    const std::vector<Json>& rows = r.db->has_table("categories")
                                        ? std::vector<Json>(r.db->table("categories").view().begin(),
                                                            r.db->table("categories").view().end())
                                        : r.db->seed().categories();
    for (const Row& c : rows) {
      if (live(c) && text_of(c, "org_id") == org) list.push_back(c);
    }
    // Orders by display_order and then by name. Unlike the station list, this comparison heeds
    // case, so capitals come before small letters.
    std::stable_sort(list.begin(), list.end(), [](const Row& a, const Row& b) {
      if (int_of(a, "display_order") != int_of(b, "display_order")) return int_of(a, "display_order") < int_of(b, "display_order");
      return text_of(a, "name").value_or("") < text_of(b, "name").value_or("");
    });
    return MockResponse::ok(Json(json::Array(list.begin(), list.end())));
  });
  // The routing page's dishes, page by page, for a demo where the menu does not answer them.
  on_if_absent(server, "GET", "/costing/catalog", [](MockRequest& r) {
    r.require_cap("menu.items.read");
    const auto org = r.q("org_id");
    if (!org || org->empty()) r.bad_request("Query deserialize error: missing field `org_id`");
    r.require_same_org(org);
    std::string needle = kitchen_trimmed(r.q("search").value_or(""));
    // Search and dish names are lowered the same way, so case does not matter for ASCII letters. "
    // LATTE " becomes "latte" and finds "Iced Latte".
    std::transform(needle.begin(), needle.end(), needle.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto category = r.q("category_id");
    std::vector<Json> rows;
    // Holds the filters in one place for both sources, table and seed. Without a category or a
    // search text, that filter lets the dish through.
    const auto consider = [&](const Row& m) {
      if (!live(m) || text_of(m, "org_id") != org) return;
      if (category && text_of(m, "category_id") != category) return;
      std::string name = text_of(m, "name").value_or("");
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      if (!needle.empty() && name.find(needle) == std::string::npos) return;
      // The dish is copied first, so the empty sku_costs list goes into the answer and not into
      // the stored row.
      Json c = m;
      set_member(c, "sku_costs", Json::array());
      rows.push_back(std::move(c));
    };
    if (r.db->has_table("menu_items")) {
      for (const Row& m : r.db->table("menu_items").view()) consider(m);
    } else {
      for (const Row& m : r.db->seed().menu_items()) consider(m);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
      return text_of(a, "name").value_or("") < text_of(b, "name").value_or("");
    });
    // The pointers are taken after filling and sorting: growth of rows would invalidate them, and
    // sorting would change what they point at. rows must outlive the call to page_of.
    std::vector<Row*> pointers;
    for (Json& c : rows) pointers.push_back(&c);
    return MockResponse::ok(page_of(pointers, r, 50, 500));
  });
  server.on("GET", "/kitchen/routing-mode", [](MockRequest& r) {
    r.require_cap("kitchen.stations.read");
    const std::string branch = branch_param(r);
    branch_access(r, branch);
    return MockResponse::ok(mode_answer(*r.db, branch));
  });
  server.on("PUT", "/kitchen/routing-mode", [](MockRequest& r) {
    r.require_cap("kitchen.stations.edit");
    const auto body = r.body_as([](const Json& j) { return api::SetRoutingModeRequest::from_json(j); });
    branch_access(r, body.branch_id);
    // No mode at all is allowed and means a return to the automatic choice; any other text is
    // refused before the stored row is touched.
    if (body.mode && *body.mode != "kds" && *body.mode != "till" && *body.mode != "both" && *body.mode != "off") {
      r.bad_request("mode must be kds, till, both, or off");
    }
    MockTable& modes = r.db->table("kitchen_routing_modes");
    // Removed in both cases: a new mode replaces the old row, so a branch has one at most, and
    // without a mode the branch is left with none, which hands the decision back to
    // kitchen_effective_mode.
    modes.remove_where([&](const Row& x) { return text_of(x, "branch_id") == body.branch_id; });
    if (body.mode) {
      Row row = Json::object();
      row.add("id", r.db->new_id("kitchen_routing_modes"));
      row.add("branch_id", body.branch_id);
      row.add("mode", *body.mode);
      modes.insert(row, false);
    }
    // Worked out after the change, so a caller that cleared the mode sees at once which one now
    // applies.
    return MockResponse::ok(mode_answer(*r.db, body.branch_id));
  });
}

}  // namespace palvo::app::mock
