// A branch's layout plan in the demo: its storage in pieces, the seeded
// Heliopolis plan and kitchen routing, reading a plan back into a view, and
// the three routes that read, list and save it.
#include "palvo/app/admin/admin_mocks.h"
#include "palvo/text.h"
#include "palvo/app/admin/branch_plan_store.h"
#include "palvo/app/admin/layout/plan_rules.h"
#include "palvo/app/mock/demo_clock.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <map>
#include <set>

namespace palvo::app::mock {

using admin::layout::BuilderDevice;
using admin::layout::BuilderPlan;
using admin::layout::BuilderPrinter;
using admin::layout::BuilderSection;
using admin::layout::trim_text;

namespace BranchPlanSeed {
// The branch is part of the key, so "bar" at Zamalek and "bar" at Heliopolis are different
// stations. Stations, category routes, item routes and ticket items all call this to point at the
// same row.
std::string station_id(std::string_view branch_key, std::string_view station_key) {
  return mock_uuid("kitchen-station:" + std::string(branch_key) + ":" + std::string(station_key));
}
// Slots and printers use different prefixes because a plan's pieces share one id space:
// server_plan_check refuses an id that appears twice, even across kinds.
std::string slot_id(std::string_view key) { return mock_uuid("plan-slot:heliopolis:" + std::string(key)); }
std::string printer_id(std::string_view key) { return mock_uuid("plan-printer:heliopolis:" + std::string(key)); }
}  // namespace BranchPlanSeed

namespace {

// An absent value becomes an explicit JSON null, so the column is still written and replaces an
// older value.
Json opt(const std::optional<std::string>& v) { return v ? Json(*v) : Json(); }
// A column the row never had counts as null as well. Seeded stations carry no deleted_at and still
// have to pass as live.
bool is_null_at(const Row& row, std::string_view key) { return is_none(member(row, key)); }
std::string text_or(const Row& row, std::string_view key, std::string fallback = {}) {
  return text_of(row, key).value_or(std::move(fallback));
}
// A value that is missing or is not a number gives the fallback. The canvas positions depend on
// this, since seeded stations have none.
double number_or(const Row& row, std::string_view key, double fallback) {
  const Json* v = member(row, key);
  return v && v->is_number() ? v->as_double().value_or(fallback) : fallback;
}
std::optional<int64_t> int_opt(const Row& row, std::string_view key) {
  const Json* v = member(row, key);
  if (!v || !v->is_number()) return std::nullopt;
  return v->as_i64();
}
// Only a stored true counts; a missing or null flag is false. categories_of treats a missing
// is_active the other way round.
bool true_at(const Row& row, std::string_view key) {
  const Json* v = member(row, key);
  return v && v->is_bool() && v->as_bool();
}

bool is_uuid(std::string_view text) {
  return palvo::text::matches_shape(text, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx");
}

// The unsigned char parameter is needed: names may hold UTF-8 bytes above 127, and std::tolower is
// undefined for a negative char.
std::string lower_ascii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// ---- seed ----

Json station_row(const char* branch, const char* key, const char* name, int64_t sort, const char* brand,
                 const char* ip, bool active, bool is_default, Instant updated) {
  Json r = Json::object();
  r.add("branch_id", MockSeed::branch_id_of(branch));
  r.add("created_at", iso(utc(2026, 3, 2, 8)));
  r.add("id", BranchPlanSeed::station_id(branch, key));
  r.add("is_active", active);
  r.add("is_default", is_default);
  r.add("name", name);
  r.add("name_translations", Json::object());
  r.add("org_id", SeedIds::cafe_org());
  // Without a brand the row gets no printer columns at all and the address argument is ignored.
  // Readers treat the missing columns as no printer.
  if (brand) {
    r.add("printer_brand", brand);
    r.add("printer_ip", ip);
    r.add("printer_port", 9100);
  }
  r.add("sort_order", sort);
  r.add("updated_at", iso(updated));
  return r;
}

std::vector<Row> seed_stations() {
  const Instant march = utc(2026, 3, 2, 8);
  // Zamalek's Pastry is the one inactive station. Seeded routes still point at it, but
  // live_stations leaves it out, so it does not show up as a section of the plan.
  return {
      station_row("zamalek", "bar", "Bar", 0, "epson", "192.168.10.21", true, true, march),
      station_row("zamalek", "kitchen", "Kitchen", 1, "star", "192.168.10.22", true, false, march),
      station_row("zamalek", "pastry", "Pastry", 2, nullptr, nullptr, false, false, utc(2026, 8, 14, 9)),
      station_row("heliopolis", "bar", "Bar", 0, "epson", "192.168.1.60", true, true, march),
      station_row("heliopolis", "kitchen", "Kitchen", 1, "star", "192.168.1.61", true, false, march),
  };
}

std::vector<Row> seed_modes() {
  std::vector<Row> out;
  // Zamalek has no row on purpose of the fallback: effective_routing_mode then derives its mode
  // from the stations and devices.
  for (auto [branch, mode] : {std::pair{"heliopolis", "both"}, std::pair{"new-cairo", "off"}}) {
    Json r = Json::object();
    r.add("branch_id", MockSeed::branch_id_of(branch));
    r.add("mode", mode);
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<Row> seed_category_routes() {
  const std::tuple<const char*, const char*, const char*> routes[] = {
      {"zamalek", "hot", "bar"},         {"zamalek", "iced", "bar"},       {"zamalek", "tea", "bar"},
      {"zamalek", "juice", "bar"},       {"zamalek", "bakery", "pastry"},  {"zamalek", "breakfast", "kitchen"},
      {"heliopolis", "hot", "bar"},      {"heliopolis", "iced", "bar"},    {"heliopolis", "breakfast", "kitchen"},
  };
  std::vector<Row> out;
  for (const auto& [branch, category, station] : routes) {
    Json r = Json::object();
    r.add("branch_id", MockSeed::branch_id_of(branch));
    r.add("category_id", MockSeed::category_id(category));
    r.add("station_id", BranchPlanSeed::station_id(branch, station));
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<Row> seed_item_routes() {
  std::vector<Row> out;
  for (auto [item, station] : {std::pair{"croissant", "kitchen"}, std::pair{"cookie", "pastry"}}) {
    Json r = Json::object();
    r.add("branch_id", MockSeed::branch_id_of("zamalek"));
    r.add("menu_item_id", MockSeed::menu_item_id(item));
    r.add("station_id", BranchPlanSeed::station_id("zamalek", station));
    out.push_back(std::move(r));
  }
  return out;
}

// An item counts as open only with status "firing" and all three times null, so each is written
// out here. With this seed, removing Bar from the Heliopolis plan is refused with "'Bar' (3)".
std::vector<Row> seed_ticket_items() {
  std::vector<Row> out;
  auto add = [&](const char* branch, const char* station, int count) {
    for (int i = 0; i < count; ++i) {
      Json r = Json::object();
      r.add("id", mock_uuid("kitchen-ticket-item:" + std::string(branch) + ":" + station + ":" + std::to_string(i)));
      r.add("branch_id", MockSeed::branch_id_of(branch));
      r.add("station_id", BranchPlanSeed::station_id(branch, station));
      r.add("status", "firing");
      r.add("closed_at", Json());
      r.add("bumped_at", Json());
      r.add("voided_at", Json());
      out.push_back(std::move(r));
    }
  };
  add("heliopolis", "bar", 3);
  add("zamalek", "kitchen", 2);
  return out;
}

Json seed_printer(const std::string& id, const char* role, const char* name, const std::string& ip, const char* brand,
                  double x, double y) {
  BuilderPrinter p;
  p.id = id;
  p.role = role;
  p.name = name;
  p.connection = "network";
  p.brand = brand;
  p.ip = ip;
  p.port = 9100;
  p.paper_mm = 80;
  p.x = x;
  p.y = y;
  return p.to_json();
}

// Builds either seeded version of the plan. The first has no kitchen screen, the second adds it
// and shows the Bar section on it. The braces are positional: a device is id, kind, name, receipt
// printer, registered device, x and y.
BuilderPlan heliopolis_plan(const std::string& address, bool first_version) {
  using namespace BranchPlanSeed;
  BuilderPlan plan;
  plan.devices.push_back({slot_id("counter"), "pos", "Counter 1", printer_id("receipt"),
                          AdminSeed::device_id("heliopolis", "T1"), 0, 0});
  if (!first_version) {
    plan.devices.push_back(
        {slot_id("screen"), "kitchen", "Kitchen screen", std::nullopt, AdminSeed::device_id("heliopolis", "K1"), 680, 0});
  }
  plan.printers = {
      BuilderPrinter::from_json(seed_printer(printer_id("receipt"), "receipt", "Receipt printer", address, "epson", 0, 180)),
      BuilderPrinter::from_json(seed_printer(printer_id("bar"), "kitchen", "Bar printer", "192.168.1.60", "epson", 680, 120)),
      BuilderPrinter::from_json(
          seed_printer(printer_id("kitchen"), "kitchen", "Kitchen printer", "192.168.1.61", "star", 680, 240)),
  };
  // Stays empty in the first version, because a section may only name screens that are slots of
  // the same plan.
  std::vector<std::string> bar_screens;
  if (!first_version) bar_screens.push_back(slot_id("screen"));
  plan.sections = {
      {station_id("heliopolis", "bar"), "Bar", true,
       {MockSeed::category_id("hot"), MockSeed::category_id("iced")}, bar_screens, {printer_id("bar")}, 340, 0},
      {station_id("heliopolis", "kitchen"), "Kitchen", false, {MockSeed::category_id("breakfast")}, {},
       {printer_id("kitchen")}, 340, 180},
  };
  plan.till_prints_kitchen = true;
  return plan;
}

// A station's screens and printers, one link row each, in the plan's order.
void link_station_devices(MockDb& db, const std::string& station_id, const std::vector<std::string>& screen_ids,
                          const std::vector<std::string>& printer_ids) {
  // Rows are only added here, each with a fresh id, so a second call would double the links.
  // write_plan_sections clears the branch's links before it calls this.
  for (const auto& id : screen_ids) {
    Json r = Json::object();
    r.add("id", db.new_id("kitchen_station_screens"));
    r.add("station_id", station_id);
    r.add("slot_id", id);
    db.table("kitchen_station_screens").insert(r, false);
  }
  for (const auto& id : printer_ids) {
    Json r = Json::object();
    r.add("id", db.new_id("kitchen_station_printers"));
    r.add("station_id", station_id);
    r.add("printer_id", id);
    db.table("kitchen_station_printers").insert(r, false);
  }
}

// Stores the second version as the current plan and both versions as history. Does nothing when
// the branch row is absent.
void seed_heliopolis(MockDb& db) {
  const std::string branch_id = MockSeed::branch_id_of("heliopolis");
  Row* branch = db.table("branches").find(branch_id);
  if (!branch) return;
  // The receipt printer takes the branch's own address. load_saved compares the two, and a
  // different address would make it swap in another printer on the first read.
  const std::string address = text_of(*branch, "printer_ip").value_or("192.168.1.40");
  const BuilderPlan plan = heliopolis_plan(address, false);
  write_plan_pieces(db, SeedIds::cafe_org(), branch_id, plan);
  // Only the links are written here. The stations, category routes and routing mode of Heliopolis
  // come from their own seed tables, so write_plan_sections and write_plan_branch are not needed.
  for (const auto& s : plan.sections) {
    link_station_devices(db, s.id, s.screen_ids, s.printer_ids);
  }
  const Instant saved_at[] = {utc(2026, 9, 1, 9, 30), utc(2026, 9, 20, 10, 15)};
  for (int n = 1; n <= 2; ++n) {
    Json r = Json::object();
    r.add("id", mock_uuid("plan-version:heliopolis:" + std::to_string(n)));
    r.add("org_id", SeedIds::cafe_org());
    r.add("branch_id", branch_id);
    r.add("version", n);
    r.add("plan", heliopolis_plan(address, n == 1).to_json());
    r.add("saved_by", persona_user_id(Persona::owner));
    r.add("saved_at", iso(shifted(saved_at[n - 1], demo_shift(db))));
    db.table("branch_plan_versions").insert(r, false);
  }
  // Must equal the highest version row above. A save is accepted only against this number, so the
  // next one here expects 2 and stores 3.
  set_member(*branch, "hardware_plan_version", 2);
  set_member(*branch, "till_prints_kitchen", true);
}

// The kitchen demo may have made the table first, and then its rows stay. Otherwise the source
// function is handed over to fill the table lazily.
void seed_if_absent(MockDb& db, const char* table, std::vector<Row> (*source)()) {
  if (!db.has_table(table)) db.lazy_table(table, source);
}

// ---- reading back ----

std::string stable_id(const std::string& branch_id, const std::string& key) {
  // The same branch and key give the same id on every read. A proposed plan that was never stored
  // therefore keeps its piece ids between requests, and the client can save it as received.
  return mock_uuid("plan-stable:" + branch_id + ":" + key);
}

std::vector<const Row*> registered_devices(MockDb& db, const std::string& branch_id) {
  std::vector<const Row*> out;
  for (const Row& r : db.table("devices").view()) {
    if (text_of(r, "branch_id") == branch_id && is_null_at(r, "retired_at")) out.push_back(&r);
  }
  // The order decides the layout: assemble stacks devices from top to bottom as they come. Sorting
  // by kind and then code keeps a device in its place between reads.
  std::stable_sort(out.begin(), out.end(), [](const Row* a, const Row* b) {
    return std::pair(text_or(*a, "kind"), text_or(*a, "code")) < std::pair(text_or(*b, "kind"), text_or(*b, "code"));
  });
  return out;
}

// Deleted categories are left out in both cases. With active set, those switched off are left out
// too, and a row without is_active counts as on.
std::vector<const Row*> categories_of(MockDb& db, const std::string& org_id, bool active) {
  std::vector<const Row*> out;
  for (const Row& r : db.table("categories").view()) {
    if (text_of(r, "org_id") != org_id || !is_null_at(r, "deleted_at")) continue;
    if (active) {
      const Json* a = member(r, "is_active");
      if (a && a->is_bool() && !a->as_bool()) continue;
    }
    out.push_back(&r);
  }
  std::stable_sort(out.begin(), out.end(), [](const Row* a, const Row* b) {
    const auto da = int_opt(*a, "display_order"), db_ = int_opt(*b, "display_order");
    // Categories with a display_order come before those without one. Equal or missing numbers fall
    // back to the name, ignoring ASCII case: "Tea" (1), "Juice" (2), then an unnumbered "bakery".
    if (da.has_value() != db_.has_value()) return da.has_value();
    if (da && *da != *db_) return *da < *db_;
    return lower_ascii(text_or(*a, "name")) < lower_ascii(text_or(*b, "name"));
  });
  return out;
}

// Live means neither deleted nor switched off. The save handler uses a wider set of its own that
// includes inactive stations.
std::vector<Row*> live_stations(MockDb& db, const std::string& branch_id) {
  auto out = db.table("kitchen_stations").where([&](const Row& r) {
    return text_of(r, "branch_id") == branch_id && is_null_at(r, "deleted_at") && true_at(r, "is_active");
  });
  std::stable_sort(out.begin(), out.end(), [](const Row* a, const Row* b) {
    const int64_t sa = int_opt(*a, "sort_order").value_or(0), sb = int_opt(*b, "sort_order").value_or(0);
    if (sa != sb) return sa < sb;
    return lower_ascii(text_or(*a, "name")) < lower_ascii(text_or(*b, "name"));
  });
  return out;
}

std::map<std::string, std::vector<std::string>> station_routes(MockDb& db, const std::string& branch_id,
                                                               const std::string& org_id) {
  std::map<std::string, size_t> position;
  // The size is read before the insert, so categories get 0, 1, 2 in menu order. Inactive
  // categories are included, so a read followed by a save does not lose their routes.
  for (const Row* c : categories_of(db, org_id, false)) position.emplace(text_or(*c, "id"), position.size());
  std::vector<std::pair<size_t, const Row*>> kept;
  for (const Row& r : db.table("category_station_routes").view()) {
    if (text_of(r, "branch_id") != branch_id) continue;
    auto it = position.find(text_or(r, "category_id"));
    // A route whose category is deleted or belongs to another organisation has no position and
    // drops out of the plan.
    if (it != position.end()) kept.emplace_back(it->second, &r);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& [pos, r] : kept) out[text_or(*r, "station_id")].push_back(text_or(*r, "category_id"));
  return out;
}

// Compares trimmed addresses and takes a missing port as 9100 on either side, so an unset port
// equals an explicit 9100. A printer that is not on the network never matches.
bool same_printer(const BuilderPrinter& p, const std::string& address, std::optional<int64_t> port) {
  if (!p.network() || !p.ip) return false;
  return trim_text(*p.ip) == trim_text(address) && p.port.value_or(9100) == port.value_or(9100);
}

BuilderPrinter proposed_printer(std::string id, const char* role, std::string name, std::optional<std::string> brand,
                                std::string address, std::optional<int64_t> port, double x, double y) {
  BuilderPrinter p;
  p.id = std::move(id);
  p.role = role;
  p.name = std::move(name);
  p.connection = "network";
  p.brand = std::move(brand);
  p.ip = std::move(address);
  p.port = port.value_or(9100);
  p.paper_mm = 80;
  p.x = x;
  p.y = y;
  return p;
}

// Proposes a plan from what the branch already has, without storing anything. Tills and waiter
// devices stack at x 0, sections at x 340, kitchen screens and kitchen printers at x 680.
BuilderPlan assemble(MockDb& db, const std::string& branch_id, const Row& branch) {
  BuilderPlan plan;
  std::optional<std::string> receipt_id;
  // The id is fixed before the loop because the front devices refer to it. The printer itself is
  // added after the loop, when its height is known: below two front devices (y 0 and 120) it sits
  // at 300.
  if (!is_null_at(branch, "printer_ip")) receipt_id = stable_id(branch_id, "receipt-printer");
  int front = 0, kitchen = 0;
  for (const Row* r : registered_devices(db, branch_id)) {
    const std::string kind = text_or(*r, "kind");
    BuilderDevice d;
    // Registered devices say "kds" where the plan says "kitchen". Any kind other than "kds" and
    // "waiter" becomes a till.
    d.kind = kind == "kds" ? "kitchen" : kind == "waiter" ? "waiter" : "pos";
    d.id = stable_id(branch_id, "device:" + text_or(*r, "id"));
    d.device_id = text_or(*r, "id");
    const std::string label = text_or(*r, "label");
    d.name = trim_text(label).empty() ? text_or(*r, "code") : label;
    if (d.kind == "kitchen") {
      d.x = 680;
      // This counter goes on with the kitchen printers further down, as they share the column. One
      // screen and two station printers get y 0, 120 and 240.
      d.y = kitchen++ * 120.0;
    } else {
      d.receipt_printer_id = receipt_id;
      d.x = 0;
      d.y = front++ * 120.0;
    }
    plan.devices.push_back(std::move(d));
  }
  if (receipt_id) {
    plan.printers.push_back(proposed_printer(*receipt_id, "receipt", "Receipt printer", text_of(branch, "printer_brand"),
                                             text_or(branch, "printer_ip"), int_opt(branch, "printer_port"), 0,
                                             front * 120.0 + 60));
  }
  const auto routes = station_routes(db, branch_id, text_or(branch, "org_id"));
  int j = 0;
  for (const Row* st : live_stations(db, branch_id)) {
    BuilderSection s;
    s.id = text_or(*st, "id");
    s.name = text_or(*st, "name");
    s.is_default = true_at(*st, "is_default");
    if (auto it = routes.find(s.id); it != routes.end()) s.category_ids = it->second;
    const std::optional<std::string> ip = text_of(*st, "printer_ip");
    // Each section gets a printer piece of its own, keyed by the section, even when two stations
    // have the same address.
    if (ip && !trim_text(*ip).empty()) {
      BuilderPrinter p = proposed_printer(stable_id(branch_id, "station-printer:" + s.id), "kitchen", s.name + " printer",
                                          text_of(*st, "printer_brand"), *ip, int_opt(*st, "printer_port"), 680,
                                          kitchen++ * 120.0);
      s.printer_ids = {p.id};
      plan.printers.push_back(std::move(p));
    }
    s.x = number_or(*st, "canvas_x", 340);
    s.y = number_or(*st, "canvas_y", j * 180.0);
    plan.sections.push_back(std::move(s));
    ++j;
  }
  // server_plan_check wants exactly one default section, so a proposal without one could not be
  // saved. The first station in sort order takes the role.
  if (!plan.sections.empty() &&
      std::none_of(plan.sections.begin(), plan.sections.end(), [](const auto& s) { return s.is_default; })) {
    plan.sections.front().is_default = true;
  }
  // The first plan proposes the routing the kitchen pages left in force, stored
  // or derived from the stations, so that saved as proposed it keeps it: when
  // tickets go to screens, the branch's kitchen screens show every section.
  const std::string mode = effective_routing_mode(db, branch_id);
  if (mode == "kds" || mode == "both") {
    std::vector<std::string> screens;
    for (const auto& d : plan.devices) {
      if (d.kind == "kitchen") screens.push_back(d.id);
    }
    for (auto& s : plan.sections) s.screen_ids = screens;
  }
  // "both" sets screens and till printing, "till" only the latter and "kds" only the screens.
  // "off" sets neither.
  plan.till_prints_kitchen = mode == "till" || mode == "both";
  return plan;
}

// The sort_order written by write_plan_pieces is the index in the saved plan, so sorting by it
// gives devices and printers back in the order they were saved.
std::vector<const Row*> sorted_rows(MockDb& db, const char* table, const std::string& branch_id) {
  std::vector<const Row*> out;
  for (const Row& r : db.table(table).view()) {
    if (text_of(r, "branch_id") == branch_id) out.push_back(&r);
  }
  std::stable_sort(out.begin(), out.end(), [](const Row* a, const Row* b) {
    return int_opt(*a, "sort_order").value_or(0) < int_opt(*b, "sort_order").value_or(0);
  });
  return out;
}

std::vector<std::string> linked(MockDb& db, const char* table, const char* column, const std::string& station,
                                const std::vector<std::string>& order) {
  std::vector<std::pair<long, std::string>> found;
  for (const Row& r : db.table(table).view()) {
    if (text_of(r, "station_id") != station) continue;
    const std::string v = text_or(r, column);
    auto it = std::find(order.begin(), order.end(), v);
    // Links are returned in the order of the plan's own device or printer list. An id missing from
    // that list is kept, and its -1 sorts it to the front.
    found.emplace_back(it == order.end() ? -1 : static_cast<long>(it - order.begin()), v);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

// Rebuilds the plan from its tables and then adopts printer changes made outside it. Nothing is
// written here: the adjusted plan lives in the answer until someone saves it. Devices and printers
// are read first because their order sorts each section's links.
BuilderPlan load_saved(MockDb& db, const std::string& branch_id, const Row& branch) {
  BuilderPlan plan;
  std::vector<std::string> slot_order, printer_order;
  for (const Row* r : sorted_rows(db, "branch_device_slots", branch_id)) {
    BuilderDevice d;
    d.id = text_or(*r, "id");
    d.kind = text_or(*r, "kind");
    d.name = text_or(*r, "name");
    d.receipt_printer_id = text_of(*r, "receipt_printer_id");
    d.device_id = text_of(*r, "device_id");
    d.x = number_or(*r, "canvas_x", 0);
    d.y = number_or(*r, "canvas_y", 0);
    slot_order.push_back(d.id);
    plan.devices.push_back(std::move(d));
  }
  for (const Row* r : sorted_rows(db, "branch_printers", branch_id)) {
    plan.printers.push_back(BuilderPrinter::from_json(*r));
    printer_order.push_back(plan.printers.back().id);
  }
  const auto routes = station_routes(db, branch_id, text_or(branch, "org_id"));
  // Section i is built from station i, and the loop below indexes both lists together. Skipping a
  // station while building would pair sections with the wrong rows.
  const auto stations = live_stations(db, branch_id);
  int j = 0;
  for (const Row* st : stations) {
    BuilderSection s;
    s.id = text_or(*st, "id");
    s.name = text_or(*st, "name");
    s.is_default = true_at(*st, "is_default");
    if (auto it = routes.find(s.id); it != routes.end()) s.category_ids = it->second;
    s.screen_ids = linked(db, "kitchen_station_screens", "slot_id", s.id, slot_order);
    s.printer_ids = linked(db, "kitchen_station_printers", "printer_id", s.id, printer_order);
    s.x = number_or(*st, "canvas_x", 340);
    s.y = number_or(*st, "canvas_y", j * 180.0);
    plan.sections.push_back(std::move(s));
    ++j;
  }
  // The kitchen station and branch endpoints can change the single printer
  // fields outside the plan: bring the plan in line with them.
  for (size_t i = 0; i < plan.sections.size(); ++i) {
    BuilderSection& s = plan.sections[i];
    const Row& st = *stations[i];
    const std::string address = trim_text(text_or(st, "printer_ip"));
    // A station without an address says nothing about its printers, so the section keeps the ones
    // it is linked to.
    if (address.empty()) continue;
    const auto port = int_opt(st, "printer_port");
    const auto brand = text_of(st, "printer_brand");
    // The first network printer is the one write_plan_sections copies into the station's single
    // printer fields, so it is the one to compare with them.
    const BuilderPrinter* current = nullptr;
    for (const auto& id : s.printer_ids) {
      const auto* p = plan.printer(id);
      if (p && p->network()) {
        current = p;
        break;
      }
    }
    if (current && same_printer(*current, address, port) && current->brand == brand) continue;
    std::string chosen;
    // A kitchen printer already in the plan with the same address, port and brand is used again,
    // so a second piece for the same device is not added.
    for (const auto& p : plan.printers) {
      if (p.role == "kitchen" && same_printer(p, address, port) && p.brand == brand) {
        chosen = p.id;
        break;
      }
    }
    if (chosen.empty()) {
      // Address and port are part of the key. Until the plan is saved, repeated reads propose the
      // same piece, and a later change of address yields a new one.
      const std::string key = "station-printer:" + s.id + ":" + address + ":" + std::to_string(port.value_or(9100));
      BuilderPrinter p =
          proposed_printer(stable_id(branch_id, key), "kitchen", s.name + " printer", brand, address, port, 680, s.y);
      chosen = p.id;
      // Adding to the vector may move its printers, so the pointer in current must not be used
      // after this.
      plan.printers.push_back(std::move(p));
    }
    // The chosen printer has to come first, because the next save copies the first network printer
    // back to the station. With printers A and B and B chosen, the list becomes B, A; a new C
    // gives C, A, B.
    std::erase(s.printer_ids, chosen);
    s.printer_ids.insert(s.printer_ids.begin(), chosen);
  }
  if (const auto address = text_of(branch, "printer_ip")) {
    const auto port = int_opt(branch, "printer_port");
    const auto brand = text_of(branch, "printer_brand");
    // A plan printer without a brand matches whatever brand the branch has, because
    // write_plan_branch leaves the branch's brand alone in that case. Without this, such a plan
    // would be changed on every read.
    auto matches = [&](const BuilderPrinter& p) { return same_printer(p, *address, port) && (!p.brand || p.brand == brand); };
    // The first till with a network receipt printer, picked by the same rule as in
    // write_plan_branch. Other tills keep their printers even when the branch's address changes.
    BuilderDevice* till = nullptr;
    for (auto& d : plan.devices) {
      if (d.kind != "pos" || !d.receipt_printer_id) continue;
      const auto* p = plan.printer(*d.receipt_printer_id);
      if (p && p->network()) {
        till = &d;
        break;
      }
    }
    if (till && !matches(*plan.printer(*till->receipt_printer_id))) {
      std::string chosen;
      for (const auto& p : plan.printers) {
        if (p.role == "receipt" && matches(p)) {
          chosen = p.id;
          break;
        }
      }
      if (chosen.empty()) {
        const std::string key = "receipt-printer:" + *address + ":" + std::to_string(port.value_or(9100));
        BuilderPrinter p = proposed_printer(stable_id(branch_id, key), "receipt", "Receipt printer", brand,
                                            trim_text(*address), port, 0, till->y + 60);
        chosen = p.id;
        // The till pointer stays valid across this, as it points into the devices and only the
        // printers grow.
        plan.printers.push_back(std::move(p));
      }
      till->receipt_printer_id = chosen;
    }
  }
  // The routing in force, as the kitchen pages and the last save wrote it: a
  // plan read back and saved unchanged keeps it.
  const std::string mode = effective_routing_mode(db, branch_id);
  plan.till_prints_kitchen = mode == "till" || mode == "both";
  return plan;
}

Json counts_json(const std::vector<std::pair<std::string, int64_t>>& counts) {
  Json out = Json::array();
  for (const auto& [station, count] : counts) {
    Json c = Json::object();
    c.add("section_id", station);
    c.add("count", count);
    out.push(std::move(c));
  }
  return out;
}

// ---- the save's check ----

void add_problem(std::vector<std::string>& out, std::string text) {
  // Compares with the last message only. Two nameless devices in a row give one line, but the same
  // text returns once another problem stands between.
  if (out.empty() || out.back() != text) out.push_back(std::move(text));
}

}  // namespace

// ---- storage ----

void write_plan_pieces(MockDb& db, const std::string& org_id, const std::string& branch_id, const BuilderPlan& plan) {
  // Removes the pieces that left the plan, then writes the others in plan order. The ids of
  // removed slots are collected before the rows go, since the screen links and activation codes
  // are cleaned up by those ids afterwards.
  std::set<std::string> device_ids, printer_ids;
  for (const auto& d : plan.devices) device_ids.insert(d.id);
  for (const auto& p : plan.printers) printer_ids.insert(p.id);
  std::set<std::string> removed;
  for (const Row& r : db.table("branch_device_slots").view()) {
    if (text_of(r, "branch_id") == branch_id && !device_ids.count(text_or(r, "id"))) removed.insert(text_or(r, "id"));
  }
  db.table("branch_device_slots").remove_where([&](const Row& r) { return removed.count(text_or(r, "id")) > 0; });
  db.table("branch_printers").remove_where([&](const Row& r) {
    return text_of(r, "branch_id") == branch_id && !printer_ids.count(text_or(r, "id"));
  });
  db.table("kitchen_station_screens").remove_where([&](const Row& r) { return removed.count(text_or(r, "slot_id")) > 0; });
  // A code issued for a removed slot has nothing left to activate and goes with it. Codes for the
  // branch as a whole have no slot and stay.
  db.table("activation_codes").remove_where([&](const Row& r) {
    const auto slot = text_of(r, "slot_id");
    return slot && removed.count(*slot) > 0;
  });
  int64_t i = 0;
  for (const auto& d : plan.devices) {
    Json r = Json::object();
    r.add("id", d.id);
    r.add("org_id", org_id);
    r.add("branch_id", branch_id);
    r.add("kind", d.kind);
    r.add("name", trim_text(d.name));
    r.add("device_id", opt(d.device_id));
    r.add("receipt_printer_id", opt(d.receipt_printer_id));
    r.add("canvas_x", d.x);
    r.add("canvas_y", d.y);
    // The position in the plan is stored on each save, which is how load_saved restores the order.
    r.add("sort_order", i++);
    db.table("branch_device_slots").put(r);
  }
  int64_t k = 0;
  for (const auto& p : plan.printers) {
    Json r = p.to_json();
    set_member(r, "name", trim_text(p.name));
    // Only the fields that fit the connection survive: a network printer loses its host device,
    // any other loses its address and port. An unset network port is stored as 9100.
    if (p.network()) {
      set_member(r, "ip", p.ip ? Json(trim_text(*p.ip)) : Json());
      set_member(r, "port", p.port.value_or(9100));
      set_member(r, "host_device_id", Json());
    } else {
      set_member(r, "ip", Json());
      set_member(r, "port", Json());
    }
    r.add("org_id", org_id);
    r.add("branch_id", branch_id);
    r.add("sort_order", k++);
    db.table("branch_printers").put(r);
  }
}

void write_plan_sections(MockDb& db, const std::string& org_id, const std::string& branch_id, const BuilderPlan& plan,
                         const std::string& now) {
  MockTable& stations = db.table("kitchen_stations");
  // Clears the flag on every station not deleted, also the inactive ones outside the plan.
  // Otherwise one of those could stay default next to the section the plan names.
  for (Row* r : stations.where([&](const Row& r) { return text_of(r, "branch_id") == branch_id && is_null_at(r, "deleted_at"); })) {
    set_member(*r, "is_default", false);
  }
  int64_t i = 0;
  for (const auto& s : plan.sections) {
    // A station row has room for one printer, so the first network printer of the section is
    // copied there. With none, the three fields become null. The full list is kept in the link
    // table.
    const BuilderPrinter* printer = nullptr;
    for (const auto& id : s.printer_ids) {
      const auto* p = plan.printer(id);
      if (p && p->network()) {
        printer = p;
        break;
      }
    }
    Json fields = Json::object();
    fields.add("name", trim_text(s.name));
    fields.add("sort_order", i++);
    fields.add("is_default", s.is_default);
    // Saving a section switches its station on and undoes a deletion, so a plan can bring back a
    // station under its old id.
    fields.add("is_active", true);
    fields.add("deleted_at", Json());
    fields.add("canvas_x", s.x);
    fields.add("canvas_y", s.y);
    fields.add("printer_brand", printer ? opt(printer->brand) : Json());
    fields.add("printer_ip", printer && printer->ip ? Json(trim_text(*printer->ip)) : Json());
    fields.add("printer_port", printer ? Json(printer->port.value_or(9100)) : Json());
    fields.add("updated_at", now);
    // An existing row gets only the fields above, so its translations and creation time last
    // through a save. Those two are filled in for a new station alone.
    if (Row* row = stations.find(s.id)) {
      stations.update(s.id, fields);
      (void)row;
    } else {
      Json r = Json::object();
      r.add("id", s.id);
      r.add("org_id", org_id);
      r.add("branch_id", branch_id);
      r.add("name_translations", Json::object());
      r.add("created_at", now);
      for (const auto& [key, value] : fields.members()) r.add(key, value);
      stations.insert(r, false);
    }
  }
  // Deleted stations are counted too, so the links of a section dropped in this save are cleared
  // with the rest.
  std::set<std::string> ids;
  for (const Row& r : stations.view()) {
    if (text_of(r, "branch_id") == branch_id) ids.insert(text_or(r, "id"));
  }
  auto of_branch = [&](const Row& r) { return ids.count(text_or(r, "station_id")) > 0; };
  db.table("kitchen_station_screens").remove_where(of_branch);
  db.table("kitchen_station_printers").remove_where(of_branch);
  db.table("category_station_routes").remove_where([&](const Row& r) { return text_of(r, "branch_id") == branch_id; });
  for (const auto& s : plan.sections) {
    link_station_devices(db, s.id, s.screen_ids, s.printer_ids);
    for (const auto& id : s.category_ids) {
      Json r = Json::object();
      r.add("id", db.new_id("category_station_routes"));
      r.add("branch_id", branch_id);
      r.add("category_id", id);
      r.add("station_id", s.id);
      db.table("category_station_routes").insert(r, false);
    }
  }
}

void write_plan_branch(MockDb& db, Row& branch, const BuilderPlan& plan) {
  const std::string branch_id = text_or(branch, "id");
  // The old row goes first so that the branch has exactly one mode row. effective_routing_mode
  // takes the first it finds.
  db.table("kitchen_routing_modes").remove_where([&](const Row& r) { return text_of(r, "branch_id") == branch_id; });
  Json mode = Json::object();
  mode.add("id", db.new_id("kitchen_routing_modes"));
  mode.add("branch_id", branch_id);
  mode.add("mode", admin::layout::routing_mode_for(plan));
  db.table("kitchen_routing_modes").insert(mode, false);
  set_member(branch, "till_prints_kitchen", plan.till_prints_kitchen);
  // The first till with a network receipt printer sets the branch's own printer fields. When no
  // till has one, the branch keeps the address it had.
  for (const auto& d : plan.devices) {
    if (d.kind != "pos" || !d.receipt_printer_id) continue;
    const auto* p = plan.printer(*d.receipt_printer_id);
    if (!p || !p->network()) continue;
    set_member(branch, "printer_ip", p->ip ? Json(trim_text(*p->ip)) : Json());
    set_member(branch, "printer_port", p->port.value_or(9100));
    // A printer without a brand leaves the branch's brand unchanged; load_saved allows for this
    // when it compares them.
    if (p->brand) set_member(branch, "printer_brand", *p->brand);
    break;
  }
  set_member(branch, "updated_at", db.now_iso());
}

// A stored mode wins over everything, "off" included. Without one, an active station and a kitchen
// screen in service give "kds", and if either is missing the answer is "till". Retiring the only
// screen therefore moves such a branch to "till".
std::string effective_routing_mode(MockDb& db, const std::string& branch_id) {
  const Row* mode = db.table("kitchen_routing_modes").first_where([&](const Row& r) {
    return text_of(r, "branch_id") == branch_id;
  });
  if (mode) {
    if (auto m = text_of(*mode, "mode")) return *m;
  }
  const Row* active = db.table("kitchen_stations").first_where([&](const Row& r) {
    return text_of(r, "branch_id") == branch_id && true_at(r, "is_active") && is_null_at(r, "deleted_at");
  });
  // Tickets go to screens only where the branch has a kitchen screen in
  // service; a demo that holds no devices at all keeps to the stations.
  const bool screen = !db.has_table("devices") || db.table("devices").first_where([&](const Row& d) {
    return text_of(d, "branch_id") == branch_id && text_of(d, "kind") == std::optional<std::string>("kds") &&
           is_null_at(d, "retired_at");
  }) != nullptr;
  return active && screen ? "kds" : "till";
}

std::vector<std::pair<std::string, int64_t>> open_items_at(MockDb& db, const std::string& branch_id) {
  std::vector<std::pair<std::string, int64_t>> out;
  for (const Row& r : db.table("kitchen_ticket_items").view()) {
    if (text_of(r, "branch_id") != branch_id || text_of(r, "status") != "firing") continue;
    // All three times must be empty: an item that was closed, bumped or voided no longer holds its
    // section open, whatever its status says.
    if (!is_null_at(r, "closed_at") || !is_null_at(r, "bumped_at") || !is_null_at(r, "voided_at")) continue;
    const auto station = text_of(r, "station_id");
    if (!station) continue;
    // A linear search in a vector, not a map, because the result keeps the stations in the order
    // they are first met.
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == *station; });
    if (it == out.end()) {
      out.emplace_back(*station, 1);
    } else {
      ++it->second;
    }
  }
  return out;
}

Json branch_plan_view(MockDb& db, const std::string& branch_id) {
  const Row& branch = db.table("branches").get(branch_id, std::string("Branch"));
  const std::string org_id = text_or(branch, "org_id");
  const int64_t version = int_opt(branch, "hardware_plan_version").value_or(0);
  // Version 0 means no plan was ever saved, so one is proposed. From version 1 on the stored
  // pieces are read.
  const BuilderPlan plan = version < 1 ? assemble(db, branch_id, branch) : load_saved(db, branch_id, branch);
  std::vector<std::pair<std::string, int64_t>> overrides;
  for (const Row& r : db.table("menu_item_station_routes").view()) {
    if (text_of(r, "branch_id") != branch_id) continue;
    const std::string station = text_or(r, "station_id");
    auto it = std::find_if(overrides.begin(), overrides.end(), [&](const auto& e) { return e.first == station; });
    if (it == overrides.end()) {
      overrides.emplace_back(station, 1);
    } else {
      ++it->second;
    }
  }
  Json devices = Json::array();
  for (const Row* r : registered_devices(db, branch_id)) {
    Json d = Json::object();
    // Every key is present in the answer; a column the device row lacks is sent as null.
    for (const char* key : {"id", "code", "label", "kind", "platform", "app_version", "last_seen_at"}) {
      const Json* v = member(*r, key);
      d.add(key, v ? *v : Json());
    }
    devices.push(std::move(d));
  }
  Json categories = Json::array();
  // Only active categories are offered here, while the plan's sections may still list inactive
  // ones that were routed earlier.
  for (const Row* r : categories_of(db, org_id, true)) {
    Json c = Json::object();
    c.add("id", text_or(*r, "id"));
    c.add("name", text_or(*r, "name"));
    const Json* tr = member(*r, "name_translations");
    c.add("name_translations", tr ? *tr : Json::object());
    categories.push(std::move(c));
  }
  Json view = Json::object();
  view.add("branch_id", branch_id);
  view.add("categories", std::move(categories));
  view.add("devices", std::move(devices));
  view.add("item_overrides", counts_json(overrides));
  view.add("open_items", counts_json(open_items_at(db, branch_id)));
  view.add("plan", plan.to_json());
  view.add("routing_mode", effective_routing_mode(db, branch_id));
  view.add("saved", version > 0);
  view.add("version", version);
  return view;
}

// Collects all the problems instead of stopping at the first, so the client can show them
// together. Checks only what the plan says about itself; what depends on the database is checked
// in the save route. An empty plan passes.
std::vector<std::string> server_plan_check(const BuilderPlan& plan) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  // One set serves devices, printers and sections, so a printer may not reuse a device's id
  // either.
  auto twice = [&](const std::string& id) {
    if (!seen.insert(id).second) add_problem(out, "Piece " + id + " appears twice in the plan");
  };
  for (const auto& d : plan.devices) twice(d.id);
  for (const auto& p : plan.printers) twice(p.id);
  for (const auto& s : plan.sections) twice(s.id);

  std::set<std::string> claimed;
  for (const auto& d : plan.devices) {
    const std::string name = trim_text(d.name);
    if (d.kind != "pos" && d.kind != "waiter" && d.kind != "kitchen") {
      add_problem(out, "Device " + d.id + " has an unknown kind '" + d.kind + "'");
    }
    if (name.empty()) add_problem(out, "Every device needs a name");
    if (d.receipt_printer_id) {
      const auto* p = plan.printer(*d.receipt_printer_id);
      // Covers three cases at once: a device that is not a front one, a printer id the plan does
      // not contain, and a printer with another role.
      if (!(d.front() && p && p->role == "receipt")) {
        add_problem(out, "'" + name + "' prints receipts on a piece that is not a receipt printer");
      }
    }
    if (d.device_id && !claimed.insert(*d.device_id).second) add_problem(out, "One device can fill only one slot");
  }
  for (const auto& p : plan.printers) {
    const std::string name = trim_text(p.name);
    if (p.role != "receipt" && p.role != "kitchen") {
      add_problem(out, "Printer " + p.id + " has an unknown role '" + p.role + "'");
    }
    if (p.connection != "network" && p.connection != "usb" && p.connection != "bluetooth") {
      add_problem(out, "Printer " + p.id + " has an unknown connection '" + p.connection + "'");
    }
    if (name.empty()) add_problem(out, "Every printer needs a name");
    if (p.paper_mm != 58 && p.paper_mm != 80) add_problem(out, "'" + name + "' must use 58 or 80 mm paper");
    // A missing port is fine, since 9100 is filled in when the plan is written.
    if (p.port && (*p.port < 1 || *p.port > 65535)) add_problem(out, "'" + name + "' has a port outside 1-65535");
    if (p.network()) {
      if (!p.ip || !palvo::text::is_network_address(trim_text(*p.ip))) {
        add_problem(out, "'" + name + "' is on the network but has no valid network address");
      }
    } else if (!p.host_device_id || !plan.device(*p.host_device_id)) {
      add_problem(out, "'" + name + "' is plugged in but not into a device in this plan");
    }
  }
  std::set<std::string> names, categories;
  for (const auto& s : plan.sections) {
    const std::string name = trim_text(s.name);
    if (name.empty()) {
      add_problem(out, "Every section needs a name");
    } else if (!names.insert(lower_ascii(name)).second) {
      add_problem(out, "Two sections are called '" + name + "'");
    }
    if (s.screen_ids.empty() && s.printer_ids.empty()) {
      add_problem(out, "'" + name + "' has no screen or printer, so its orders would go nowhere");
    }
    for (const auto& id : s.screen_ids) {
      const auto* d = plan.device(id);
      if (!d || d->kind != "kitchen") add_problem(out, "'" + name + "' shows on a piece that is not a kitchen screen");
    }
    for (const auto& id : s.printer_ids) {
      const auto* p = plan.printer(id);
      if (!p || p->role != "kitchen") add_problem(out, "'" + name + "' prints on a piece that is not a kitchen printer");
    }
    for (const auto& id : s.category_ids) {
      // The set spans all sections, so it also catches a category listed twice within one section.
      if (!categories.insert(id).second) add_problem(out, "A category is in two sections (again in '" + name + "')");
    }
  }
  // A branch without sections needs no default. As soon as there is one section, none or two
  // defaults are both refused.
  if (!plan.sections.empty() &&
      std::count_if(plan.sections.begin(), plan.sections.end(), [](const auto& s) { return s.is_default; }) != 1) {
    add_problem(out, "Exactly one section must take the items no other section claims");
  }
  return out;
}

// ---- routes ----

void register_branch_plan_mocks(MockServer& server, MockDb& db) {
  // The tables the plan shares with the kitchen demo are set up before seed_heliopolis, whose link
  // rows and sections refer to the stations seeded here.
  seed_if_absent(db, "kitchen_stations", &seed_stations);
  seed_if_absent(db, "category_station_routes", &seed_category_routes);
  seed_if_absent(db, "menu_item_station_routes", &seed_item_routes);
  seed_if_absent(db, "kitchen_routing_modes", &seed_modes);
  seed_if_absent(db, "kitchen_ticket_items", &seed_ticket_items);
  // The plan routes read the menu categories: the shared seed's, when no
  // menu area made the table first.
  if (!db.has_table("categories")) {
    // The function runs when the table is filled, not now, so the database and its seed must still
    // exist at that time.
    db.lazy_table("categories", [seed = &db.seed()] { return seed->categories(); });
  }
  // The versions table marks the Heliopolis plan as seeded. Registering again does not write over
  // plans saved since.
  if (!db.has_table("branch_plan_versions")) seed_heliopolis(db);

  // Relies on bad_request not returning, since the id is dereferenced right after. The other
  // helpers and the handlers count on the same from fail, not_found and conflict.
  auto branch_param = [](const MockRequest& r) {
    const auto id = r.q("branch_id");
    if (!id || id->empty()) r.bad_request("Query deserialize error: missing field `branch_id`");
    if (!is_uuid(*id)) r.bad_request("Query deserialize error: branch_id: UUID parsing failed: invalid character");
    return *id;
  };
  auto allowed = [](const MockRequest& r, const std::string& action) {
    // Changing needs the capability named "edit", so "update" is translated; "read", "create" and
    // "delete" are used as they are.
    const std::string cap = action == "update" ? "kitchen.stations.edit" : "kitchen.stations." + action;
    if (!persona_can(r.persona, cap)) r.fail(MockResponse::forbidden("Permission denied: " + action + " kitchen_stations"));
  };
  auto branch_access = [](const MockRequest& r, const std::string& branch_id) {
    // The platform persona skips the remaining checks, even the one that the branch exists. For
    // the others a missing or deleted branch is reported before a foreign one, and their own
    // branch limits come last.
    if (r.persona == Persona::platform) return;
    const Row* row = r.db->table("branches").find(branch_id);
    if (!row || !is_null_at(*row, "deleted_at")) r.not_found("Branch not found");
    if (text_of(*row, "org_id") != r.org_id()) r.fail(MockResponse::forbidden("Branch belongs to a different org"));
    r.require_branch(branch_id);
  };

  server.on("GET", "/branch-plan", [=](MockRequest& r) {
    const std::string branch_id = branch_param(r);
    allowed(r, "read");
    branch_access(r, branch_id);
    return MockResponse::ok(branch_plan_view(*r.db, branch_id));
  });

  server.on("GET", "/branch-plan/versions", [=](MockRequest& r) {
    const std::string branch_id = branch_param(r);
    allowed(r, "read");
    branch_access(r, branch_id);
    auto rows = r.db->table("branch_plan_versions").where([&](const Row& v) { return text_of(v, "branch_id") == branch_id; });
    // Newest first, so that the limit of twenty below drops the oldest versions.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row* a, const Row* b) { return int_of(*a, "version") > int_of(*b, "version"); });
    Json out = Json::array();
    for (size_t i = 0; i < rows.size() && i < 20; ++i) {
      const Row& v = *rows[i];
      Json o = Json::object();
      o.add("version", int_of(v, "version"));
      o.add("saved_at", *member(v, "saved_at"));
      const Row* user = r.db->table("users").find(text_form(member(v, "saved_by") ? *member(v, "saved_by") : Json()));
      // The name is null when the user who saved the version can no longer be found.
      o.add("saved_by_name", user ? opt(text_of(*user, "name")) : Json());
      o.add("plan", *member(v, "plan"));
      out.push(std::move(o));
    }
    return MockResponse::ok(out);
  });

  // All checks come before the first write, so a refused save leaves the tables as they were. The
  // server is held by reference for the event at the end and must outlive this handler.
  server.on("PUT", "/branch-plan", [=, &server](MockRequest& r) {
    const api::SavePlanRequest body = r.body_as([](const Json& j) { return api::SavePlanRequest::from_json(j); });
    BuilderPlan plan;
    try {
      plan = admin::layout::from_wire(body.plan);
    } catch (const admin::layout::PlanFormatError& e) {
      r.bad_request(std::string("Json deserialize error: ") + e.what());
    }
    // Gathers ids for the format check. Screen, printer and host references are left out, because
    // server_plan_check has to find those among the plan's own pieces, whose ids are covered here.
    std::vector<std::string> uuids;
    for (const auto& d : plan.devices) uuids.push_back(d.id);
    for (const auto& p : plan.printers) uuids.push_back(p.id);
    for (const auto& s : plan.sections) uuids.push_back(s.id);
    for (const auto& s : plan.sections) uuids.insert(uuids.end(), s.category_ids.begin(), s.category_ids.end());
    for (const auto& d : plan.devices) {
      if (d.device_id) uuids.push_back(*d.device_id);
    }
    for (const auto& id : uuids) {
      if (!is_uuid(id)) r.bad_request("Json deserialize error: UUID parsing failed: invalid character");
    }
    allowed(r, "update");
    const std::string& branch_id = body.branch_id;
    branch_access(r, branch_id);
    if (const auto problems = server_plan_check(plan); !problems.empty()) {
      std::string text;
      for (const auto& p : problems) text += (text.empty() ? "" : "; ") + p;
      r.bad_request(text);
    }
    MockDb& d = *r.db;
    std::set<std::string> section_ids;
    for (const auto& s : plan.sections) section_ids.insert(s.id);
    // Inactive stations count here, unlike in live_stations: putting one back into the plan is an
    // update and needs no right to create.
    const auto live = d.table("kitchen_stations").where([&](const Row& s) {
      return text_of(s, "branch_id") == branch_id && is_null_at(s, "deleted_at");
    });
    std::set<std::string> live_ids;
    for (const Row* s : live) live_ids.insert(text_or(*s, "id"));
    // An id the branch does not have among its undeleted stations is a new section, which takes
    // the create right on top of update. Bringing back a deleted station counts as new too.
    if (std::any_of(section_ids.begin(), section_ids.end(), [&](const auto& id) { return !live_ids.count(id); })) {
      allowed(r, "create");
    }
    std::vector<const Row*> dropped;
    for (const Row* s : live) {
      // Only active stations count as dropped. An inactive one missing from the plan was not shown
      // to the user, so it is neither deleted nor needs the delete right.
      if (true_at(*s, "is_active") && !section_ids.count(text_or(*s, "id"))) dropped.push_back(s);
    }
    if (!dropped.empty()) allowed(r, "delete");
    Row& branch = d.table("branches").get(branch_id, std::string("Branch"));
    const std::string org_id = text_or(branch, "org_id");
    const int64_t current = int_opt(branch, "hardware_plan_version").value_or(0);
    // Guards against overwriting another save. If two people load version 2 and one saves, the
    // branch is at 3, and the other's expected 2 is refused.
    if (body.expected_version != current) {
      r.conflict("Someone saved this branch's plan while you were editing. Reload to see their version.",
                 std::string("PLAN_CHANGED"));
    }
    std::set<std::string> live_categories;
    for (const Row& c : d.table("categories").view()) {
      // Inactive categories are accepted, matching station_routes, which still shows them in their
      // sections.
      if (text_of(c, "org_id") == org_id && is_null_at(c, "deleted_at")) live_categories.insert(text_or(c, "id"));
    }
    for (const auto& s : plan.sections) {
      for (const auto& id : s.category_ids) {
        if (!live_categories.count(id)) r.bad_request("The plan routes a category that doesn't exist");
      }
    }
    for (const auto& dev : plan.devices) {
      if (!dev.device_id) continue;
      const Row* reg = d.table("devices").find(*dev.device_id);
      if (!reg || text_of(*reg, "branch_id") != branch_id || !is_null_at(*reg, "retired_at")) {
        r.bad_request("The plan assigns a device that isn't registered at this branch");
      }
    }
    // A section with food still cooking may not go. The counts are keyed by section name, so the
    // message lists them in name order, as in "'Bar' (3), 'Kitchen' (2)".
    const auto open = open_items_at(d, branch_id);
    std::map<std::string, int64_t> busy;
    for (const Row* s : dropped) {
      auto it = std::find_if(open.begin(), open.end(), [&](const auto& e) { return e.first == text_or(*s, "id"); });
      if (it != open.end() && it->second > 0) busy[text_or(*s, "name")] = it->second;
    }
    if (!busy.empty()) {
      std::string entries;
      for (const auto& [name, count] : busy) {
        entries += (entries.empty() ? "" : ", ") + ("'" + name + "' (" + std::to_string(count) + ")");
      }
      r.conflict("Items are still cooking in " + entries + ". Finish or move them before removing the section.",
                 std::string("SECTION_HAS_OPEN_TICKETS"));
    }
    // The writes below go by id alone, so an id taken from another branch would change that
    // branch's row. An id not in the table yet is a new piece and passes.
    auto own_branch = [&](const char* table, const std::string& id, const char* word) {
      const Row* row = d.table(table).find(id);
      if (row && text_of(*row, "branch_id") != branch_id) {
        r.bad_request(std::string(word) + " " + id + " belongs to another branch");
      }
    };
    for (const auto& x : plan.devices) own_branch("branch_device_slots", x.id, "Device");
    for (const auto& x : plan.printers) own_branch("branch_printers", x.id, "Printer");
    for (const auto& x : plan.sections) own_branch("kitchen_stations", x.id, "Section");

    // One time is shared by the removals, the sections and the version row, so they show as a
    // single change.
    const std::string now = d.now_iso();
    // Dropped stations are marked deleted and their rows stay. Their item routes are removed here,
    // and write_plan_sections clears their links and category routes. Item routes of the other
    // stations survive.
    for (const Row* s : dropped) {
      const std::string id = text_or(*s, "id");
      Json patch = Json::object();
      patch.add("deleted_at", now);
      patch.add("is_default", false);
      patch.add("updated_at", now);
      d.table("kitchen_stations").update(id, patch);
      d.table("menu_item_station_routes").remove_where([&](const Row& x) { return text_of(x, "station_id") == id; });
    }
    write_plan_pieces(d, org_id, branch_id, plan);
    write_plan_sections(d, org_id, branch_id, plan, now);
    write_plan_branch(d, branch, plan);
    const int64_t next = current + 1;
    Json version = Json::object();
    version.add("id", d.new_id("branch_plan_versions"));
    version.add("org_id", org_id);
    version.add("branch_id", branch_id);
    version.add("version", next);
    // The history keeps the plan as it was sent, before names and addresses are trimmed for the
    // tables.
    version.add("plan", body.plan.to_json());
    version.add("saved_by", persona_user_id(r.persona));
    version.add("saved_at", now);
    d.table("branch_plan_versions").insert(version, false);
    // Raised only after the pieces are in place, and before the view is built below: that view
    // reads this number to choose the saved plan over a proposal.
    set_member(d.table("branches").get(branch_id), "hardware_plan_version", next);

    Json data = Json::object();
    data.add("branch_id", branch_id);
    data.add("version", next);
    Json event = Json::object();
    event.add("event", "branch.plan_changed");
    event.add("data", std::move(data));
    // Published after all writes, so a client that reloads on this event reads the new version.
    server.publish(MockServer::realtime_channel(branch_id), json::write(event));
    return MockResponse::ok(branch_plan_view(d, branch_id));
  });

  // The builder issues codes for its slots; a server without the devices
  // routes still answers them, and one with them keeps its own.
  if (!server.handles("POST", "/devices/activation-codes")) {
    server.on("POST", "/devices/activation-codes", issue_activation_code);
  }
}

}  // namespace palvo::app::mock
