// Creating, changing and deleting an organisation's branches and warehouses.
#include "palvo/api/branches_api.h"
#include "palvo/text.h"
#include "palvo/app/admin/admin_mocks.h"

#include <algorithm>
#include <set>

namespace palvo::app::mock {

namespace {
// Serves the mock routes that create, change and delete branches, and lists the time zones a
// branch may use. The handlers that write check the caller's capability, the organisation and the
// request before they touch the "branches" table, so a refused request leaves no half-made change.
// The check functions return nothing: they come back when the value is acceptable and otherwise
// end the request through the request object. Rows that other features keep, such as tills,
// orders, tickets, devices and bookings, decide whether a branch may become a warehouse or be
// deleted. Create and change both shape their reply through branch_answer.
const std::set<std::string>& branches_time_zones() {
  static const std::set<std::string> zones = {"Africa/Cairo", "Asia/Dubai",      "Asia/Kuwait",   "Asia/Qatar",
                                              "Asia/Riyadh",  "Europe/Istanbul", "Europe/London", "UTC"};
  return zones;
}

ErrorExtras code_extras(const char* code) {
  ErrorExtras extras;
  extras.code = code;
  return extras;
}

// The match is exact, so "asia/dubai" is refused although "Asia/Dubai" is known. GET /timezones
// lists this same set, which keeps what is offered and what is accepted in step.
void check_timezone(const MockRequest& r, const std::string& zone) {
  if (!branches_time_zones().count(zone)) r.bad_request("Unknown timezone '" + zone + "'");
}

void check_inet(const MockRequest& r, const std::string& text) {
  // A printer reached by its name on the network, as a kitchen station's is.
  if (palvo::text::is_network_address(text)) return;
  // An address with an optional "/prefix" of up to two digits (three for IPv6).
  const size_t slash = text.find('/');
  const std::string_view address = std::string_view(text).substr(0, slash);
  const std::string_view prefix = slash == std::string::npos ? std::string_view() : std::string_view(text).substr(slash + 1);
  const bool prefix_ok = slash == std::string::npos || (palvo::text::is_ascii_digits(prefix) && prefix.size() <= 3);
  if (prefix_ok && prefix.size() <= 2 && palvo::text::is_ipv4(address)) return;
  const auto v6_char = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
  };
  if (prefix_ok && !address.empty() && address.find(':') != std::string_view::npos &&
      std::all_of(address.begin(), address.end(), v6_char))
    return;
  r.fail(MockResponse::error(
      400, "Database error: error returned from database: invalid input syntax for type inet: \"" + text + "\""));
}

// Names must differ within one organisation; two organisations may use the same one. The
// comparison is exact, so case and spaces count. The except argument is the id of the branch being
// renamed, so that it does not clash with itself; create passes an empty string because its row
// does not exist yet.
void check_unique_name(const MockRequest& r, const std::string& org, const std::string& name,
                       const std::string& except) {
  for (const Row& row : r.db->table("branches").view()) {
    if (text_of(row, "id") == except) continue;
    if (text_of(row, "org_id") == org && text_of(row, "name") == name) {
      r.fail(MockResponse::error(409,
                                 "Database error: error returned from database: duplicate key value violates unique "
                                 "constraint \"uq_branches_org_name\""));
    }
  }
}

// An organisation that is not found, or whose max_warehouses is missing, null or not a number, has
// no limit. The count covers warehouses already stored, including switched-off ones, and must be
// below the limit before one more is added: with a limit of 2, one existing warehouse passes and
// two are refused.
void check_warehouse_limit(const MockRequest& r, const std::string& org) {
  const Row* org_row = r.db->table("orgs").find(org);
  const Json* max = org_row ? member(*org_row, "max_warehouses") : nullptr;
  if (is_none(max) || !max->is_number()) return;
  int64_t count = 0;
  for (const Row& row : r.db->table("branches").view()) {
    if (text_of(row, "org_id") == org && text_of(row, "kind") == "warehouse") ++count;
  }
  const int64_t limit = max->as_i64().value_or(0);
  if (count < limit) return;
  r.fail(MockResponse::error(409,
                             "This organization can have " + std::to_string(limit) + " warehouse(s), and has " +
                                 std::to_string(count) + ".",
                             code_extras("WAREHOUSE_LIMIT")));
}

// Only a real JSON true counts. A missing key, a null, the number 1 or the text "true" all read as
// false, so a settings row without the flag does not hold a branch back.
bool truthy(const Row& row, const char* key) {
  const Json* v = member(row, key);
  return v && v->is_bool() && v->as_bool();
}

// A table that does not exist gives an empty list, so a feature without a table counts as having
// nothing at the branch. The pointers lead to rows held by the table; both callers finish with
// them before anything is written.
std::vector<const Row*> rows_at(MockDb& db, const char* table, const std::string& branch) {
  std::vector<const Row*> out;
  if (!db.has_table(table)) return out;
  for (const Row& row : db.table(table).view()) {
    if (text_of(row, "branch_id") == branch) out.push_back(&row);
  }
  return out;
}

// Collects what must be wound up before a branch can turn into a warehouse. Each entry is an
// instruction that update_branch places after "first", so a new one must read well there, and the
// order here is the order the user sees. One matching row is enough for an entry; nothing is
// counted.
std::vector<std::string> still_selling(MockDb& db, const std::string& branch) {
  std::vector<std::string> out;
  auto any = [&](const char* table, auto test) {
    for (const Row* row : rows_at(db, table, branch)) {
      if (test(*row)) return true;
    }
    return false;
  };
  if (any("tills", [](const Row& r) { return text_of(r, "status") == "open"; })) out.emplace_back("close its open tills");
  if (any("orders", [](const Row& r) {
        const auto s = text_of(r, "status").value_or("");
        return s == "pending" || s == "preparing" || s == "ready";
      })) {
    out.emplace_back("finish its open orders");
  }
  if (any("open_tickets", [](const Row& r) { return text_of(r, "status") == "open"; })) {
    out.emplace_back("settle its open bills");
  }
  if (any("devices", [](const Row& r) { return is_none(member(r, "retired_at")); })) {
    out.emplace_back("unpair its devices");
  }
  if (any("integration_credentials", [](const Row& r) { return is_none(member(r, "revoked_at")); })) {
    out.emplace_back("disconnect its delivery-app integrations");
  }
  if (any("delivery_settings", [](const Row& r) {
        return truthy(r, "in_mall_enabled") || truthy(r, "outside_enabled") || truthy(r, "umbrella_enabled") ||
               truthy(r, "pickup_enabled");
      })) {
    out.emplace_back("turn off its delivery and pickup");
  }
  if (any("booking_settings", [](const Row& r) { return truthy(r, "enabled"); })) {
    out.emplace_back("turn off its bookings");
  }
  return out;
}

std::string counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Counts what would be cut off if the branch were deleted. Unlike still_selling it returns
// amounts, such as "2 open shifts", and it looks at shifts, tickets, tables and future bookings
// but not at devices or settings. Zero counts are left out, so an empty list means that the branch
// may go.
std::vector<std::string> live_at_branch(MockDb& db, const std::string& branch, Instant now) {
  std::vector<std::string> out;
  size_t shifts = 0, tickets = 0, tables = 0, bookings = 0;
  for (const Row* r : rows_at(db, "tills", branch)) shifts += is_none(member(*r, "closed_at")) ? 1 : 0;
  for (const Row* r : rows_at(db, "open_tickets", branch)) {
    const auto s = text_of(*r, "status").value_or("");
    // A ticket without a status counts as unsettled and blocks the delete, whereas a table without
    // a status is taken as free.
    tickets += (s != "settled" && s != "voided") ? 1 : 0;
  }
  for (const char* t : {"floor_tables", "branch_tables"}) {
    for (const Row* r : rows_at(db, t, branch)) tables += text_of(*r, "status").value_or("free") != "free" ? 1 : 0;
  }
  for (const Row* r : rows_at(db, "bookings", branch)) {
    const auto s = text_of(*r, "status").value_or("");
    const auto at = parse_iso(text_of(*r, "starts_at").value_or(""));
    // A booking holds the branch only while its start is still ahead of now. One whose start has
    // passed, or whose time cannot be read, is not counted.
    bookings += ((s == "confirmed" || s == "seated") && at && *at > now) ? 1 : 0;
  }
  if (shifts) out.push_back(counted(shifts, "open shift", "open shifts"));
  if (tickets) out.push_back(counted(tickets, "unsettled ticket", "unsettled tickets"));
  if (tables) out.push_back(counted(tables, "table in use", "tables in use"));
  if (bookings) out.push_back(counted(bookings, "upcoming booking", "upcoming bookings"));
  return out;
}

// Three entries become "2 open shifts, 1 table in use and 3 upcoming bookings". The loop stops
// before the last entry, which is joined with "and" instead of a comma.
std::string join_with_and(const std::vector<std::string>& list) {
  if (list.empty()) return "";
  if (list.size() == 1) return list[0];
  std::string out;
  for (size_t i = 0; i + 1 < list.size(); ++i) out += (i ? ", " : "") + list[i];
  return out + " and " + list.back();
}

// Builds a short code from the ASCII letters and digits of the name, in capitals and at most six
// long: "New Cairo" gives "NEWCAI". Other characters are skipped, so a name written wholly in
// Arabic leaves nothing to use. The caller must run this before it inserts the branch, or the new
// row's own code could count as taken.
std::string branch_code(MockDb& db, const std::string& org, const std::string& id, const std::string& name) {
  std::string candidate;
  for (char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) candidate.push_back(c);
    else if (c >= 'a' && c <= 'z') candidate.push_back(static_cast<char>(c - 32));
    if (candidate.size() == 6) break;
  }
  bool taken = false;
  for (const Row& row : db.table("branches").view()) {
    if (text_of(row, "org_id") == org && text_of(row, "code") == candidate) taken = true;
  }
  if (!candidate.empty() && !taken) return candidate;
  // Used when the name gives no code or another branch of the organisation has it: "B" and the
  // first five characters of the id without hyphens, so an id starting "3f2a9c1e" gives "B3F2A9".
  std::string fallback = "B";
  for (char c : id) {
    if (c == '-') continue;
    fallback.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
    if (fallback.size() == 6) break;
  }
  return fallback;
}

