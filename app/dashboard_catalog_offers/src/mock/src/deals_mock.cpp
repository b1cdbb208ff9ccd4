// The deal and discount routes of the demo.
#include "palvo/app/catalog_offers/offers_mocks.h"
#include "palvo/numbers.h"
#include "palvo/text.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace palvo::app::mock {

namespace {

// Blank text comes back as "", so callers can test a name or size label that holds nothing but
// spaces with empty().
std::string deals_trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Entries that are not objects are skipped, and a missing or non-array list gives an empty result,
// so callers can loop without checking. The pointers lead into the given list, which must outlive
// them and stay unchanged.
std::vector<const Json*> deals_maps_of(const Json* list) {
  std::vector<const Json*> out;
  if (!list || !list->is_array()) return out;
  for (const Json& v : list->items()) {
    if (v.is_object()) out.push_back(&v);
  }
  return out;
}

// Gives null for a missing key, so a stored deal carries the key either way.
Json deals_or_null(const Json& o, const char* key) {
  const Json* v = member(o, key);
  return v ? *v : Json();
}

// The org comes from the request itself. With none, fail() ends the request, so the dereference
// below it has a value.
std::string claims_org(const MockRequest& r) {
  auto org = r.org_id();
  if (!org) r.fail(MockResponse::forbidden("A super admin must scope this to an org"));
  return *org;
}

// A row without an org_id counts as the cafe org's. org_row below has no such fallback and wants
// an exact match.
std::string org_of_row(const Row& row) {
  return text_of(row, "org_id").value_or(SeedIds::cafe_org());
}

// Missing, deleted and other-org deals give the same 404, so the answer does not tell them apart.
// The null test must stay first, as the other two read the row. The reference is to the stored
// row: handlers edit it in place and have no separate save step.
Row& live_deal(const MockRequest& r, const std::string& id) {
  Row* row = r.db->table("deals").find(id);
  if (!row || !is_none(member(*row, "deleted_at")) || org_of_row(*row) != claims_org(r)) r.not_found("Deal not found");
  return *row;
}

// Drops the two bookkeeping members, org_id and deleted_at, and keeps the rest in stored order.
Json wire(const Row& row) {
  Json out = Json::object();
  for (const auto& [k, v] : row.members()) {
    if (k != "org_id" && k != "deleted_at") out.add(k, v);
  }
  return out;
}

// For bodies of the wrong shape: a missing field or a wrong type. Values that have the right shape
// but break a deal rule go through invalid() or window_invalid() instead, which also carry a code.
[[noreturn]] void bad_json(const MockRequest& r, const std::string& detail) {
  r.bad_request("Json deserialize error: " + detail);
}

// The field name travels twice: in vars for a client that builds its own message, and in the
// English text.
[[noreturn]] void invalid(const MockRequest& r, const std::string& field) {
  ErrorExtras x;
  x.code = "DEAL_INVALID";
  Json vars = Json::object();
  vars.add("field", field);
  x.vars = vars;
  r.fail(MockResponse::error(400, "Check the deal's \"" + field + "\".", x));
}

// k counts from 0 in vars and from 1 in the text: k = 0 gives window_index 0 and "Check window 1
// (...)".
[[noreturn]] void window_invalid(const MockRequest& r, size_t k, const std::string& field) {
  ErrorExtras x;
  x.code = "DEAL_INVALID";
  Json vars = Json::object();
  vars.add("window_index", static_cast<int64_t>(k));
  vars.add("field", field);
  x.vars = vars;
  r.fail(MockResponse::error(400, "Check window " + std::to_string(k + 1) + " (" + field + ").", x));
}

// Missing and null are treated alike: an error when required, otherwise none. With required set, a
// normal return therefore holds a value.
std::optional<int64_t> read_int(const MockRequest& r, const Json& body, const char* key, bool required) {
  const Json* v = member(body, key);
  if (is_none(v)) {
    if (required) bad_json(r, std::string("missing field `") + key + "`");
    return std::nullopt;
  }
  if (v->is_number()) {
    if (auto i = v->as_i64()) return i;
    const double d = v->as_double().value_or(NAN);
    // A whole number written as a decimal is accepted, so 3.0 reads as 3 while 3.5 is refused. The
    // 9e15 limit stays under 2^53, up to which a double holds each whole number exactly.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15) return palvo::numbers::whole_number<int64_t>(d, palvo::numbers::Round::TowardZero);
  }
  bad_json(r, "invalid type: floating point `" + text_form(*v) + "`, expected i16");
}

// True when the row exists, belongs to exactly this org and is not deleted. The null test guards
// the two reads after it.
bool org_row(MockDb& db, const char* table, const std::string& id, const std::string& org) {
  const Row* row = db.table(table).find(id);
  return row && text_of(*row, "org_id") == std::optional<std::string>(org) && is_none(member(*row, "deleted_at"));
}

// Returns normally when the body may be stored; otherwise the first problem found ends the
// request. Shape is checked before the deal rules, so a body with both kinds of problem reports
// the shape one. fields() does no checking of its own and must run after this.
void deals_validate(const MockRequest& r, const std::string& org, const Json& body) {
  if (!text_of(body, "name")) bad_json(r, "missing field `name`");
  if (!text_of(body, "kind")) bad_json(r, "missing field `kind`");
  const Json* pool = member(body, "pool");
  if (!pool || !pool->is_array()) bad_json(r, "missing field `pool`");
  // These reads come before the kind is looked at, so a number of the wrong type is refused even
  // for a kind that does not use it.
  const auto qty = *read_int(r, body, "qty", true);
  const auto price = read_int(r, body, "price", false);
  const auto get_qty = read_int(r, body, "get_qty", false);
  const auto get_percent = read_int(r, body, "get_percent", false);
  const auto max_per_order = read_int(r, body, "max_per_order", false);
  if (deals_trim(*text_of(body, "name")).empty()) invalid(r, "name");
  const std::string kind = *text_of(body, "kind");
  const auto rewards = deals_maps_of(member(body, "reward_pool"));
  // A fixed price for a group of items, such as any 3 for 100: qty 3, price 100. Members that
  // belong to the other kind must be absent, so a stored deal never mixes the two.
  if (kind == "n_for_price") {
    if (qty < 2 || qty > 20) invalid(r, "qty");
    if (!price || *price < 0) invalid(r, "price");
    if (get_qty) invalid(r, "get_qty");
    if (get_percent) invalid(r, "get_percent");
    if (!rewards.empty()) invalid(r, "reward_pool");
  } else if (kind == "buy_get") {
    if (qty < 1 || qty > 20) invalid(r, "qty");
    if (price) invalid(r, "price");
    if (!get_qty || *get_qty < 1 || *get_qty > 20) invalid(r, "get_qty");
    if (!get_percent || *get_percent < 1 || *get_percent > 100) invalid(r, "get_percent");
  } else {
    invalid(r, "kind");
  }
  // Absent or null passes; a limit that is given must allow at least one.
  if (max_per_order && *max_per_order < 1) invalid(r, "max_per_order");
  // The earlier test only asked for an array. This one also refuses [] and an array without a
  // single object, such as [1, 2].
  if (deals_maps_of(pool).empty()) invalid(r, "pool");
  // Both pools follow the same entry rules, and the list's own name is what the error reports.
  for (const char* list : {"pool", "reward_pool"}) {
    for (const Json* e : deals_maps_of(member(body, list))) {
      const bool has_item = !is_none(member(*e, "menu_item_id")), has_cat = !is_none(member(*e, "category_id"));
      // Exactly one of item and category must be set. The two flags are equal when both are given
      // or neither is, and both cases are refused.
      if (has_item == has_cat) invalid(r, list);
      // No size label is fine; a label of blanks is not.
      if (auto s = text_of(*e, "size_label"); s && deals_trim(*s).empty()) invalid(r, list);
      if (auto id = text_of(*e, "menu_item_id")) {
        // Written out rather than left to org_row because the kind matters too: a row of another
        // kind, such as a combo, cannot be put in a pool. A row without a kind counts as an item.
        const Row* row = r.db->table("menu_items").find(*id);
        if (!row || text_of(*row, "org_id") != std::optional<std::string>(org) ||
            !is_none(member(*row, "deleted_at")) || text_of(*row, "kind").value_or("item") != "item") {
          invalid(r, list);
        }
      }
      if (auto id = text_of(*e, "category_id"); id && !org_row(*r.db, "categories", *id, org)) invalid(r, list);
    }
  }
  // k below is the position among the object entries, since the others have been dropped.
  const auto windows = deals_maps_of(member(body, "windows"));
  for (size_t k = 0; k < windows.size(); ++k) {
    const Json& w = *windows[k];
    for (const char* key : {"valid_from", "valid_to"}) {
      const Json* v = member(w, key);
      if (!is_none(v) && !(v->is_string() && palvo::text::matches_shape(v->text(), "9999-99-99"))) {
        bad_json(r, "input contains invalid characters");
      }
    }
    const Json* wd = member(w, "weekdays");
    // Seven bits, one per weekday, with Sunday as bit 0 and Monday as bit 1, as window_matches
    // reads them. Friday and Saturday are 32 + 64 = 96. Absent means all seven, 127; 0 would name
    // no day and is refused.
    const int64_t days = is_none(wd) ? 127 : int_of(w, "weekdays");
    if (days < 1 || days > 127) window_invalid(r, k, "weekdays");
    const Json* a = member(w, "starts_at");
    const Json* z = member(w, "ends_at");
    if (!is_none(a) && !(a->is_string() && palvo::text::is_wall_clock(a->text()))) window_invalid(r, k, "starts_at");
    if (!is_none(z) && !(z->is_string() && palvo::text::is_wall_clock(z->text()))) window_invalid(r, k, "ends_at");
    // Times come as a pair or not at all, and the error names the half that is missing.
    if (!is_none(a) && is_none(z)) window_invalid(r, k, "ends_at");
    if (is_none(a) && !is_none(z)) window_invalid(r, k, "starts_at");
    // Compares hours and minutes alone because fields() stores no more than that: 09:00 and
    // 09:00:30 would become the same time, a window of no length. Reading z relies on the pair
    // test above. An end before the start is allowed and means a window that runs past midnight.
    if (!is_none(a) && a->text().substr(0, 5) == z->text().substr(0, 5)) window_invalid(r, k, "ends_at");
    const auto from = text_of(w, "valid_from"), to = text_of(w, "valid_to");
    // With year, month and day in fixed width, text order is date order. Equal dates pass and give
    // a window of one day.
    if (from && to && *from > *to) window_invalid(r, k, "valid_to");
    // No branch means the window applies to all branches; a named one must be a live branch of
    // this org.
    if (const Json* b = member(w, "branch_id"); !is_none(b)) {
      if (!b->is_string() || !org_row(*r.db, "branches", b->text(), org)) window_invalid(r, k, "branch_id");
    }
  }
}

// Builds the stored form of a checked body. Each key is written even when the client left it out,
// so an update made with it resets omitted members to null or their default and keeps no old
// value. It leaves out id, org_id, branch_overrides and the timestamps, which are the handlers'
// business.
Json fields(MockDb& db, const Json& body) {
  Json f = Json::object();
  f.add("name", deals_trim(text_of(body, "name").value_or("")));
  const Json* tr = member(body, "name_translations");
  f.add("name_translations", is_none(tr) ? Json::object() : *tr);
  for (const char* k : {"kind", "qty", "price", "get_qty", "get_percent", "max_per_order"}) f.add(k, deals_or_null(body, k));
  f.add("sort", is_none(member(body, "sort")) ? Json(int64_t{0}) : *member(body, "sort"));
  f.add("is_active", is_none(member(body, "is_active")) ? Json(true) : *member(body, "is_active"));
  for (const char* list : {"pool", "reward_pool"}) {
    Json out = Json::array();
    for (const Json* e : deals_maps_of(member(body, list))) {
      Json p = Json::object();
      // Copies just these three keys, so extra members a client sends are not stored.
      for (const char* k : {"menu_item_id", "category_id", "size_label"}) p.add(k, deals_or_null(*e, k));
      out.push(std::move(p));
    }
    f.add(list, std::move(out));
  }
  Json windows = Json::array();
  for (const Json* w : deals_maps_of(member(body, "windows"))) {
    Json o = Json::object();
    // Windows get a new id on each save, even if the client sent one, so an id read before an
    // update no longer names a window afterwards.
    o.add("id", db.new_id("sale_windows"));
    o.add("branch_id", deals_or_null(*w, "branch_id"));
    o.add("weekdays", is_none(member(*w, "weekdays")) ? Json(int64_t{127}) : *member(*w, "weekdays"));
    for (const char* k : {"starts_at", "ends_at"}) {
      const auto t = text_of(*w, k);
      // Seconds are cut off: "09:30:00" is stored as "09:30". A missing time becomes null.
      o.add(k, t && t->size() >= 5 ? Json(t->substr(0, 5)) : Json());
    }
    o.add("valid_from", deals_or_null(*w, "valid_from"));
    o.add("valid_to", deals_or_null(*w, "valid_to"));
    windows.push(std::move(o));
  }
  f.add("windows", std::move(windows));
  return f;
}

// Returns a copy without the branch's entry and leaves the row alone. One handler stores the
// result as it is to drop an override; the other adds a new entry first, which keeps a branch from
// appearing twice.
Json overrides_without(const Row& row, const std::string& branch) {
  Json out = Json::array();
  for (const Json* o : deals_maps_of(member(row, "branch_overrides"))) {
    if (text_of(*o, "branch_id") != std::optional<std::string>(branch)) out.push(*o);
  }
  return out;
}

// ---- Discounts ----------------------------------------------------------------------------------------

void require_org(const MockRequest& r, const std::optional<std::string>& org) {
  // The platform persona may work on any org; other personas only on their own. An absent org is
  // refused before the comparison, so it can never match a persona that has none.
  if (r.persona == Persona::platform) return;
  if (!org || persona_org_id(r.persona) != org) r.fail(MockResponse::forbidden("Not your org"));
}

// Looks up by id alone. Callers must follow it with require_org on the row's org, so an unknown id
// gives 404 and another org's discount 403.
Row& found_discount(const MockRequest& r) {
  Row* row = r.db->table("discounts").find(r.param("id"));
  if (!row) r.not_found("Discount not found");
  return *row;
}

// After this returns, type is a string holding one of the two words, which callers rely on when
// they read its text.
void check_type(const MockRequest& r, const Json* type) {
  if (!type || !type->is_string() || (type->text() != "percentage" && type->text() != "fixed")) {
    r.bad_request("type must be 'percentage' or 'fixed'");
  }
}

// Accepts a JSON number or a plain decimal in a string, so 0.14 and " 0.14 " give the same value.
// Null, a missing member or other text ends in a 400.
Json read_value(const MockRequest& r, const Json* raw) {
  if (raw && raw->is_number()) return *raw;
  if (raw && raw->is_string()) {
    if (palvo::numbers::is_plain_decimal(palvo::text::trim_ascii(raw->text()))) return Json::number_from_text(deals_trim(raw->text()));
  }
  r.bad_request("Json deserialize error: invalid value");
}

// A percentage is stored as a fraction: 0.14 passes, 1 is the full 100%, and 14 is refused. A
// fixed amount has no upper limit here.
void check_value(const MockRequest& r, const Json& value, const std::string& type) {
  const double v = value.as_double().value_or(0);
  if (v < 0) r.bad_request("value must be >= 0");
  if (type == "percentage" && v > 1) {
    r.bad_request("a percentage discount is a fraction between 0 and 1 (0.14 = 14%)");
  }
}

// Keeps string values only, so null or nested entries in a translations object are dropped without
// an error.
Json text_entries(const Json* raw) {
  Json out = Json::object();
  if (!raw || !raw->is_object()) return out;
  for (const auto& [k, v] : raw->members()) {
    if (v.is_string()) out.add(k, v);
  }
  return out;
}

// Works on its own copy. The "en" entry is overwritten if present, which keeps it equal to the
// discount's name.
Json with_en(Json translations, const std::string& name) {
  set_member(translations, "en", name);
  return translations;
}

// The rate is stored as value_rate; "value" is worked out for the answer from that rate and set on
// a copy, so it is not written back to the table.
Json discount_wire(const Row& row) {
  Json out = row;
  const Json* rate = member(row, "value_rate");
  set_member(out, "value", legacy_discount_value(rate ? rate->as_double().value_or(0) : 0));
  return out;
}

// Changes A to Z alone. The bytes of non-ASCII UTF-8 letters fall outside that range and pass
// through whole.
std::string ascii_lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

// The handlers reach the tables through r.db, so the db argument goes unused. They check the
// capability before they look up a deal or read the body, and finish checking before the first
// write, so a refused request leaves the stored deal as it was.
void register_deals_mocks(MockServer& server, MockDb& /*db*/) {
  server.on("GET", "/deals", [](MockRequest& r) {
    r.require_cap("menu.items.read");
    const std::string org = claims_org(r);
    const auto state = r.q_bool("is_active");
    auto rows = r.db->table("deals").where([&](const Row& row) {
      if (!is_none(member(row, "deleted_at")) || org_of_row(row) != org) return false;
      // Without the query parameter active and inactive deals are both listed. With it, a row
      // whose is_active is not a boolean matches neither value.
      if (!state) return true;
      const Json* a = member(row, "is_active");
      return a && a->is_bool() && a->as_bool() == *state;
    });
    // Sort number first, then name, then id, so deals with equal numbers and names still come out
    // in a fixed order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      const int64_t sa = int_of(*a, "sort"), sb = int_of(*b, "sort");
      if (sa != sb) return sa < sb;
      const int c = compare_names(text_of(*a, "name").value_or(""), text_of(*b, "name").value_or(""));
      if (c != 0) return c < 0;
      return text_of(*a, "id").value_or("") < text_of(*b, "id").value_or("");
    });
    Json out = Json::array();
    for (const Row* row : rows) out.push(wire(*row));
    return MockResponse::ok(out);
  });
  server.on("POST", "/deals", [](MockRequest& r) {
    r.require_cap("menu.deals.edit");
    const std::string org = claims_org(r);
    const Json body = r.json();
    deals_validate(r, org, body);
    // Read once, so created_at and updated_at are equal on a new deal.
    const std::string now = r.db->now_iso();
    Json row = Json::object();
    row.add("id", r.db->new_id("deals"));
    row.add("org_id", org);
    const Json taken = fields(*r.db, body);
    for (const auto& [k, v] : taken.members()) row.add(k, v);
    row.add("branch_overrides", Json::array());
    row.add("created_at", now);
    row.add("updated_at", now);
    return MockResponse::created(wire(r.db->table("deals").insert(row, false)));
  });
  server.on("PUT", "/deals/{id}", [](MockRequest& r) {
    r.require_cap("menu.deals.edit");
    const std::string org = claims_org(r);
    Row& row = live_deal(r, r.param("id"));
    const Json body = r.json();
    deals_validate(r, org, body);
    const Json taken = fields(*r.db, body);
    // Replaces all the members fields() builds, the windows included. Branch overrides and
    // created_at are not among them and survive the update.
    for (const auto& [k, v] : taken.members()) set_member(row, k, v);
    set_member(row, "updated_at", r.db->now_iso());
    return MockResponse::ok(wire(row));
  });
  server.on("DELETE", "/deals/{id}", [](MockRequest& r) {
    r.require_cap("menu.deals.edit");
    Row& row = live_deal(r, r.param("id"));
    const std::string now = r.db->now_iso();
    // The row stays in the table and is only marked; live_deal and the list route then pass over
    // it.
    set_member(row, "deleted_at", now);
    set_member(row, "updated_at", now);
    return MockResponse::empty();
  });
  server.on("PUT", "/deals/{id}/branches/{branchId}", [](MockRequest& r) {
    // Read ahead of the capability check, which is made for this very branch.
    const std::string branch = r.param("branchId");
    r.require_cap("menu.deals.edit", branch);
    Row& row = live_deal(r, r.param("id"));
    if (!org_row(*r.db, "branches", branch, claims_org(r))) r.not_found("Branch not found");
    const Json body = r.json();
    const Json* on = member(body, "is_active");
    if (!on || !on->is_bool()) r.bad_request("Json deserialize error: missing field `is_active` at line 1 column 2");
    // Removing the old entry before adding the new one makes a repeated request replace the
    // override, not pile up copies.
    Json list = overrides_without(row, branch);
    Json entry = Json::object();
    entry.add("branch_id", branch);
    entry.add("is_active", on->as_bool());
    list.push(std::move(entry));
    // Kept in branch id order, so the stored list does not depend on the order in which branches
    // were set.
    std::stable_sort(list.items().begin(), list.items().end(), [](const Json& a, const Json& b) {
      return text_of(a, "branch_id").value_or("") < text_of(b, "branch_id").value_or("");
    });
    set_member(row, "branch_overrides", std::move(list));
    set_member(row, "updated_at", r.db->now_iso());
    return MockResponse::empty();
  });
  server.on("DELETE", "/deals/{id}/branches/{branchId}", [](MockRequest& r) {
    const std::string branch = r.param("branchId");
    r.require_cap("menu.deals.edit", branch);
    Row& row = live_deal(r, r.param("id"));
    // If the branch has no override the list is stored unchanged, and the request still succeeds.
    set_member(row, "branch_overrides", overrides_without(row, branch));
    set_member(row, "updated_at", r.db->now_iso());
    return MockResponse::empty();
  });
}