// Works on a copy, so the inherited zone and the organisation's logo and footer go into the answer
// and not into the stored row. The zone is the branch's own, then the organisation's, then
// Africa/Cairo. The logo and footer keys are present even without a value, as null.
Json branch_answer(MockDb& db, const Row& row) {
  Json out = row;
  const Row* org = db.table("orgs").find(text_of(row, "org_id").value_or(""));
  std::string zone = text_of(row, "timezone").value_or("");
  if (zone.empty() && org) zone = text_of(*org, "timezone").value_or("");
  set_member(out, "timezone", zone.empty() ? std::string("Africa/Cairo") : zone);
  const Json* logo = org ? member(*org, "logo_url") : nullptr;
  const Json* footer = org ? member(*org, "receipt_footer") : nullptr;
  set_member(out, "org_logo_url", logo ? *logo : Json());
  set_member(out, "org_receipt_footer", footer ? *footer : Json());
  return out;
}

// Both ends are allowed, so 0 and 1 pass while 14, sent to mean 14%, is refused. A missing, null
// or non-numeric value is not judged here.
void check_fraction(const MockRequest& r, const Json& body, const char* key) {
  const Json* v = body.find(key);
  if (!v || !v->is_number()) return;
  const double x = v->as_double().value_or(0);
  if (x < 0 || x > 1) r.bad_request(std::string(key) + " is a fraction between 0 and 1, not a percentage — 0.14 means 14%");
}