void register_discounts_mocks(MockServer& server, MockDb& /*db*/) {
  server.on("GET", "/discounts", [](MockRequest& r) {
    r.require_cap("discounts.read");
    const auto org = r.q("org_id");
    // An empty org_id is treated like a missing one.
    if (!org || org->empty()) r.bad_request("Query deserialize error: missing field `org_id`");
    require_org(r, org);
    auto rows = r.db->table("discounts").where([&](const Row& row) { return text_of(row, "org_id") == org; });
    // Names are ordered without regard to ASCII case, then by their exact bytes: "Apple" comes
    // before "apple", and both before "Banana".
    std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
      const std::string na = text_of(*a, "name").value_or(""), nb = text_of(*b, "name").value_or("");
      const std::string la = ascii_lower(na), lb = ascii_lower(nb);
      if (la != lb) return la < lb;
      return na < nb;
    });
    Json out = Json::array();
    for (const Row* row : rows) out.push(discount_wire(*row));
    return MockResponse::ok(out);
  });
  server.on("POST", "/discounts", [](MockRequest& r) {
    r.require_cap("discounts.create");
    const Json body = r.json();
    const auto org = text_of(body, "org_id");
    const auto name = text_of(body, "name");
    if (!org || !name) r.bad_request("Json deserialize error: missing field");
    require_org(r, org);
    check_type(r, member(body, "dtype"));
    const Json value = read_value(r, member(body, "value"));
    // check_type has already made sure there is a string here. check_value needs the type, since
    // the upper limit depends on it.
    const std::string type = *text_of(body, "dtype");
    check_value(r, value, type);
    Json row = Json::object();
    row.add("org_id", *org);
    row.add("name", *name);
    row.add("name_translations", with_en(text_entries(member(body, "name_translations")), *name));
    row.add("dtype", type);
    row.add("value_rate", value);
    const Json* active = member(body, "is_active");
    row.add("is_active", is_none(active) ? Json(true) : *active);
    return MockResponse::created(discount_wire(r.db->table("discounts").insert(row)));
  });
  server.on("PATCH", "/discounts/{id}", [](MockRequest& r) {
    r.require_cap("discounts.edit");
    Row& row = found_discount(r);
    // Checked against the stored row's org, before the body is read.
    require_org(r, text_of(row, "org_id"));
    const Json body = r.json();
    const Json* type = member(body, "dtype");
    if (type) check_type(r, type);
    std::optional<Json> value;
    // A value that is present but null still reaches read_value and is refused; only leaving it
    // out keeps the stored rate.
    if (const Json* v = member(body, "value")) value = read_value(r, v);
    // The rate it will have is checked against the kind it will have, sent or
    // stored, so no request can leave a negative or over-100% rate behind: a
    // fixed 50 pounds turned into a percentage would take 5000%.
    if (value || type) {
      const Json* stored = member(row, "value_rate");
      check_value(r, value ? *value : (stored ? *stored : Json(0)), type ? type->text() : text_of(row, "dtype").value_or(""));
    }
    std::string name = text_of(row, "name").value_or("");
    Json translations;
    // A sent name is looked at first: it keeps the stored translations and rewrites their "en".
    // Translations sent without a name replace the whole set, with "en" put back from the stored
    // name. With neither, the stored ones stay.
    if (auto n = text_of(body, "name")) {
      name = *n;
      translations = with_en(text_entries(member(row, "name_translations")), name);
    } else if (member(body, "name_translations")) {
      translations = with_en(text_entries(member(body, "name_translations")), name);
    } else {
      translations = text_entries(member(row, "name_translations"));
    }
    set_member(row, "name", name);
    set_member(row, "name_translations", std::move(translations));
    if (type) set_member(row, "dtype", *type);
    if (value) set_member(row, "value_rate", *value);
    // Null counts as not sent and leaves the flag alone.
    if (const Json* a = member(body, "is_active"); !is_none(a)) set_member(row, "is_active", *a);
    set_member(row, "updated_at", r.db->now_iso());
    return MockResponse::ok(discount_wire(row));
  });
  server.on("DELETE", "/discounts/{id}", [](MockRequest& r) {
    r.require_cap("discounts.delete");
    Row& row = found_discount(r);
    require_org(r, text_of(row, "org_id"));
    // Takes the row out of the table, unlike a deal, which is only marked as deleted.
    r.db->table("discounts").remove(r.param("id"));
    return MockResponse::empty();
  });
}

void register_catalog_offers_mocks(MockServer& server, MockDb& db) {
  // The seed goes in before the routes are registered.
  OffersSeed::load_into(db);
  register_offers_shared_mocks(server, db);
  register_combos_mocks(server, db);
  register_combo_editor_mocks(server, db);
  register_deals_mocks(server, db);
  register_discounts_mocks(server, db);
}

}  // namespace palvo::app::mock