MockResponse update_branch(MockServer& server, MockRequest& r) {
  r.require_cap("branches.edit");
  Row& stored = r.db->table("branches").get(r.param("id"), std::string("Branch not found"));
  const std::string id = text_of(stored, "id").value_or("");
  const std::string org = text_of(stored, "org_id").value_or("");
  r.require_same_org(org);
  (void)r.body_as(api::UpdateBranchRequest::from_json);
  // The typed parse above is run only to refuse a malformed body. The raw JSON is read from here
  // on because it tells a key that was left out from one sent as null, and the patch treats these
  // differently.
  const Json body = r.json();

  const Json* zone = body.find("timezone");
  if (zone && zone->is_string() && !zone->text().empty()) check_timezone(r, zone->text());
  check_fraction(r, body, "tax_rate");
  check_fraction(r, body, "service_charge_rate");
  if (const Json* h = body.find("old_bill_hours"); h && h->is_number()) {
    const double x = h->as_double().value_or(0);
    if (x < 1 || x > 168) r.bad_request("old_bill_hours must be between 1 and 168");
  }
  if (const Json* f = body.find("standard_float"); f && f->is_number() && f->as_double().value_or(0) < 0) {
    r.bad_request("standard_float must be zero or more (minor units)");
  }
  if (const Json* ip = body.find("printer_ip"); ip && ip->is_string()) check_inet(r, ip->text());
  if (const Json* name = body.find("name"); name && name->is_string() && text_of(stored, "name") != name->text()) {
    check_unique_name(r, org, name->text(), id);
  }
  const Json* kind = body.find("kind");
  // These checks apply only when the branch is about to become a warehouse. Sending "warehouse"
  // for one that already is skips them, so an organisation at its limit can still edit its
  // existing warehouses.
  if (kind && kind->is_string() && kind->text() == "warehouse" && text_of(stored, "kind") != "warehouse") {
    check_warehouse_limit(r, org);
    const auto todo = still_selling(*r.db, id);
    if (!todo.empty()) {
      std::string joined;
      for (size_t i = 0; i < todo.size(); ++i) joined += (i ? ", " : "") + todo[i];
      r.fail(MockResponse::error(409, "To make this a warehouse, first " + joined + ".",
                                 code_extras("BRANCH_STILL_SELLING")));
    }
  }

  Json patch = Json::object();
  if (kind && kind->is_string()) patch.add("kind", *kind);
  // Copied out before the update so that the comparison further down does not depend on what the
  // update does to the stored row.
  const Json before_hours = member(stored, "old_bill_hours") ? *member(stored, "old_bill_hours") : Json();
  const Json before_float = member(stored, "standard_float") ? *member(stored, "standard_float") : Json();
  // For these fields null means "leave as it is", and so does an empty timezone. The next list is
  // different: there a null is written, which is how a printer address or a tax rate is cleared.
  for (const char* key : {"name", "address", "phone", "timezone", "is_active", "geo_radius_meters", "old_bill_hours"}) {
    const Json* v = body.find(key);
    if (!v || v->is_null()) continue;
    if (std::string_view(key) == "timezone" && v->is_string() && v->text().empty()) continue;
    patch.add(key, *v);
  }
  for (const char* key : {"printer_brand", "printer_ip", "printer_port", "latitude", "longitude", "tax_rate",
                          "tax_inclusive", "service_charge_rate", "service_charge_taxable", "require_table_for_orders",
                          "standard_float"}) {
    if (const Json* v = body.find(key)) patch.add(key, *v);
  }
  patch.add("updated_at", r.db->now_iso());
  Row& row = r.db->table("branches").update(id, patch);
  const Json after_hours = member(row, "old_bill_hours") ? *member(row, "old_bill_hours") : Json();
  const Json after_float = member(row, "standard_float") ? *member(row, "standard_float") : Json();
  // Clients listening on the branch's channel are told only when one of these two settings really
  // changed; resending the same value publishes nothing. The event goes out after the update, so a
  // client that reads the branch again on hearing it gets the new values.
  if (!(after_hours == before_hours) || !(after_float == before_float)) {
    Json data = Json::object();
    data.add("branch_id", id);
    data.add("old_bill_hours", after_hours);
    Json event = Json::object();
    event.add("event", "branch.settings_changed");
    event.add("data", std::move(data));
    server.publish(MockServer::realtime_channel(id), json::write(event));
  }
  return MockResponse::ok(branch_answer(*r.db, row));
}
}  // namespace

void register_branches_mocks(MockServer& server, MockDb& db) {
  load_admin_seed(db);

  server.on("POST", "/branches", [](MockRequest& r) {
    r.require_cap("branches.create");
    const auto body = r.body_as(api::CreateBranchRequest::from_json);
    r.require_same_org(body.org_id);
    const Row& org = r.db->table("orgs").get(body.org_id, std::string("Organization not found"));
    if (body.timezone && !body.timezone->empty()) check_timezone(r, *body.timezone);
    if (body.printer_ip) check_inet(r, *body.printer_ip);
    check_unique_name(r, body.org_id, body.name, "");
    const std::string kind = body.kind ? std::string(body.kind->wire()) : std::string("branch");
    if (kind == "warehouse") check_warehouse_limit(r, body.org_id);

    const std::string id = r.db->new_id("branches");
    // The zone is settled once and stored with the branch: the one sent, else the organisation's,
    // else Africa/Cairo. A later change of the organisation's zone therefore does not move this
    // branch.
    std::string zone = body.timezone.value_or("");
    if (zone.empty()) zone = text_of(org, "timezone").value_or("");
    if (zone.empty()) zone = "Africa/Cairo";
    const Json sent = r.json();
    // Writes null for a key that was not sent, so a new row has the same keys whatever the request
    // left out.
    auto copy = [&](Json& row, const char* key) {
      const Json* v = sent.find(key);
      row.add(key, v ? *v : Json());
    };
    Json row = Json::object();
    row.add("id", id);
    row.add("org_id", body.org_id);
    row.add("code", branch_code(*r.db, body.org_id, id, body.name));
    row.add("name", body.name);
    copy(row, "address");
    copy(row, "phone");
    row.add("timezone", zone);
    copy(row, "printer_brand");
    copy(row, "printer_ip");
    row.add("printer_port", body.printer_port ? Json(*body.printer_port) : Json(9100));
    row.add("is_active", true);
    copy(row, "latitude");
    copy(row, "longitude");
    copy(row, "geo_radius_meters");
    row.add("old_bill_hours", 3);
    row.add("kind", kind);
    row.add("created_at", r.db->now_iso());
    row.add("updated_at", r.db->now_iso());
    const Row& stored = r.db->table("branches").insert(row, false);
    return MockResponse::created(branch_answer(*r.db, stored));
  });

  server.on("GET", "/timezones", [](MockRequest&) {
    Json list = Json::array();
    for (const auto& zone : branches_time_zones()) list.push(zone);
    return MockResponse::ok(list);
  });

  server.on("PATCH", "/branches/{id}", [&server](MockRequest& r) { return update_branch(server, r); });
  // PUT runs the same code as PATCH, so it too leaves fields that were not sent unchanged instead
  // of resetting them.
  server.on("PUT", "/branches/{id}", [&server](MockRequest& r) { return update_branch(server, r); });

  server.on("DELETE", "/branches/{id}", [](MockRequest& r) {
    r.require_cap("branches.delete");
    Row& stored = r.db->table("branches").get(r.param("id"), std::string("Branch not found"));
    r.require_same_org(text_of(stored, "org_id"));
    const std::string id = text_of(stored, "id").value_or("");
    const auto live = live_at_branch(*r.db, id, r.now());
    if (!live.empty()) {
      r.conflict("This branch still has " + join_with_and(live) +
                 ". Close or clear them first — or switch the branch off instead, which keeps its history and "
                 "stops it being used.");
    }
    r.db->table("branches").remove(id);
    return MockResponse::empty();
  });
}

}  // namespace palvo::app::mock
